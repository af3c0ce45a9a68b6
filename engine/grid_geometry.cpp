// SPDX-License-Identifier: MIT
#include "engine/grid_geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/internal/workspace.h"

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

// Whether `at` is where `holds` stops holding, tested at `at` and the index
// before it alone.
template <typename Holds>
bool EndsAt(const std::vector<float>& lines, int32_t at, Holds holds) {
    return (at == 0 || holds(lines[static_cast<size_t>(at) - 1])) &&
           (static_cast<size_t>(at) == lines.size() || !holds(lines[static_cast<size_t>(at)]));
}

// The line a guess names, when its cell test and only its own holds for the
// point (most points, away from the edges): the prefix ends PrefixEnd would
// find are then `line` and `line` + 1, tested with four comparisons. -1 when
// the guess names none or the point is not so placed.
template <typename BeforeEnd, typename BeforeFirst>
int32_t OnlyLineHolding(const std::vector<float>& lines, double guess, BeforeEnd beforeEnd, BeforeFirst beforeFirst) {
    if (!(guess >= 0.0 && guess < static_cast<double>(lines.size()))) { // also no number
        return -1;
    }
    const auto line = static_cast<int32_t>(guess);
    return EndsAt(lines, line + 1, beforeEnd) && EndsAt(lines, line, beforeFirst) ? line : -1;
}

// The lines [first, end) whose cells hold the point along one axis: `guess`
// counts in steps from the first line, `beforeEnd` holds on the lines up to
// the span's end and `beforeFirst` on those before its first.
template <typename BeforeEnd, typename BeforeFirst>
void LinesHolding(const std::vector<float>& lines, double guess, BeforeEnd beforeEnd, BeforeFirst beforeFirst,
                  int32_t& first, int32_t& end) {
    if (const int32_t only = OnlyLineHolding(lines, guess, beforeEnd, beforeFirst); only >= 0) {
        first = only;
        end = only + 1;
    } else {
        end = PrefixEnd(lines, guess + 1.0, beforeEnd);
        first = PrefixEnd(lines, guess, beforeFirst);
    }
}

} // namespace

// Row tops fall and column lefts rise strictly, so each half of the cell test
// holds on a prefix or a suffix of them.
CellSpan CellsHolding(const GridLines& grid, float latitude, float longitude) {
    CellSpan span;
    if (!grid.rowTops.empty()) {
        const double row = (static_cast<double>(grid.rowTops.front()) - latitude) / kGridStep;
        LinesHolding(
            grid.rowTops, row, [latitude](float top) { return BelowRowTop(latitude, top); },
            [latitude](float top) { return !AboveRowBottom(latitude, top); }, span.rowFirst, span.rowEnd);
    }
    if (!grid.columnLefts.empty()) {
        const double column = (longitude - static_cast<double>(grid.columnLefts.front())) / kGridStep;
        LinesHolding(
            grid.columnLefts, column, [longitude](float left) { return EastOfColumnLeft(longitude, left); },
            [longitude](float left) { return !WestOfColumnRight(longitude, left); }, span.columnFirst,
            span.columnEnd);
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
