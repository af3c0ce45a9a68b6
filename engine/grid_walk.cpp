// SPDX-License-Identifier: MIT
#include "engine/internal/grid_walk.h"

#include <cstring>

#include "engine/grid_geometry.h"
#include "engine/internal/index_chain.h"
#include "engine/internal/indexed_output.h"
#include "engine/internal/object_finder.h"
#include "engine/internal/outcome_announcer.h"
#include "engine/internal/record_encoding.h"
#include "engine/internal/workspace.h"

namespace gridmint {

namespace {

void AppendCellHeader() {
    std::memcpy(cellHeader, "[INDEX=00000000]", kCellHeaderSize);
    const int32_t offset = outputLength;
    cellHeaderOffsets[cellHeaderCount] = offset;
    AppendOutput(cellHeader, kCellHeaderSize);
    // The header before is linked now, while its line is likely still in
    // the cache, rather than in a second pass over every header.
    if (cellHeaderCount > 0) {
        LinkCellHeader(cellHeaderOffsets[cellHeaderCount - 1], offset);
    }
    ++cellHeaderCount;
}

} // namespace

void WalkGrid() {
    ObjectFinder& finder = objectSearch == ObjectSearch::kFast ? FastObjectFinder() : PlainObjectFinder();
    const GridLines grid = CurrentGridLines();
    BeginAnnouncing();
    finder.Begin(grid);
    // The walk's first cut changes the text: whatever the bounds scan kept
    // for the search and the search did not take over must not outlive it.
    fastSearchIndex.scanned.Drop();
    try {
        // Rows north to south, cells west to east, each stepped from the one
        // before (the grid's lines); the cell's edges are where the search
        // looks.
        for (int32_t row = 0; row < grid.rows(); ++row) {
            cellTop = grid.rowTops[static_cast<size_t>(row)];
            for (int32_t column = 0; column < grid.columns(); ++column) {
                cellLeft = grid.columnLefts[static_cast<size_t>(column)];
                AppendCellHeader();
                while (finder.FindInCell(row, column)) {
                    finder.TakeFound(row, column);
                }
            }
        }
        // The edges keep the values the stepping ended on.
        cellTop = grid.rowsEnd;
        if (grid.rows() > 0) {
            cellLeft = grid.columnsEnd;
        }
    } catch (...) {
        finder.Abandon();
        throw;
    }
    finder.End(grid);
    EndAnnouncing();
}

bool LiesInCurrentCell(float latitude, float longitude) {
    return LiesInCell(cellTop, cellLeft, latitude, longitude);
}

void CutObject(int32_t start, int32_t end) {
    // Clear what the previous record left at the start of recordBuffer.
    const auto* firstZero =
        static_cast<const unsigned char*>(std::memchr(recordBuffer, 0, kRecordBufferSize));
    std::memset(recordBuffer, 0,
                firstZero ? static_cast<size_t>(firstZero - recordBuffer) : kRecordBufferSize);
    objectLength = end - start + 1;
    std::memcpy(recordBuffer, mapText + start, static_cast<size_t>(objectLength));
    std::memset(mapText + start, 0, static_cast<size_t>(objectLength));
}

int32_t CutAndEncodeFound() {
    CutObject(objectStart, objectEnd);
    EncodeRecord();
    return recordWritePos;
}

void AnnounceFoundObject(int32_t row, int32_t column, int32_t recordOffset, int32_t recordLength) {
    if (recordLength > 0) {
        AnnounceWritten(objectStart, row, column, recordOffset, recordLength);
    } else if (LeftOutWanted()) {
        AnnounceNoPairOfItsOwn(objectStart);
    }
}

} // namespace gridmint
