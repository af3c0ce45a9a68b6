// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace gridmint {

// Visits the grid's cells north to south, west to east; appends a cell header
// for each and moves every object whose first pair lies in the cell into the
// output, in text order. Announces every object's outcome to the build's
// listeners.
void WalkGrid();

// The plain object search: tests mapText from position 0 for the first object
// that lies in the current cell (cellTop, cellLeft) and has an "END]" behind
// its first pair. On success sets objectStart, objectEnd and objectKey and
// returns true.
bool FindObjectInCell();

// Moves mapText[start..end] into recordBuffer, zeroes it in mapText and sets
// objectLength.
void CutObject(int32_t start, int32_t end);

// The membership test of the current cell.
bool LiesInCurrentCell(float latitude, float longitude);

} // namespace gridmint
