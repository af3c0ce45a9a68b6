// SPDX-License-Identifier: MIT
// Each tile is a map of its own: a device that holds several tiles must tell
// them apart, so every tile's header names the tile after the map's name and
// carries an ID of its own, derived from the map's ID and the tile's name
// (so a tile kept by a later run keeps its ID).
#pragma once

#include <cstdint>
#include <string>

namespace gridmint::split {

// The most bytes TileHeader adds to a header.
constexpr int64_t kTileHeaderGrowth = 5 + 63 + 2 + 8;

// `header` (the map's, line ends CR LF) with the name the conversion reads
// replaced by "MAP NAME TILE" (cut to the most a conversion keeps, the
// tile's name kept whole where it fits) and the value of an "ID=" line by
// the tile's own. A header with no name gets a "Name=" line, after its
// "[IMG ID]" line or at its start.
std::string TileHeader(const std::string& header, const std::string& tileName);

} // namespace gridmint::split
