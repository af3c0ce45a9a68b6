// SPDX-License-Identifier: MIT
// The grid's geometry: the 0.1-degree step, the rows and columns stepped from
// the grid's edges, and the test of whether a point lies in a cell. Every
// part of the program that needs one of them (the edges, the walk, the fast
// search, the outcomes of a build, the tools) takes it from here.
#pragma once

#include <cstdint>
#include <vector>

namespace gridmint {

// The double nearest to 0.1 is added or subtracted in double precision and
// the result rounded to single precision. Edges are always stepped from the
// previous value, never computed as a start plus a multiple of 0.1: the
// rounding errors accumulate on purpose.
constexpr double kGridStep = 0.1;

inline float StepUp(float value) {
    return static_cast<float>(static_cast<double>(value) + kGridStep);
}

inline float StepDown(float value) {
    return static_cast<float>(static_cast<double>(value) - kGridStep);
}

// The four halves of the cell test. A cell's far edges (top - 0.1 and
// left + 0.1) are formed in double precision and not rounded, so a point on
// a stored edge can lie in the cell beside it, or in neither.
inline bool BelowRowTop(float latitude, float top) { return latitude < top; }
inline bool AboveRowBottom(float latitude, float top) {
    return static_cast<double>(top) - kGridStep < latitude;
}
inline bool EastOfColumnLeft(float longitude, float left) { return longitude > left; }
inline bool WestOfColumnRight(float longitude, float left) {
    return static_cast<double>(left) + kGridStep > longitude;
}

// Whether (latitude, longitude) lies in the cell whose north-west corner is
// (top, left).
inline bool LiesInCell(float top, float left, float latitude, float longitude) {
    return BelowRowTop(latitude, top) && AboveRowBottom(latitude, top) &&
           EastOfColumnLeft(longitude, left) && WestOfColumnRight(longitude, left);
}

// The rows of a grid, north to south (each row's top, stepped down from the
// grid's top while above its bottom), and its columns, west to east (each
// column's left, stepped up from the grid's left while west of its right).
struct GridLines {
    std::vector<float> rowTops;
    std::vector<float> columnLefts;
    // The values the stepping ends on, the first beyond the grid: the bottom
    // of its last row and the right of its last column.
    float rowsEnd = 0.0f;
    float columnsEnd = 0.0f;

    int32_t rows() const { return static_cast<int32_t>(rowTops.size()); }
    int32_t columns() const { return static_cast<int32_t>(columnLefts.size()); }
};

GridLines StepGridLines(float top, float left, float bottom, float right);

// The grid of the current edges (gridTop, gridLeft, gridBottom, gridRight).
GridLines CurrentGridLines();

// The rows [rowFirst, rowEnd) and columns [columnFirst, columnEnd) whose cells
// hold a point. Neighbouring rows or columns never both hold one (each stepped
// edge is the float nearest to the unrounded one), but a point on an edge can
// lie in none.
struct CellSpan {
    int32_t rowFirst = 0, rowEnd = 0, columnFirst = 0, columnEnd = 0;
    bool empty() const { return rowEnd <= rowFirst || columnEnd <= columnFirst; }
};
CellSpan CellsHolding(const GridLines& grid, float latitude, float longitude);

// Whether a point lies beyond the grid's outer edges (or is no number), as
// opposed to on an edge between two of its cells.
bool LiesOutsideGrid(const GridLines& grid, float latitude, float longitude);

} // namespace gridmint
