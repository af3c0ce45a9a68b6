// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace gridmint::cli {

// The arguments of a command that reads one indexed map: FILE.mpi, -h.
struct IndexedMapArguments {
    std::string file;
    bool help = false;
};

// Parses without touching the file; raises UsageError on a command line that
// cannot be run.
IndexedMapArguments ParseIndexedMapArguments(const std::vector<std::string>& arguments);

// Checks every promise the file format makes to a reader. Exit 0 with a
// one-line summary on standard output; 1 naming the first fault and its
// offset; 2 on bad usage.
int RunVerifyCommand(const std::vector<std::string>& arguments);

} // namespace gridmint::cli
