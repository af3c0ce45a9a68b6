// SPDX-License-Identifier: MIT
#include "engine/internal/workspace.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace gridmint {

// Zero-initialised static storage: the pages cost nothing until touched.
// Aligned to 2 MiB so that huge pages can cover them from their first byte.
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
// A huge page costs about what ten faults of 4 KiB pages do, so it pays for
// itself once a small part of it is used; it is taken from an eighth on, so
// that small maps stay small in memory.
constexpr uintptr_t kHugePageWorthFrom = kHugePage / 8;

uintptr_t RoundDown(uintptr_t at, uintptr_t unit) { return at & ~(unit - 1); }
uintptr_t RoundUp(uintptr_t at, uintptr_t unit) { return RoundDown(at + unit - 1, unit); }

// Touching a fresh 4 KiB page costs a fault, and on virtual machines a fault
// is dear: a 17 MB map would take thousands. Transparent huge pages make that
// a handful, but each is cleared whole when first touched, which a map of a
// few lines does not need. Only advice: where the system says no,
// everything works the same, a little slower.
void AdviseHugePages(uintptr_t first, uintptr_t last) {
    if (last > first) {
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
}

} // namespace

void AdviseHugePagesFor(unsigned char* buffer, size_t size, size_t bytes) {
    const auto start = reinterpret_cast<uintptr_t>(buffer);
    const uintptr_t used = start + std::min(bytes, size);
    uintptr_t last = RoundDown(used, kHugePage);
    if (used - last >= kHugePageWorthFrom) {
        last += kHugePage;
    }
    // Only huge pages wholly inside the buffer: the rest of one may hold
    // other variables, which would then take a huge page of their own.
    AdviseHugePages(RoundUp(start, kHugePage), std::min(last, RoundDown(start + size, kHugePage)));
}

void MapPagesFor(unsigned char* buffer, size_t bytes) {
    // One call maps them all, where a fault each would cost far more; where
    // the system cannot, they are faulted in as they are touched.
    const auto start = reinterpret_cast<uintptr_t>(buffer);
    const uintptr_t first = RoundDown(start, kPage);
    const uintptr_t last = RoundUp(start + bytes, kPage);
    if (last > first) {
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
    }
}

void ZeroTouchedPages(unsigned char* buffer, size_t length) {
    // The page map tells each page's state: present, or moved out to swap
    // (which a page never written is not). Where it cannot be read, the whole
    // buffer is cleared.
    const auto start = reinterpret_cast<uintptr_t>(buffer);
    const uintptr_t first = RoundDown(start, kPage);
    const uintptr_t last = RoundUp(start + length, kPage);
    std::vector<uint64_t> pages((last - first) / kPage);
    const size_t wanted = pages.size() * sizeof(uint64_t);
    const int map = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    const ssize_t got = map < 0 ? -1 : ::pread(map, pages.data(), wanted, static_cast<off_t>(first / kPage * 8));
    if (map >= 0) {
        ::close(map);
    }
    if (got != static_cast<ssize_t>(wanted)) {
        std::memset(buffer, 0, length);
        return;
    }
    constexpr uint64_t kPresentOrSwapped = uint64_t{3} << 62;
    for (size_t page = 0; page < pages.size();) {
        if ((pages[page] & kPresentOrSwapped) == 0) {
            ++page;
            continue;
        }
        const size_t runStart = page;
        while (page < pages.size() && (pages[page] & kPresentOrSwapped) != 0) {
            ++page;
        }
        const uintptr_t from = std::max(start, first + runStart * kPage);
        const uintptr_t to = std::min(start + length, first + page * kPage);
        std::memset(reinterpret_cast<void*>(from), 0, to - from);
    }
}

namespace {

// Beyond their first huge page the output and the record buffers are reached
// only by maps that large or by records that long, which are worth huge pages
// whenever they come; the first huge page is taken as a conversion needs it.
const bool hugePagesAdvised = [] {
    AdviseHugePagesFor(indexedMap + kHugePage, sizeof indexedMap - kHugePage, sizeof indexedMap);
    AdviseHugePagesFor(recordBuffer + kHugePage, sizeof recordBuffer - kHugePage, sizeof recordBuffer);
    AdviseHugePagesFor(encodedRecord + kHugePage, sizeof encodedRecord - kHugePage, sizeof encodedRecord);
    return true;
}();

} // namespace

void ResetWorkspace() {
    // Behind mapTextLength the text is zero, and indexedMap behind its high
    // water mark.
    std::memset(mapText, 0, static_cast<size_t>(mapTextLength));
    std::memset(indexedMap, 0, static_cast<size_t>(std::max(indexedMapHighWater, outputLength)));
    ZeroTouchedPages(recordBuffer, sizeof recordBuffer);
    ZeroTouchedPages(encodedRecord, sizeof encodedRecord);
    ZeroTouchedPages(reinterpret_cast<unsigned char*>(cellHeaderOffsets), sizeof cellHeaderOffsets);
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
