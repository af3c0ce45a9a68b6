// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace gridmint::cli {

struct ConvertOptions {
    std::string input;
    std::string output; // defaults to the input with the extension .mpi
    bool quiet = false;
    bool report = false; // list every object left out, on standard output
    bool help = false;
    bool plainSearch = false; // debugging: the reference object search
};

// Parses the arguments after "convert" without touching any file; raises
// UsageError on a command line that cannot be run.
ConvertOptions ParseConvertArguments(const std::vector<std::string>& arguments);

// MAP.mp gives MAP.mpi; a name without an extension gets ".mpi" appended.
std::string DefaultOutputPath(const std::string& input);

// Runs a conversion exactly as the window's CONVERT TO MPI after a LOAD MP FILE.
int RunConvert(const ConvertOptions& options);

int RunConvertCommand(const std::vector<std::string>& arguments);

} // namespace gridmint::cli
