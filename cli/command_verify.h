// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace gridmint::cli {

class CommandLine;

// Checks every promise the file format makes to a reader. Exit 0 with a
// one-line summary on standard output; 1 naming the first fault and its
// offset; 2 on bad usage.
void RegisterVerifyCommand(CommandLine& commandLine);

// The check shared by the commands that read one indexed map: FILE.mpi given.
void CheckIndexedMapArgument(const std::string& file);

} // namespace gridmint::cli
