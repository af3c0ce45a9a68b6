// SPDX-License-Identifier: MIT
// A conversion run as a child of this program, for a batch of maps or a
// tile of a split: its command line and surroundings, made in one place.
#pragma once

#include <string>

#include "cli/processes/child_processes.h"

namespace gridmint::cli {

// The environment variable through which a split's child learns the whole
// map's grid edges (split::WholeGridArgument); read only by a child that
// hands back a result record.
inline constexpr const char* kWholeGridVariable = "GRIDMINT_WHOLE_GRID";

// The name a child gives the map it reads from its standard input.
inline constexpr const char* kChildMapPath = "/dev/fd/0";

// One map converted by a child of this program, which hands its summary back
// as a result record (result_record.h).
struct ConvertChild {
    std::string map; // its path; kChildMapPath with `input`
    std::string output;
    bool report = false;
    bool strict = false;
    bool plainSearch = false;
    std::string wholeGrid; // a split's tile: the whole map's grid edges
    int input = -1;        // a descriptor of the map, given as standard input
};

// The child's command line and surroundings.
ChildTask ConvertChildTask(const ConvertChild& child);

} // namespace gridmint::cli
