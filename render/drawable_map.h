// SPDX-License-Identifier: MIT
// A map in the form the picture is drawn from: every record's pairs as the
// file stores them, its kind, look and label, the cells in chain order with their
// sizes and, where known, their place on the globe, and the objects a
// conversion left out. Filled from an indexed map (render/indexed_map_source.h)
// or from a Polish map converted in memory (render/polish_map_source.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "reader/indexed_map_reader.h"
#include "render/object_style.h"
#include "report/conversion_report.h"

namespace gridmint::render {

// A rectangle of the globe in degrees; empty until it takes in a point.
struct GeoBox {
    double south = 0;
    double west = 0;
    double north = 0;
    double east = 0;
    bool empty = true;

    void Include(double latitude, double longitude);
    void Include(const GeoBox& other);
};

// Whether a pair can be drawn: a number within ±90 degrees of latitude and
// ±180 of longitude.
bool OnTheGlobe(float latitude, float longitude);

struct DrawableObject {
    ObjectKind kind;
    StyleIndex style;
    uint32_t first; // its first pair in DrawableMap::pairs
    uint32_t count; // its pairs, those off the globe included
    uint32_t labelFirst = 0; // its label's bytes in DrawableMap::labels, as the file has them
    uint32_t labelLength = 0;
};

struct DrawableCell {
    int64_t offset = 0;  // of its header in the file
    int64_t bytes = 0;   // its header and its records
    int64_t records = 0;
    bool placed = false; // whether `extent` is known
    GeoBox extent;
};

// The grid a conversion walked: row edges from north to south and column
// edges from west to east, one more of each than there are rows and columns.
// Cell `rank` lies in row rank / columns and column rank % columns.
struct DrawnGrid {
    std::vector<float> rowEdges;
    std::vector<float> columnEdges;
};

// Objects left out at one place (several alike share a mark).
struct LeftOutMark {
    report::LeftOutReason reason;
    bool hasPair = false;
    float latitude = 0;
    float longitude = 0;
    int32_t count = 1;
    int32_t line = 0; // in the map, where known
};

struct DrawableMap {
    std::string name; // the bytes the file stores
    std::vector<reader::Pair> pairs;
    std::vector<DrawableObject> objects;
    std::string labels;
    std::optional<int> codePage; // the map's "CodePage=", known for a Polish map only
    std::vector<DrawableCell> cells;
    std::optional<DrawnGrid> grid;      // known for a conversion only
    std::optional<std::vector<LeftOutMark>> leftOut; // asked for, and known
    int64_t pairsOffTheGlobe = 0;       // left out of the picture
};

} // namespace gridmint::render
