// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace gridmint::cli {

class CommandLine;

// Checks every promise the file format makes to a reader, for each file
// given. Exit 0 with a one-line summary per file on standard output; 1 when
// any file could not be read or broke a promise, naming its first fault and
// offset; 2 on bad usage.
void RegisterVerifyCommand(CommandLine& commandLine);

// The check shared by the commands that read indexed maps: at least one
// FILE.mpi given.
void CheckIndexedMapArguments(const std::vector<std::string>& files);

// Reads an indexed map named on the command line whole: a file, or standard
// input for "-" (and a pipe such as /dev/stdin), at most the largest indexed
// map's bytes. On failure returns false with `error` naming the input.
bool ReadIndexedMapArgument(const std::string& file, std::vector<unsigned char>& bytes, std::string& error);

} // namespace gridmint::cli
