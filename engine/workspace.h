// SPDX-License-Identifier: MIT
// The conversion engine's process-wide workspace: fixed buffers and variables
// that are zero at program start, live for the whole run and are never
// allocated or freed. Every engine routine reads and writes them directly.
#pragma once

#include <cstdint>

namespace gridmint {

// Room for the loaded map text. A map file (after bare line feeds are widened
// to CR LF) must fit in it whole.
constexpr int32_t kMapTextSize = 17'000'000;
// Room for the content of an indexed map and the 12 zero bytes after it.
constexpr int32_t kIndexedMapSize = 17'092'488;
// One cut object at a time; any object that fits in mapText fits here, and
// the loader also stages a file here before it commits it to mapText.
constexpr int32_t kRecordBufferSize = kMapTextSize + 64;
// Every saved file ends with this many zero bytes behind its content.
constexpr int32_t kTrailingBytes = 12;
// A cell header's eight digits cannot name offsets from here on.
constexpr int32_t kHeaderOffsetLimit = 100'000'000;
constexpr int32_t kCellHeaderSize = 16;
constexpr int32_t kMaxCellHeaders = kIndexedMapSize / kCellHeaderSize;

// Buffers.
extern unsigned char mapText[kMapTextSize];
extern unsigned char indexedMap[kIndexedMapSize];
extern unsigned char recordBuffer[kRecordBufferSize];
// The record under construction; built apart from the text being scanned.
extern unsigned char encodedRecord[kIndexedMapSize];

// Text fields (a zero byte ends the text).
extern unsigned char mapName[64];
extern unsigned char pairText[32];
extern unsigned char latText[15];
extern unsigned char lonText[15];
extern unsigned char cellHeader[16];

// Single-precision values, degrees.
extern float latValue, lonValue;
extern float minLat, maxLat, minLon, maxLon;
extern float gridTop, gridLeft, gridBottom, gridRight;
extern float cellTop, cellLeft;

// Integers and flags (a flag counts as set only when it is exactly 1).
extern int32_t scanLimit;
extern int32_t outputLength;
extern int32_t boundsMode;
extern int32_t littleEndianHost;
// Whether the latitude bounds and the longitude bounds have taken in a pair
// yet; until then they read 0.0.
extern int32_t latitudeBoundsSet;
extern int32_t longitudeBoundsSet;

// State of the object search and cut (Part of the grid walk).
extern int32_t objectStart;
extern int32_t objectEnd;
extern int32_t objectLength;

// Bookkeeping that keeps the fixed buffers cheap and the output exact:
// how far the loaded text reaches (everything behind it is zero), how far any
// build has written into indexedMap, and where this build put its cell headers.
extern int32_t mapTextLength;
extern int32_t indexedMapHighWater;
extern int32_t cellHeaderOffsets[kMaxCellHeaders];
extern int32_t cellHeaderCount;
// How many bare line feeds the last load widened to CR LF.
extern int32_t widenedLineEnds;
// Records the current build has appended.
extern int32_t recordCount;

// Called with every new outputLength after a record is appended; the window
// shows it as its caption. Unset (nullptr) by default.
using OutputLengthHook = void (*)(int32_t outputLength);
extern OutputLengthHook outputLengthHook;

// Called after every cut with the object's start and end in mapText and
// whether a record was appended for it (a cut that gives no pair appends
// none). Lets a front say which objects went where; unset by default.
using CutHook = void (*)(int32_t start, int32_t end, bool recordWritten);
extern CutHook cutHook;

// Reads that fall before the first or behind the last byte of a buffer give 0.
inline unsigned char MapByte(int64_t position) {
    return (position >= 0 && position < kMapTextSize) ? mapText[position] : 0;
}

} // namespace gridmint
