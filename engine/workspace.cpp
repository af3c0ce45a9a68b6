// SPDX-License-Identifier: MIT
#include "engine/workspace.h"

#include <cstdint>
#include <cstring>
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

int32_t outputLength;
int32_t littleEndianHost;
int32_t latitudeBoundsSet;
int32_t longitudeBoundsSet;

int32_t objectStart;
int32_t objectEnd;
int32_t objectKey;
int32_t objectLength;
int32_t recordWritePos;

int32_t mapTextLength;
int32_t indexedMapHighWater;
int32_t cellHeaderOffsets[kMaxCellHeaders];
int32_t cellHeaderCount;
int32_t widenedLineEnds;
int32_t recordCount;

ObjectSearch objectSearch = ObjectSearch::kFast;
int32_t parallelFromBytes = kParallelFromBytes;

FastSearchIndex fastSearchIndex;
FastSearchStatistics fastSearchStatistics;
std::vector<LoadedObjectReading> plainSearchReadings;

std::vector<BuildListener*> buildListeners;
std::vector<BuildListener*> leftOutListeners;
bool leftOutWanted;
bool leftOutDetailsWanted;
bool lineNumbersWanted;
LineFeedIndex lineFeedIndex;
unsigned char cutHeader[40];
int32_t cutHeaderLength;

namespace {

constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
constexpr uintptr_t kPage = 4096;

// Touching a fresh 4 KiB page costs a fault, and on virtual machines a fault
// is dear: a 17 MB map would take thousands. Transparent huge pages for the
// big buffers make that a handful. Only advice: where the system says no,
// everything works the same, a little slower.
void AdviseHugePages(void* start, size_t length) {
    const auto first = (reinterpret_cast<uintptr_t>(start) + kHugePage - 1) & ~(kHugePage - 1);
    const auto last = (reinterpret_cast<uintptr_t>(start) + length) & ~(kHugePage - 1);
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

// Makes a whole buffer zero again. The buffers are private anonymous memory,
// so the system can simply drop their pages (they come back zero when
// touched), which costs nothing for pages never touched; whatever it cannot
// drop is cleared by hand.
void ZeroBuffer(unsigned char* buffer, size_t length) {
    const auto start = reinterpret_cast<uintptr_t>(buffer);
    const uintptr_t first = (start + kPage - 1) & ~(kPage - 1);
    const uintptr_t last = (start + length) & ~(kPage - 1);
    if (last > first && ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) == 0) {
        std::memset(buffer, 0, first - start);
        std::memset(reinterpret_cast<void*>(last), 0, start + length - last);
        AdviseHugePages(buffer, length);
        return;
    }
    std::memset(buffer, 0, length);
}

} // namespace

void ResetWorkspace() {
    ZeroBuffer(mapText, sizeof mapText);
    ZeroBuffer(indexedMap, sizeof indexedMap);
    ZeroBuffer(recordBuffer, sizeof recordBuffer);
    ZeroBuffer(encodedRecord, sizeof encodedRecord);
    std::memset(mapName, 0, sizeof mapName);
    std::memset(pairText, 0, sizeof pairText);
    std::memset(latText, 0, sizeof latText);
    std::memset(lonText, 0, sizeof lonText);
    std::memset(cellHeader, 0, sizeof cellHeader);
    latValue = lonValue = 0.0f;
    minLat = maxLat = minLon = maxLon = 0.0f;
    gridTop = gridLeft = gridBottom = gridRight = 0.0f;
    cellTop = cellLeft = 0.0f;
    outputLength = littleEndianHost = 0;
    latitudeBoundsSet = longitudeBoundsSet = 0;
    objectStart = objectEnd = objectKey = objectLength = recordWritePos = 0;
    mapTextLength = indexedMapHighWater = cellHeaderCount = widenedLineEnds = recordCount = 0;
    std::memset(cellHeaderOffsets, 0, sizeof cellHeaderOffsets);
    objectSearch = ObjectSearch::kFast;
    parallelFromBytes = kParallelFromBytes;
    fastSearchIndex.Release();
    fastSearchStatistics = {};
    std::vector<LoadedObjectReading>().swap(plainSearchReadings);
    buildListeners.clear();
    leftOutListeners.clear();
    leftOutWanted = leftOutDetailsWanted = lineNumbersWanted = false;
    lineFeedIndex = LineFeedIndex{};
    std::memset(cutHeader, 0, sizeof cutHeader);
    cutHeaderLength = 0;
}

} // namespace gridmint
