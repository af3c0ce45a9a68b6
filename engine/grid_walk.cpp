// SPDX-License-Identifier: MIT
#include "engine/grid_walk.h"

#include <algorithm>
#include <cstring>

#include "engine/coordinate_parser.h"
#include "engine/grid_step.h"
#include "engine/fast_object_search.h"
#include "engine/indexed_output.h"
#include "engine/object_patterns.h"
#include "engine/pair_copy.h"
#include "engine/record_encoding.h"
#include "engine/workspace.h"

namespace gridmint {

ObjectSearch objectSearch = ObjectSearch::kFast;

namespace {

// The first key opening in [p, p + 200], or -1.
int64_t FindCoordinateKey(int64_t p) {
    int64_t e = p;
    const int64_t last = p + kKeyWindow;
    while (e <= last && e < kMapTextSize) {
        const auto* found = static_cast<const unsigned char*>(
            std::memchr(mapText + e, '(', static_cast<size_t>(std::min<int64_t>(last, kMapTextSize - 1) - e + 1)));
        if (found == nullptr) {
            return -1;
        }
        e = found - mapText;
        if (KeyOpensAt(e)) {
            return e;
        }
        ++e;
    }
    return -1;
}

// The first q >= from where "END]" ends, or -1.
int64_t FindObjectEnd(int64_t from) {
    int64_t q = from < 0 ? 0 : from;
    while (q < mapTextLength) {
        const auto* found = static_cast<const unsigned char*>(
            std::memchr(mapText + q, ']', static_cast<size_t>(mapTextLength - q)));
        if (found == nullptr) {
            return -1;
        }
        q = found - mapText;
        if (ObjectClosesAt(q)) {
            return q;
        }
        ++q;
    }
    return -1;
}

} // namespace

bool LiesInCurrentCell(float latitude, float longitude) {
    return latitude < cellTop && static_cast<double>(cellTop) - kGridStep < latitude &&
           longitude > cellLeft && static_cast<double>(cellLeft) + kGridStep > longitude;
}

bool FindObjectInCell() {
    // Behind the loaded text everything is zero and cannot start an object.
    const int32_t limit = scanLimit < mapTextLength ? scanLimit : mapTextLength;
    int32_t p = 0;
    while (p < limit) {
        const auto* found =
            static_cast<const unsigned char*>(std::memchr(mapText + p, '[', limit - p));
        if (found == nullptr) {
            return false;
        }
        p = static_cast<int32_t>(found - mapText);
        if (ObjectOpensAt(p)) {
            const int64_t key = FindCoordinateKey(p);
            if (key >= 0) {
                const int64_t stop = CopyPairFromMap(key);
                ParseCoordinatePair();
                if (LiesInCurrentCell(latValue, lonValue)) {
                    const int64_t end = FindObjectEnd(stop);
                    // An object with no end behind its pair stays in the text.
                    if (end >= 0) {
                        objectStart = p;
                        objectEnd = static_cast<int32_t>(end);
                        return true;
                    }
                }
            }
        }
        ++p;
    }
    return false;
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

void WalkGrid() {
    const bool fast = objectSearch == ObjectSearch::kFast;
    if (fast) {
        PrepareFastObjectSearch();
    }
    int32_t row = 0;
    cellTop = gridTop;
    while (cellTop > gridBottom) {
        int32_t column = 0;
        cellLeft = gridLeft;
        while (cellLeft < gridRight) {
            std::memcpy(cellHeader, "[INDEX=00000000]", kCellHeaderSize);
            const int32_t headerOffset = outputLength;
            AppendOutput(cellHeader, kCellHeaderSize);
            cellHeaderOffsets[cellHeaderCount++] = headerOffset;
            while (fast ? FindObjectInCellFast(row, column) : FindObjectInCell()) {
                const int32_t recordsBefore = recordCount;
                if (fast && RecordEncodedAheadHolds()) {
                    // Its record is ready: only its text has to leave the map.
                    objectLength = objectEnd - objectStart + 1;
                    std::memset(mapText + objectStart, 0, static_cast<size_t>(objectLength));
                    AppendRecordEncodedAhead();
                } else {
                    CutObject(objectStart, objectEnd);
                    EncodeRecord();
                }
                if (cutHook != nullptr) {
                    cutHook(objectStart, objectEnd, recordCount != recordsBefore);
                }
                if (fast) {
                    NoteCutForFastSearch(objectStart, objectEnd);
                }
            }
            cellLeft = StepUp(cellLeft);
            ++column;
        }
        cellTop = StepDown(cellTop);
        ++row;
    }
}

} // namespace gridmint
