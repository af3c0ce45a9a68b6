// SPDX-License-Identifier: MIT
#include "engine/grid_walk.h"

#include <algorithm>
#include <cstring>

#include "engine/coordinate_parser.h"
#include "engine/grid_step.h"
#include "engine/indexed_output.h"
#include "engine/pair_copy.h"
#include "engine/record_encoding.h"
#include "engine/workspace.h"

namespace gridmint {

ObjectSearch objectSearch = ObjectSearch::kPlain;

namespace {

constexpr int32_t kKeyWindow = 200;

// The '(' of a key such as "Data0=(": only the bytes at distances 0, 1, 3
// and 6 back are tested, so any single character may stand for the digit.
bool KeyOpensAt(int64_t e) {
    return MapByte(e) == '(' && MapByte(e - 1) == '=' && MapByte(e - 3) == 'a' &&
           MapByte(e - 6) == 'D';
}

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
        if (MapByte(q - 1) == 'D' && MapByte(q - 2) == 'N' && MapByte(q - 3) == 'E') {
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
        if (MapByte(int64_t{p} + 1) == 'P' && MapByte(int64_t{p} + 2) == 'O') {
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
    for (int32_t i = 0; i < kRecordBufferSize && recordBuffer[i] != 0; ++i) {
        recordBuffer[i] = 0;
    }
    objectLength = end - start + 1;
    std::memcpy(recordBuffer, mapText + start, static_cast<size_t>(objectLength));
    std::memset(mapText + start, 0, static_cast<size_t>(objectLength));
}

void WalkGrid() {
    cellTop = gridTop;
    while (cellTop > gridBottom) {
        cellLeft = gridLeft;
        while (cellLeft < gridRight) {
            std::memcpy(cellHeader, "[INDEX=00000000]", kCellHeaderSize);
            const int32_t headerOffset = outputLength;
            AppendOutput(cellHeader, kCellHeaderSize);
            cellHeaderOffsets[cellHeaderCount++] = headerOffset;
            while (FindObjectInCell()) {
                const int32_t recordsBefore = recordCount;
                CutObject(objectStart, objectEnd);
                EncodeRecord();
                if (cutHook != nullptr) {
                    cutHook(objectStart, objectEnd, recordCount != recordsBefore);
                }
            }
            cellLeft = StepUp(cellLeft);
        }
        cellTop = StepDown(cellTop);
    }
}

} // namespace gridmint
