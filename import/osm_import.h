// SPDX-License-Identifier: MIT
// Reads an OSM extract (PBF, .osm, .osm.gz, .osm.bz2) with libosmium and
// writes the Polish map its style asks for, as the input is read. Only
// osm_import.cpp includes libosmium: it is heavy to compile.
//
// Two readings: the relations first (which multipolygons are wanted, and
// their members), then the nodes and ways, whose locations go into a
// location index and whose closed ways and multipolygons libosmium's area
// assembler turns into areas. Every object read is counted once: written,
// or left out with one reason.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "import/import_style.h"
#include "import/polish_writer.h"

namespace gridmint::import {

enum class LeftOutReason {
    kUntagged,        // a way or relation with no tag (members of multipolygons among them)
    kNotInStyle,      // tagged, but no rule of the style takes it
    kMissingNode,     // a way with a node the extract does not hold
    kBadLocation,     // a node, or a node of a way, beyond latitude 90 or longitude 180
    kTooFewNodes,     // a way of fewer than two points
    kNotClosed,       // the style takes it only as an area, and it does not close
    kMissingMembers,  // a multipolygon with members the extract does not hold
    kBrokenArea,      // the area assembler found no valid ring (rings that cross or do not close)
    kCount
};

// "not in the style", ...
const char* ReasonText(LeftOutReason reason);

struct LeftOutObject {
    const char* kind; // "node", "way", "relation"
    int64_t id;
    LeftOutReason reason;
};

struct ImportSettings {
    std::string input;
    std::string output;              // the .mp
    std::string mapName;             // Name=
    std::string labelTag = "name";   // falls back to name when absent
    int codePage = 1252;
    std::string index = "auto";      // a libosmium location index, or auto
    const Style* style = nullptr;
    // Called for every object left out, in the order read (and the areas
    // that failed at the end), when set.
    std::function<void(const LeftOutObject&)> onLeftOut;
    // Called often with the reading (1 or 2) and its bytes read so far.
    std::function<void(int reading, int64_t bytesRead)> onProgress;
};

struct ImportCounts {
    int64_t nodes = 0;
    int64_t ways = 0;
    int64_t relations = 0;
    int64_t untaggedNodes = 0; // the points of ways, mostly; not objects
    int64_t pois = 0;
    int64_t polylines = 0;
    int64_t polygons = 0;      // sections: one per outer ring
    int64_t areasFromWays = 0;
    int64_t areasFromRelations = 0;
    std::array<int64_t, static_cast<size_t>(LeftOutReason::kCount)> leftOut{};
    LabelChanges labels;
    int64_t bytes = 0;
    std::string index;         // the location index used

    int64_t LeftOutTotal() const;
};

// The location indexes --index accepts, and the input size from which
// "auto" keeps the locations in a file rather than in memory.
extern const char* const kIndexNames[];
inline constexpr int64_t kFileIndexFromBytes = int64_t{1} << 30;
bool KnownIndex(const std::string& name);

// Raises gridmint::Exception naming the input (not an OSM file, a truncated
// one) or the output; nothing is left at `output` then.
ImportCounts ImportOsm(const ImportSettings& settings);

// The extract's file name without its folder and OSM suffixes.
std::string MapNameOf(const std::string& input);

} // namespace gridmint::import
