// SPDX-License-Identifier: MIT
// What a conversion run as a child (of a batch, or of a split for one tile)
// hands its parent on descriptor 3: one line of counts, then a line with the
// reasons objects were left out, one line per warning and one with the time. Written by the
// child and read by the parents here only, so the two cannot drift apart.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/build_outcomes.h"

namespace gridmint::cli {

struct ConversionResult {
    std::string name; // escaped for the terminal by the child
    int64_t cells = 0;
    int64_t records = 0;
    int64_t bytes = 0;
    int64_t found = 0;
    int64_t leftOut = 0;
    // The second line, for a tile of a split.
    bool hasReasons = false;
    std::map<LeftOutReason, int64_t> byReason;
    int64_t byTileExtent = 0; // left out only because the tile's grid is not the whole map's
    // Lines of the tile's map whose objects the tile's grid and the whole
    // map's place apart (see split::WholeGridCheck); not added up.
    std::vector<int64_t> placedApartLines;
    std::vector<std::string> warnings; // escaped for the terminal by the child
    double seconds = 0;

    // Adds another result's counts (for a total).
    void Add(const ConversionResult& other);
};

std::string FormatResultRecord(const ConversionResult& result);
// The result, or nothing when the record is not one (a child that failed).
std::optional<ConversionResult> ParseResultRecord(const std::string& record);

} // namespace gridmint::cli
