// SPDX-License-Identifier: MIT
// `gridmint split`: cuts a map of any size into tiles on its grid (split/)
// and converts each tile's map in a child process, a few at a time.
#pragma once

#include <cstdint>
#include <string>

namespace gridmint::cli {

class CommandLine;

struct SplitOptions {
    std::string map;
    std::string shownMap;     // the name messages give the map, when not `map` (import's work file)
    std::string outputFolder;
    std::string maxBytesText; // as given; checked into maxBytes
    int64_t maxBytes = 17'000'000;
    std::string tileList;     // an earlier run's tiles.txt to keep
    bool keepMaps = false;    // keep each tile's .mp beside its .mpi
    bool keepNames = false;   // every tile keeps the map's Name= and ID=
    bool overwrite = false;   // replace files in OUTDIR that no split made
    int jobs = 0;             // 0: one per core
    bool quiet = false;
    bool json = false;        // the summary as one JSON object on standard output
};

void RegisterSplitCommand(CommandLine& commandLine);

// Checks a parsed command line without touching any file; raises EUsageError.
void CheckSplitOptions(SplitOptions& options);

int RunSplit(const SplitOptions& options);

} // namespace gridmint::cli
