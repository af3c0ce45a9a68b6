// SPDX-License-Identifier: MIT
#include "split/whole_grid_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/map_survey.h"

namespace gridmint::split {

namespace {

// The cell of a grid holding a point, as the tenths of degrees of its
// north-west corner, so that the cells of two grids stepped from different
// corners compare; or nothing, when no cell holds it.
std::optional<std::pair<long, long>> NominalCell(const GridLines& grid, float latitude, float longitude) {
    const CellSpan cells = CellsHolding(grid, latitude, longitude);
    if (cells.empty()) {
        return std::nullopt;
    }
    const auto tenths = [](float value) { return std::lround(static_cast<double>(value) * 10.0); };
    return std::pair{tenths(grid.rowTops[static_cast<size_t>(cells.rowFirst)]),
                     tenths(grid.columnLefts[static_cast<size_t>(cells.columnFirst)])};
}

} // namespace

void WholeGridCheck::Prepare(const ByteView& text, const GridLines& tileGrid) {
    tileGrid_ = tileGrid;
    placedApart_.clear();
    // The objects as the conversion finds them: each "[PO", placed by the
    // first coordinate key within reach of it.
    std::vector<int64_t> positions;
    std::vector<bool> beyond;
    ForEachByte(text, 0, text.length, '[', [&](int64_t p) {
        if (!ObjectOpensAt(text, p)) {
            return;
        }
        const int64_t key = FindCoordinateKey(text, p);
        if (key < 0) {
            return;
        }
        const PairReading pair = ReadPairAt(text, key);
        const auto whole = NominalCell(wholeGrid_, pair.latitude, pair.longitude);
        if (whole != NominalCell(tileGrid_, pair.latitude, pair.longitude)) {
            positions.push_back(p);
            beyond.push_back(LiesOutsideGrid(tileGrid_, pair.latitude, pair.longitude));
        }
    });
    int64_t line = 1;
    int64_t from = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        ForEachByte(text, from, positions[i], '\n', [&](int64_t) { ++line; });
        from = positions[i];
        placedApart_[positions[i]] = PlacedApart{line, beyond[i], false};
    }
}

void WholeGridCheck::OnObject(const ObjectOutcome& outcome) {
    const auto apart = placedApart_.find(outcome.position);
    if (apart == placedApart_.end()) {
        return;
    }
    if (apart->second.beyondTile) {
        // Never walked in the tile: left out where it lies, or taken into
        // the cut of a neighbour that the whole map's walk may have reached
        // after it.
        const bool lost = !outcome.written && (outcome.reason == LeftOutReason::kOutsideGrid ||
                                               outcome.reason == LeftOutReason::kInsideObject);
        leftOutByTileExtent_ += lost ? 1 : 0;
        return;
    }
    apart->second.told = apart->second.told || outcome.written || outcome.reason == LeftOutReason::kOnCellEdge;
}

std::vector<int64_t> WholeGridCheck::placedApartLines() const {
    std::vector<int64_t> lines;
    for (const auto& [position, apart] : placedApart_) {
        if (apart.told) {
            lines.push_back(apart.line);
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::string WholeGridArgument(float top, float left, float bottom, float right) {
    char text[160];
    std::snprintf(text, sizeof text, "%a,%a,%a,%a", static_cast<double>(top), static_cast<double>(left),
                  static_cast<double>(bottom), static_cast<double>(right));
    return text;
}

std::optional<GridLines> ParseWholeGridArgument(const std::string& text) {
    float edges[4];
    const char* at = text.c_str();
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        edges[i] = std::strtof(at, &end);
        // A map's grid edges lie on the globe or one step beyond it; the
        // lines are stepped from one edge to the other, which a value far
        // beyond (1e30, where a step of 0.1 changes nothing) or no number
        // at all would never end.
        const float globe = i % 2 == 0 ? 90.0f : 180.0f;
        if (end == at || *end != (i == 3 ? '\0' : ',') || !(std::fabs(edges[i]) <= globe + 1.0f)) {
            return std::nullopt;
        }
        at = end + 1;
    }
    return StepGridLines(edges[0], edges[1], edges[2], edges[3]);
}

} // namespace gridmint::split
