// SPDX-License-Identifier: MIT
#include "cli/command_registry.h"

#include <cstdio>

#include "cli/command_convert.h"
#include "cli/command_dump.h"
#include "cli/command_render.h"
#include "cli/command_verify.h"
#include "cli/exit_codes.h"
#include "cli/version.h"

namespace gridmint::cli {

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"convert", "Convert a Polish map (.mp) into an indexed map (.mpi)", RunConvertCommand},
        {"dump", "Print the name, cells, records and pairs of an indexed map (.mpi)", RunDumpCommand},
        {"verify", "Check that an indexed map (.mpi) keeps every promise of its format", RunVerifyCommand},
        {"render", "Draw a map (.mpi or .mp) into a PNG or SVG picture", RunRenderCommand},
    };
    return commands;
}

void PrintTopLevelHelp() {
    std::printf("Usage: gridmint COMMAND [OPTIONS]\n"
                "       gridmint --help | --version\n"
                "       gridmint            (no arguments: opens the window, where it was built)\n"
                "\n"
                "Converts maps in the Polish format (.mp) into Indexed Polish Format Maps (.mpi).\n"
                "\n"
                "COMMANDS\n");
    for (const Command& command : Commands()) {
        std::printf("  %-10s %s\n", command.name, command.summary);
    }
    std::printf("\n"
                "Run 'gridmint COMMAND --help' for the options of a command.\n"
                "\n"
                "EXIT STATUS\n"
                "  0  success\n"
                "  1  an input or output failed (the message names the file)\n"
                "  2  bad usage\n");
}

int RunCommandLine(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h" ||
        arguments[0] == "help") {
        PrintTopLevelHelp();
        return kExitOkay;
    }
    if (arguments[0] == "--version" || arguments[0] == "-V") {
        std::printf("gridmint %s\n", GRIDMINT_VERSION);
        return kExitOkay;
    }
    for (const Command& command : Commands()) {
        if (arguments[0] == command.name) {
            return command.run(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
        }
    }
    std::fprintf(stderr, "gridmint: Unknown command or option '%s'. Try 'gridmint --help'.\n",
                 arguments[0].c_str());
    return kExitUsage;
}

} // namespace gridmint::cli
