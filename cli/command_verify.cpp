// SPDX-License-Identifier: MIT
#include "cli/command_verify.h"

#include <cinttypes>
#include <cstdio>

#include "cli/exit_codes.h"
#include "cli/usage_error.h"
#include "reader/indexed_map_reader.h"

namespace gridmint::cli {

namespace {

void PrintVerifyHelp() {
    std::printf("Usage: gridmint verify FILE.mpi\n"
                "\n"
                "Checks that FILE.mpi keeps every promise an indexed map makes to a reader:\n"
                "CR LF \"Name=\" and the name up to its CR LF; the form and digits of every\n"
                "cell header; every offset pointing at the next cell header and the last\n"
                "header holding 00000000; every record beginning with \"[PO\", its leading\n"
                "text ending at the first \"(\" after \"=\" or \",\", and its \"[END]\" standing\n"
                "a multiple of 8 bytes after its first pair; the content ending 12 bytes\n"
                "before the end of the file, and those 12 bytes zero.\n"
                "\n"
                "OPTIONS\n"
                "  -h, --help  show this help\n"
                "\n"
                "EXIT STATUS\n"
                "  0  the file is sound; a summary (name, cells, records, pairs) goes to\n"
                "     standard output\n"
                "  1  the file cannot be read or breaks a promise; the message names the\n"
                "     first fault and its byte offset\n"
                "  2  bad usage\n");
}

} // namespace

IndexedMapArguments ParseIndexedMapArguments(const std::vector<std::string>& arguments) {
    IndexedMapArguments parsed;
    bool optionsEnded = false;
    std::vector<std::string> positional;
    for (const std::string& argument : arguments) {
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            positional.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "-h" || argument == "--help") {
            parsed.help = true;
        } else {
            throw UsageError("unknown option '" + argument + "'");
        }
    }
    if (parsed.help) {
        return parsed;
    }
    if (positional.empty()) {
        throw UsageError("no .mpi file given");
    }
    if (positional.size() > 1) {
        throw UsageError("more than one file given ('" + positional[1] + "')");
    }
    parsed.file = positional[0];
    return parsed;
}

int RunVerifyCommand(const std::vector<std::string>& arguments) {
    IndexedMapArguments parsed;
    try {
        parsed = ParseIndexedMapArguments(arguments);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "gridmint verify: %s. Try 'gridmint verify --help'.\n", error.what());
        return kExitUsage;
    }
    if (parsed.help) {
        PrintVerifyHelp();
        return kExitOkay;
    }
    const reader::ReadResult result = reader::VerifyIndexedMapFile(parsed.file);
    if (result.fault.offset < 0 && !result.valid) {
        std::fprintf(stderr, "gridmint verify: %s\n", result.fault.message.c_str());
        return kExitFailure;
    }
    if (!result.valid) {
        std::fprintf(stderr, "gridmint verify: %s: offset %" PRId64 ": %s\n", parsed.file.c_str(),
                     result.fault.offset, result.fault.message.c_str());
        return kExitFailure;
    }
    std::printf("%s: %s\n", parsed.file.c_str(), reader::DescribeSummary(result.summary).c_str());
    return kExitOkay;
}

} // namespace gridmint::cli
