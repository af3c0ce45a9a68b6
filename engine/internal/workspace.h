// SPDX-License-Identifier: MIT
// The conversion engine's process-wide workspace: every buffer and variable
// that outlives a single routine, zero at program start, living for the whole
// run. Every engine routine reads and writes them directly. Nothing
// process-wide is declared anywhere else; ResetWorkspace puts all of it back
// as a freshly started program holds it. Only the engine (and the engine's
// own tests) includes this header: the programs built on the engine go
// through the door of engine/conversion.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/build_outcomes.h"
#include "engine/byte_view.h"
#include "engine/conversion.h"
#include "engine/engine_limits.h"
#include "engine/internal/fast_search_index.h"
#include "engine/internal/outcome_announcer.h"

namespace gridmint {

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
extern int32_t outputLength;
extern int32_t littleEndianHost;
// Whether the latitude bounds and the longitude bounds have taken in a pair
// yet; until then they read 0.0.
extern int32_t latitudeBoundsSet;
extern int32_t longitudeBoundsSet;

// The object found last by the search, and the '(' of the key that placed it.
extern int32_t objectStart;
extern int32_t objectEnd;
extern int32_t objectKey;
extern int32_t objectLength;
// Where the next byte of the record under construction goes.
extern int32_t recordWritePos;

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

// Which object search the walk runs (see ObjectSearch).
extern ObjectSearch objectSearch;
// From how many bytes on work is shared by two threads (kParallelFromBytes
// unless a conversion's options or a test move it).
extern int32_t parallelFromBytes;

// The fast object search's index of the loaded text, and what its last walk
// went through.
extern FastSearchIndex fastSearchIndex;
extern FastSearchStatistics fastSearchStatistics;
// The plain search's reading of every object's first pair in the loaded text,
// in text order, kept only while a listener wants left-out objects.
struct LoadedObjectReading {
    int32_t position;
    FirstPairReading pair;
};
extern std::vector<LoadedObjectReading> plainSearchReadings;

// Who listens to the outcomes of a build, and what the current build owes them.
extern std::vector<BuildListener*> buildListeners;
extern std::vector<BuildListener*> leftOutListeners; // those of them that hear of objects left out
extern bool leftOutWanted;
extern bool leftOutDetailsWanted;
extern bool lineNumbersWanted;
// The loaded text's line feeds, one bit per byte in words of 64, and how many
// stand before each word: a line number is two look-ups and one bit count (a
// report can ask for one per object of the map).
struct LineFeedIndex {
    LargeVector<uint64_t> words;
    LargeVector<int32_t> before;
    // The lines last looked up: outcomes come in runs on one line (a label's
    // "[PO") and name the same cut's start again and again.
    int64_t spanFrom = 0; // every position in [spanFrom, spanTo) lies on spanLine
    int64_t spanTo = 0;
    int32_t spanLine = 0;
    int64_t cutStart = -1;
    int32_t cutLine = 0;
};
extern LineFeedIndex lineFeedIndex;
extern unsigned char cutHeader[40];   // the header of the object being cut
extern int32_t cutHeaderLength;

// Before the first `bytes` bytes of a fixed buffer of `size` bytes are
// written: transparent huge pages for the part of them that fills huge pages
// well (the rest, and small maps, keep pages of 4 KiB, each touched page
// costing a fault).
void AdviseHugePagesFor(unsigned char* buffer, size_t size, size_t bytes);
// Maps the pages of the first `bytes` bytes of a buffer at once, cheaper than
// a fault for each; for bytes about to be written whole.
void MapPagesFor(unsigned char* buffer, size_t bytes);

// Makes a buffer zero again where anything wrote into it: only pages mapped
// (or moved out to swap) can hold anything else. Pages left mapped are ready
// for the next conversion without a fault, and pages never touched stay so.
void ZeroTouchedPages(unsigned char* buffer, size_t length);

// Everything above as at program start: buffers zero, values 0, no listener,
// the fast search, the usual thread threshold.
void ResetWorkspace();

// The loaded text as a view: reads behind mapTextLength give zero, as the
// buffer holds there.
inline ByteView MapTextView() { return ByteView{mapText, mapTextLength}; }

// Reads that fall before the first or behind the last byte of mapText give 0.
inline unsigned char MapByte(int64_t position) {
    return (position >= 0 && position < kMapTextSize) ? mapText[position] : 0;
}

} // namespace gridmint
