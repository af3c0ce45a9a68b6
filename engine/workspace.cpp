// SPDX-License-Identifier: MIT
#include "engine/workspace.h"
#include "engine/parallel_work.h"

#include <cstdint>
#include <sys/mman.h>

namespace gridmint {

// Zero-initialised static storage: the pages cost nothing until touched.
// Aligned to 2 MiB so that huge pages cover them from their first byte.
alignas(1 << 21) unsigned char mapText[kMapTextSize];
alignas(1 << 21) unsigned char indexedMap[kIndexedMapSize];
alignas(1 << 21) unsigned char recordBuffer[kRecordBufferSize];
alignas(1 << 21) unsigned char encodedRecord[kIndexedMapSize];

unsigned char mapName[64];
unsigned char pairText[32];
unsigned char latText[15];
unsigned char lonText[15];
unsigned char cellHeader[16];

float latValue, lonValue;
float minLat, maxLat, minLon, maxLon;
float gridTop, gridLeft, gridBottom, gridRight;
float cellTop, cellLeft;

int32_t scanLimit;
int32_t outputLength;
int32_t boundsMode;
int32_t littleEndianHost;
int32_t latitudeBoundsSet;
int32_t longitudeBoundsSet;

int32_t objectStart;
int32_t objectEnd;
int32_t objectLength;

int32_t mapTextLength;
int32_t indexedMapHighWater;
int32_t cellHeaderOffsets[kMaxCellHeaders];
int32_t cellHeaderCount;
int32_t widenedLineEnds;
int32_t recordCount;

namespace {

// Touching a fresh 4 KiB page costs a fault, and on virtual machines a fault
// is dear: a 17 MB map would take thousands. Transparent huge pages for the
// big buffers make that a handful. Only advice: where the system says no,
// everything works the same, a little slower.
void AdviseHugePages(void* start, size_t length) {
    constexpr uintptr_t kHuge = uintptr_t{2} << 20;
    const auto first = (reinterpret_cast<uintptr_t>(start) + kHuge - 1) & ~(kHuge - 1);
    const auto last = (reinterpret_cast<uintptr_t>(start) + length) & ~(kHuge - 1);
    if (last > first) {
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
}

const bool hugePagesAdvised = [] {
    AdviseHugePages(mapText, sizeof mapText);
    AdviseHugePages(indexedMap, sizeof indexedMap);
    AdviseHugePages(recordBuffer, sizeof recordBuffer);
    AdviseHugePages(encodedRecord, sizeof encodedRecord);
    return true;
}();

} // namespace

int32_t parallelFromBytes = 1 << 18;

OutputLengthHook outputLengthHook;
CutHook cutHook;

} // namespace gridmint
