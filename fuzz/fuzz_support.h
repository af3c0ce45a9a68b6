// SPDX-License-Identifier: MIT
// What the conversion fuzz targets share: converting as a fresh program
// would, bounding the grid, and checking the result against the engine's own
// bookkeeping and the reader.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <span>
#include <vector>

#include "report/conversion_report.h"
#include "engine/engine.h"
#include "engine/map_survey.h"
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

// Rows times columns of the grid the walk will visit.
inline int64_t CountCells() {
    const GridLines grid = CurrentGridLines();
    return int64_t{grid.rows()} * grid.columns();
}

// Where each record starts and ends in the indexed map, in the order
// written, as the build announced them.
class RecordEnds : public BuildListener {
public:
    std::vector<int32_t> starts;
    std::vector<int32_t> ends;
    void OnObject(const ObjectOutcome& outcome) override {
        if (outcome.written) {
            starts.push_back(outcome.recordOffset);
            ends.push_back(outcome.recordOffset + outcome.recordLength);
        }
    }
    LeftOutDetail LeftOutWanted() const override { return LeftOutDetail::kNothing; }
};

struct BuildResult {
    std::vector<unsigned char> loaded; // the text as loaded, line ends widened
    std::vector<unsigned char> file;   // the indexed map, its 12 trailing bytes included
    int32_t cells = 0;
    int32_t records = 0;
    // Whether the reader must accept the file: it must unless the float bytes
    // of some pair read "[END]" at a step before the record's real end, which
    // a latitude of about 825 degrees does and no real coordinate can.
    bool readable = true;
};

// One conversion, from a file or from bytes, with the options given.
using Conversion = std::function<ConversionSummary(const ConversionOptions&)>;

// Converts with the given object search, as a fresh program would or (with
// `fresh` false) right after the conversion before, as the window converts
// again, and checks what the engine itself promises: the layout of every record it reports, zero
// trailing bytes, and a report whose counts add up. Returns false, with
// nothing built, when the grid has more than `maxCells` cells: far-apart
// coordinates make grids of millions of cells, whose refusal is tested
// elsewhere, and the plain search passes over the text once per cell.
inline bool ConvertAndCheck(const Conversion& convert, ObjectSearch search, bool fresh, int64_t maxCells,
                            BuildResult& result) {
    RecordEnds recordEnds;
    report::ConversionReport report;
    ConversionOptions options;
    options.search = search;
    options.asFreshProgram = fresh;
    options.listeners = {&report, &recordEnds};
    options.beforeBuild = [&](const ScannedMap& scanned) {
        result.loaded.assign(scanned.text.bytes, scanned.text.bytes + scanned.text.length);
        return CountCells() <= maxCells;
    };
    const ConversionSummary summary = convert(options);
    if (!summary.built) {
        return false;
    }
    report.Finish();

    const ByteView file = summary.output;
    const int64_t content = file.length - kTrailingBytes;
    GRIDMINT_FUZZ_CHECK(content >= 9 + int64_t{kCellHeaderSize} * summary.cells);
    GRIDMINT_FUZZ_CHECK(file.length <= kIndexedMapSize);
    for (int32_t i = 0; i < kTrailingBytes; ++i) {
        GRIDMINT_FUZZ_CHECK(file[content + i] == 0);
    }
    GRIDMINT_FUZZ_CHECK(recordEnds.ends.empty() || recordEnds.ends.back() <= content);
    GRIDMINT_FUZZ_CHECK(static_cast<int32_t>(recordEnds.ends.size()) == summary.records);
    GRIDMINT_FUZZ_CHECK(report.recordsWritten() == summary.records);
    GRIDMINT_FUZZ_CHECK(static_cast<int32_t>(summary.cellHeaderOffsets.size()) == summary.cells);
    // Every "[PO" of the loaded text ends in exactly one outcome.
    int32_t openings = 0;
    const ByteView loaded{result.loaded.data(), static_cast<int64_t>(result.loaded.size())};
    ForEachByte(loaded, 0, loaded.length, '[', [&](int64_t p) { openings += ObjectOpensAt(loaded, p) ? 1 : 0; });
    GRIDMINT_FUZZ_CHECK(report.objectsFound() == openings);
    int32_t listed = 0;
    for (const report::LeftOutObject& object : report.leftOut()) {
        GRIDMINT_FUZZ_CHECK(object.reason != report::LeftOutReason::kUnexplained);
        listed += object.count;
    }
    GRIDMINT_FUZZ_CHECK(report.objectsFound() == report.recordsWritten() + listed);

    // Each record starts behind the previous record or the cell header before it.
    const std::span<const int32_t> headers = summary.cellHeaderOffsets;
    const int32_t cells = summary.cells;
    const unsigned char* const bytes = file.bytes;
    int32_t header = 0;
    int32_t previousEnd = 0;
    for (size_t record = 0; record < recordEnds.ends.size(); ++record) {
        const int32_t end = recordEnds.ends[record];
        while (header + 1 < cells && headers[header + 1] < end) {
            ++header;
        }
        GRIDMINT_FUZZ_CHECK(cells > 0);
        const int32_t afterHeader = headers[header] + kCellHeaderSize;
        const int32_t start = previousEnd > afterHeader ? previousEnd : afterHeader;
        GRIDMINT_FUZZ_CHECK(recordEnds.starts[record] == start);
        GRIDMINT_FUZZ_CHECK(std::memcmp(bytes + start, "[PO", 3) == 0);
        GRIDMINT_FUZZ_CHECK(std::memcmp(bytes + end - 5, "[END]", 5) == 0);
        int32_t open = start + 3;
        while (open < end && !(bytes[open] == '(' && (bytes[open - 1] == '=' || bytes[open - 1] == ','))) {
            ++open;
        }
        GRIDMINT_FUZZ_CHECK(open < end);
        const int32_t pairBytes = end - 5 - (open + 1);
        GRIDMINT_FUZZ_CHECK(pairBytes >= 8 && pairBytes % 8 == 0);
        for (int32_t step = open + 1; step < end - 5; step += 8) {
            if (std::memcmp(bytes + step, "[END]", 5) == 0) {
                result.readable = false;
            }
        }
        previousEnd = end;
    }

    result.file.assign(bytes, bytes + file.length);
    result.cells = summary.cells;
    result.records = summary.records;
    return true;
}

// The reader must accept a readable file and count what the engine wrote.
inline void CheckReader(const BuildResult& built) {
    const reader::ReadResult read = reader::ReadIndexedMap(built.file);
    if (!built.readable) {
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
