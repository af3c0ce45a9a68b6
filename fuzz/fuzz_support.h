// SPDX-License-Identifier: MIT
// What the conversion fuzz targets share: putting bytes into the workspace as
// a fresh program would hold them, bounding the grid, converting, and checking
// the result against the engine's own bookkeeping and the reader.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "report/conversion_report.h"
#include "engine/engine.h"
#include "engine/grid_step.h"
#include "engine/pair_copy.h"
#include "reader/indexed_map_reader.h"

namespace gridmint::fuzz {

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

#define GRIDMINT_FUZZ_CHECK(condition) \
    do {                               \
        if (!(condition)) {            \
            ::gridmint::fuzz::Fail(#condition); \
        }                              \
    } while (0)

// The bounds and edges as a fresh program holds them.
inline void ResetEdges() {
    minLat = maxLat = minLon = maxLon = 0.0f;
    latitudeBoundsSet = longitudeBoundsSet = 0;
    gridTop = gridLeft = gridBottom = gridRight = 0.0f;
    cellTop = cellLeft = 0.0f;
}

// The workspace as a fresh program holds it after LoadMapFile of `bytes`
// (taken as they are: no line ends widened).
inline void LoadBytes(const uint8_t* bytes, size_t size) {
    if (size > 0) {
        std::memcpy(mapText, bytes, size);
    }
    if (mapTextLength > static_cast<int32_t>(size)) {
        std::memset(mapText + size, 0, static_cast<size_t>(mapTextLength) - size);
    }
    mapTextLength = static_cast<int32_t>(size);
    scanLimit = kMapTextSize;
    widenedLineEnds = 0;
    ResetEdges();
}

// Rows times columns of the grid the walk will visit, stepped as it steps;
// stops counting past `limit`.
inline int64_t CountCells(int64_t limit) {
    int64_t rows = 0;
    for (float top = gridTop; top > gridBottom && rows <= limit; top = StepDown(top)) {
        ++rows;
    }
    int64_t columns = 0;
    for (float left = gridLeft; left < gridRight && columns <= limit; left = StepUp(left)) {
        ++columns;
    }
    return rows * columns;
}

// Scans the loaded bytes (name, bounds, grid) and says whether the grid is
// small enough to walk here: far-apart coordinates make grids of millions of
// cells, whose refusal is tested elsewhere.
inline bool ScanAndKeepGridSmall(int64_t maxCells) {
    ScanNameAndBounds();
    return CountCells(maxCells) <= maxCells;
}

// Where each record ended in indexedMap, in the order written.
inline std::vector<int32_t>& RecordEnds() {
    static std::vector<int32_t> ends;
    return ends;
}

inline void NoteRecordEnd(int32_t length) {
    RecordEnds().push_back(length);
}

struct BuildResult {
    std::vector<unsigned char> file; // outputLength + 12 bytes
    int32_t cells;
    int32_t records;
};

// Builds the loaded text (ScanNameAndBounds has run) with the given object search and checks what the
// engine itself promises: the layout of every record it reports, zero
// trailing bytes, and a report whose counts add up. Returns whether the
// reader must accept the file: it must unless the float bytes of some pair
// read "[END]" at a step before the record's real end, which a latitude of
// about 825 degrees does and no real coordinate can.
inline bool BuildAndCheck(ObjectSearch search, BuildResult& result) {
    const std::vector<unsigned char> text(mapText, mapText + mapTextLength);
    objectSearch = search;
    RecordEnds().clear();
    outputLengthHook = &NoteRecordEnd;
    report::ConversionReport report;
    report.Begin();
    BuildIndexedMap();
    report.Finish();
    outputLengthHook = nullptr;

    GRIDMINT_FUZZ_CHECK(outputLength >= 9 + kCellHeaderSize * cellHeaderCount);
    GRIDMINT_FUZZ_CHECK(int64_t{outputLength} + kTrailingBytes <= kIndexedMapSize);
    for (int32_t i = 0; i < kTrailingBytes; ++i) {
        GRIDMINT_FUZZ_CHECK(indexedMap[outputLength + i] == 0);
    }
    GRIDMINT_FUZZ_CHECK(static_cast<int32_t>(RecordEnds().size()) == recordCount);
    GRIDMINT_FUZZ_CHECK(report.recordsWritten() == recordCount);
    GRIDMINT_FUZZ_CHECK(report.objectsFound() ==
                        report.recordsWritten() + static_cast<int32_t>(report.leftOut().size()));
    for (const report::LeftOutObject& object : report.leftOut()) {
        GRIDMINT_FUZZ_CHECK(object.reason != report::LeftOutReason::kUnexplained);
    }

    // Each record starts behind the previous record or the cell header before it.
    bool readable = true;
    int32_t header = 0;
    int32_t previousEnd = 0;
    for (const int32_t end : RecordEnds()) {
        while (header + 1 < cellHeaderCount && cellHeaderOffsets[header + 1] < end) {
            ++header;
        }
        GRIDMINT_FUZZ_CHECK(cellHeaderCount > 0);
        const int32_t afterHeader = cellHeaderOffsets[header] + kCellHeaderSize;
        const int32_t start = previousEnd > afterHeader ? previousEnd : afterHeader;
        GRIDMINT_FUZZ_CHECK(std::memcmp(indexedMap + start, "[PO", 3) == 0);
        GRIDMINT_FUZZ_CHECK(std::memcmp(indexedMap + end - 5, "[END]", 5) == 0);
        int32_t open = start + 3;
        while (open < end && !(indexedMap[open] == '(' &&
                               (indexedMap[open - 1] == '=' || indexedMap[open - 1] == ','))) {
            ++open;
        }
        GRIDMINT_FUZZ_CHECK(open < end);
        const int32_t pairBytes = end - 5 - (open + 1);
        GRIDMINT_FUZZ_CHECK(pairBytes >= 8 && pairBytes % 8 == 0);
        for (int32_t step = open + 1; step < end - 5; step += 8) {
            if (std::memcmp(indexedMap + step, "[END]", 5) == 0) {
                readable = false;
            }
        }
        previousEnd = end;
    }

    result.file.assign(indexedMap, indexedMap + outputLength + kTrailingBytes);
    result.cells = cellHeaderCount;
    result.records = recordCount;

    // Put the text back for another build.
    if (!text.empty()) {
        std::memcpy(mapText, text.data(), text.size());
    }
    return readable;
}

// The reader must accept a readable file and count what the engine wrote.
inline void CheckReader(const BuildResult& built, bool readable) {
    const reader::ReadResult read = reader::ReadIndexedMap(built.file);
    if (!readable) {
        return;
    }
    if (!read.valid) {
        std::fprintf(stderr, "verify: offset %lld: %s\n", static_cast<long long>(read.fault.offset),
                     read.fault.message.c_str());
    }
    GRIDMINT_FUZZ_CHECK(read.valid);
    GRIDMINT_FUZZ_CHECK(read.summary.cells == built.cells);
    GRIDMINT_FUZZ_CHECK(read.summary.records == built.records);
    GRIDMINT_FUZZ_CHECK(read.summary.contentLength + kTrailingBytes ==
                        static_cast<int64_t>(built.file.size()));
}

} // namespace gridmint::fuzz
