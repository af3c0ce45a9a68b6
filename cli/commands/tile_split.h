// SPDX-License-Identifier: MIT
// A map of any size cut into tiles on its grid (split/) and each tile's map
// converted by a child process, a few at a time, into a folder that keeps
// one whole set of tiles: the work of `gridmint split`, and of `gridmint
// import -d` once the map is imported.
#pragma once

#include <string>

#include "cli/commands/shared_options.h"

namespace gridmint::cli {

struct SplitOptions : OutputFolderOption, JobsOption, QuietOption, JsonOption, TilingOptions {
    std::string map;
    std::string shownMap;   // the name messages give the map, when not `map` (import's work file)
    bool keepNames = false; // every tile keeps the map's Name= and ID=
    bool overwrite = false; // replace files in OUTDIR that no split made
};

// Checks the options without touching any file (and sets --max-bytes' value
// and the default of -j, one per core); raises EUsageError.
void CheckSplitOptions(SplitOptions& options);

// Returns the exit code; a signal that interrupts it ends the program by
// the same signal, once the scopes left removed what they made.
int RunSplit(const SplitOptions& options);

} // namespace gridmint::cli
