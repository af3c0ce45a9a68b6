// SPDX-License-Identifier: MIT
#include "engine/grid_geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/workspace.h"

namespace gridmint {

GridLines StepGridLines(float top, float left, float bottom, float right) {
    GridLines grid;
    float row = top;
    for (; row > bottom; row = StepDown(row)) {
        grid.rowTops.push_back(row);
    }
    float column = left;
    for (; column < right; column = StepUp(column)) {
        grid.columnLefts.push_back(column);
    }
    grid.rowsEnd = row;
    grid.columnsEnd = column;
    return grid;
}

GridLines CurrentGridLines() { return StepGridLines(gridTop, gridLeft, gridBottom, gridRight); }

namespace {

// The first index of `lines` at which `holds` stops holding, where it holds on
// a prefix: found from a guess (the lines lie about 0.1 degree apart) and
// walked to the exact place, or by bisection when there is no sound guess.
template <typename Holds>
int32_t PrefixEnd(const std::vector<float>& lines, double guess, Holds holds) {
    const auto count = static_cast<int32_t>(lines.size());
    if (!(guess > -1.0 && guess < static_cast<double>(count) + 1.0)) { // also no number
        return static_cast<int32_t>(std::partition_point(lines.begin(), lines.end(), holds) - lines.begin());
    }
    auto at = static_cast<int32_t>(guess);
    at = std::max(0, std::min(count, at));
    while (at < count && holds(lines[static_cast<size_t>(at)])) {
        ++at;
    }
    while (at > 0 && !holds(lines[static_cast<size_t>(at) - 1])) {
        --at;
    }
    return at;
}

} // namespace

// Row tops fall and column lefts rise strictly, so each half of the cell test
// holds on a prefix or a suffix of them.
CellSpan CellsHolding(const GridLines& grid, float latitude, float longitude) {
    CellSpan span;
    if (!grid.rowTops.empty()) {
        const double row = (static_cast<double>(grid.rowTops.front()) - latitude) / kGridStep;
        span.rowEnd = PrefixEnd(grid.rowTops, row + 1.0, [latitude](float top) { return BelowRowTop(latitude, top); });
        span.rowFirst =
            PrefixEnd(grid.rowTops, row, [latitude](float top) { return !AboveRowBottom(latitude, top); });
    }
    if (!grid.columnLefts.empty()) {
        const double column = (longitude - static_cast<double>(grid.columnLefts.front())) / kGridStep;
        span.columnEnd = PrefixEnd(grid.columnLefts, column + 1.0,
                                   [longitude](float left) { return EastOfColumnLeft(longitude, left); });
        span.columnFirst = PrefixEnd(grid.columnLefts, column,
                                     [longitude](float left) { return !WestOfColumnRight(longitude, left); });
    }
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
