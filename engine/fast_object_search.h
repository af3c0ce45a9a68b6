// SPDX-License-Identifier: MIT
// An object search that finds, cell by cell, exactly the objects the plain
// search finds, in the same order, without passing over the whole text once
// per cell and once per object.
//
// The plain search restarts at position 0 for every search and evaluates every
// "[PO" it meets against the current text. Here every candidate "[PO" is
// evaluated once up front (its coordinate key, its first pair, the cells whose
// test it passes) and filed under those cells in text order. A cut only ever
// turns bytes into zeros, and zeros never create a match, so a cut can only
// kill matches: the candidates inside it vanish, and the few candidates whose
// key or pair text reads bytes inside it (at most 231 bytes before it, 6 after)
// are evaluated again and filed anew. The end of an object is looked up when
// it is taken, among the "END]" matches still alive.
#pragma once

#include <cstdint>

namespace gridmint {

// Indexes the loaded text for a walk over the current grid edges.
void PrepareFastObjectSearch();

// Like FindObjectInCell for the cell the walk is in (row and column counted
// from gridTop and gridLeft; cellTop and cellLeft must be that cell's edges).
bool FindObjectInCellFast(int32_t row, int32_t column);

// Whether the record of the object found last was encoded ahead of the walk
// from the very text it is cut with now; then AppendRecordEncodedAhead
// appends it, and otherwise CutObject and EncodeRecord must do the work.
bool RecordEncodedAheadHolds();
void AppendRecordEncodedAhead();

// Tells the index that mapText[start..end] has just been cut.
void NoteCutForFastSearch(int32_t start, int32_t end);

// What the last walk with the fast search went through; lets tests check that
// their maps reach the rare paths.
struct FastSearchStatistics {
    int64_t candidates = 0;
    int64_t inSeveralCells = 0; // first pair passing the test of two rows or columns
    int64_t inNoCell = 0;       // with a key, but in no row or no column
    int64_t reevaluations = 0;  // re-evaluated after a cut read into them
    int64_t withoutEnd = 0;     // found in their cell with no end behind them
};
const FastSearchStatistics& LastFastSearchStatistics();

} // namespace gridmint
