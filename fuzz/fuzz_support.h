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
#include "engine/grid_geometry.h"
#include "engine/object_patterns.h"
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

// The workspace as a fresh program holds it after loading `bytes` through the
// engine's own loader.
inline void LoadBytes(const uint8_t* bytes, size_t size) {
    ResetWorkspace();
    LoadMapBytes(bytes, static_cast<int64_t>(size), "fuzz input");
}

// Rows times columns of the grid the walk will visit.
inline int64_t CountCells() {
    const GridLines grid = CurrentGridLines();
    return int64_t{grid.rows()} * grid.columns();
}

// Scans the loaded bytes (name, bounds, grid) and says whether the grid is
// small enough to walk here: far-apart coordinates make grids of millions of
// cells, whose refusal is tested elsewhere.
inline bool ScanAndKeepGridSmall(int64_t maxCells) {
    ScanNameAndBounds();
    return CountCells() <= maxCells;
}

// Where each record ended in indexedMap, in the order written, as the
// build announced them.
class RecordEnds : public BuildListener {
public:
    std::vector<int32_t> ends;
    void OnObject(const ObjectOutcome& outcome) override {
        if (outcome.written) {
            GRIDMINT_FUZZ_CHECK(outcome.recordOffset + outcome.recordLength == outputLength);
            ends.push_back(outcome.recordOffset + outcome.recordLength);
        }
    }
    LeftOutDetail LeftOutWanted() const override { return LeftOutDetail::kNothing; }
};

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
    RecordEnds recordEnds;
    report::ConversionReport report;
    report.Begin();
    {
        BuildSubscription subscription(recordEnds);
        BuildIndexedMap();
    }
    report.Finish();

    GRIDMINT_FUZZ_CHECK(outputLength >= 9 + kCellHeaderSize * cellHeaderCount);
    GRIDMINT_FUZZ_CHECK(int64_t{outputLength} + kTrailingBytes <= kIndexedMapSize);
    for (int32_t i = 0; i < kTrailingBytes; ++i) {
        GRIDMINT_FUZZ_CHECK(indexedMap[outputLength + i] == 0);
    }
    GRIDMINT_FUZZ_CHECK(static_cast<int32_t>(recordEnds.ends.size()) == recordCount);
    GRIDMINT_FUZZ_CHECK(report.recordsWritten() == recordCount);
    // Every "[PO" of the loaded text ends in exactly one outcome.
    int32_t openings = 0;
    const ByteView loaded{text.data(), static_cast<int64_t>(text.size())};
    ForEachByte(loaded, 0, loaded.length, '[', [&](int64_t p) { openings += ObjectOpensAt(loaded, p) ? 1 : 0; });
    GRIDMINT_FUZZ_CHECK(report.objectsFound() == openings);
    int32_t listed = 0;
    for (const report::LeftOutObject& object : report.leftOut()) {
        GRIDMINT_FUZZ_CHECK(object.reason != report::LeftOutReason::kUnexplained);
        listed += object.count;
    }
    GRIDMINT_FUZZ_CHECK(report.objectsFound() == report.recordsWritten() + listed);

    // Each record starts behind the previous record or the cell header before it.
    bool readable = true;
    int32_t header = 0;
    int32_t previousEnd = 0;
    for (const int32_t end : recordEnds.ends) {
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
