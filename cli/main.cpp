// SPDX-License-Identifier: MIT
#include <csignal>
#include <string>
#include <vector>

#include "cli/command_registry.h"

int main(int argc, char** argv) {
    // A file size limit then makes the write fail with a message instead of
    // killing the program halfway through a save.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return gridmint::cli::RunCommandLine(arguments);
}
