// SPDX-License-Identifier: MIT
// The one list of subcommands; the top-level help is printed from it.
#pragma once

#include <string>
#include <vector>

namespace gridmint::cli {

struct Command {
    const char* name;
    const char* summary;
    // Runs the command on the arguments after its name; returns an exit code.
    int (*run)(const std::vector<std::string>& arguments);
};

const std::vector<Command>& Commands();

// Dispatches a whole command line (without the program name).
int RunCommandLine(const std::vector<std::string>& arguments);

void PrintTopLevelHelp();

} // namespace gridmint::cli
