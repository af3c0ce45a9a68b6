// SPDX-License-Identifier: MIT
// The one list of subcommands. A new command is a class deriving from
// Command (command.h) in a file pair of its own and one line in
// command_registry.cpp; its help, manual section and completion follow.
#pragma once

namespace gridmint::cli {

class CommandLine;

// Adds every subcommand to `commandLine`, in the order the help lists them.
void RegisterCommands(CommandLine& commandLine);

} // namespace gridmint::cli
