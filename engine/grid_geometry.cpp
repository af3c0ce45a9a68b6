// SPDX-License-Identifier: MIT
#include "engine/grid_geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/workspace.h"

namespace gridmint {

GridLines StepGridLines(float top, float left, float bottom, float right) {
    GridLines grid;
    for (float row = top; row > bottom; row = StepDown(row)) {
        grid.rowTops.push_back(row);
    }
    for (float column = left; column < right; column = StepUp(column)) {
        grid.columnLefts.push_back(column);
    }
    return grid;
}

GridLines CurrentGridLines() { return StepGridLines(gridTop, gridLeft, gridBottom, gridRight); }

// Row tops fall and column lefts rise strictly, so each half of the cell test
// holds on a prefix or a suffix of them.
CellSpan CellsHolding(const GridLines& grid, float latitude, float longitude) {
    const auto& tops = grid.rowTops;
    const auto& lefts = grid.columnLefts;
    const auto rowEnd = std::partition_point(
        tops.begin(), tops.end(), [latitude](float top) { return BelowRowTop(latitude, top); });
    const auto rowFirst = std::partition_point(
        tops.begin(), tops.end(), [latitude](float top) { return !AboveRowBottom(latitude, top); });
    const auto columnEnd = std::partition_point(
        lefts.begin(), lefts.end(), [longitude](float left) { return EastOfColumnLeft(longitude, left); });
    const auto columnFirst = std::partition_point(
        lefts.begin(), lefts.end(), [longitude](float left) { return !WestOfColumnRight(longitude, left); });
    CellSpan span;
    span.rowFirst = static_cast<int32_t>(rowFirst - tops.begin());
    span.rowEnd = static_cast<int32_t>(rowEnd - tops.begin());
    span.columnFirst = static_cast<int32_t>(columnFirst - lefts.begin());
    span.columnEnd = static_cast<int32_t>(columnEnd - lefts.begin());
    return span;
}

bool LiesOutsideGrid(const GridLines& grid, float latitude, float longitude) {
    return std::isnan(latitude) || std::isnan(longitude) || grid.rowTops.empty() ||
           grid.columnLefts.empty() || !BelowRowTop(latitude, grid.rowTops.front()) ||
           !AboveRowBottom(latitude, grid.rowTops.back()) ||
           !EastOfColumnLeft(longitude, grid.columnLefts.front()) ||
           !WestOfColumnRight(longitude, grid.columnLefts.back());
}

} // namespace gridmint
