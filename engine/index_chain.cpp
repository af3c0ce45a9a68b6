// SPDX-License-Identifier: MIT
#include "engine/internal/index_chain.h"

#include <cstdio>
#include <cstring>

#include "engine/engine_errors.h"
#include "engine/grid_geometry.h"
#include "engine/internal/grid_walk.h"
#include "engine/internal/indexed_output.h"
#include "engine/internal/record_encoding.h"
#include "engine/internal/workspace.h"
#include "text/digit_pairs.h"

namespace gridmint {

namespace {

// The cell headers alone can outgrow indexedMap (two points of interest on
// opposite sides of the globe make millions of cells). Refusing before the walk
// keeps the loaded map whole instead of consuming it for nothing.
void RefuseGridThatCannotFit() {
    const GridLines grid = CurrentGridLines();
    const int64_t cells = int64_t{grid.rows()} * grid.columns();
    const auto nameLength =
        static_cast<int64_t>(strnlen(reinterpret_cast<const char*>(mapName), sizeof mapName));
    const int64_t needed = 9 + nameLength + cells * kCellHeaderSize + kTrailingBytes;
    if (needed > kIndexedMapSize) {
        char extent[160];
        std::snprintf(extent, sizeof extent,
                      "the map reaches from latitude %.5f to %.5f and from longitude %.5f to %.5f",
                      static_cast<double>(minLat), static_cast<double>(maxLat),
                      static_cast<double>(minLon), static_cast<double>(maxLon));
        throw EOutputOverflowError("the indexed map does not fit in " + std::to_string(kIndexedMapSize) +
                                   " bytes: " + extent + ", a grid of " + std::to_string(cells) +
                                   " cells, whose headers alone take " +
                                   std::to_string(cells * kCellHeaderSize) + " bytes");
    }
}

} // namespace

void LinkCellHeader(int32_t headerOffset, int32_t nextHeaderOffset) {
    unsigned char* digits = indexedMap + headerOffset + 7;
    auto value = static_cast<uint32_t>(nextHeaderOffset);
#pragma GCC unroll 4
    for (int i = 3; i >= 0; --i) {
        text::WritePair(digits + 2 * i, value % 100);
        value /= 100;
    }
}

void BuildIndexedMap() {
    // Floats go out least significant byte first also where no timer has
    // probed the host yet (the command line).
    ProbeByteOrder();
    outputLength = 0;
    cellHeaderCount = 0;
    recordCount = 0;
    RefuseGridThatCannotFit();
    WriteMapHeader();
    WalkGrid();
    if (indexedMapHighWater > outputLength) {
        std::memset(indexedMap + outputLength, 0,
                    static_cast<size_t>(indexedMapHighWater - outputLength));
        indexedMapHighWater = outputLength;
    }
}

} // namespace gridmint
