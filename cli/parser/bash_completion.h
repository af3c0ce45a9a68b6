// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace gridmint::cli {

class CommandLine;

// A bash completion script for gridmint, from the parser's definitions:
// subcommands, each one's options, and file names by what a value or an
// argument names (a value named *.mp completes .mp files, *.mpi .mpi files,
// *DIR folders; a value such as N completes nothing).
std::string BashCompletion(const CommandLine& commandLine);

} // namespace gridmint::cli
