// SPDX-License-Identifier: MIT
#include "engine/map_loading.h"

#include <cstring>

#include "engine/engine_errors.h"
#include "engine/line_ends.h"
#include "engine/parallel_work.h"
#include "engine/internal/workspace.h"
#include "platform/file_stream.h"

namespace gridmint {

namespace {

std::string TooLargeMessage(const std::string& name, int64_t size, bool widened) {
    return "Cannot load file " + name + ": " +
           (widened ? "with its line ends read as CR LF it holds " : "it holds ") +
           std::to_string(size) + " bytes, more than the " + std::to_string(kMapTextSize) + " bytes a map may have";
}

// Makes the `length` bytes now in `staged` (mapText itself, or a staging area)
// the loaded map, or refuses them and leaves the map loaded before.
void CommitText(unsigned char* staged, int32_t length, const std::string& name) {
    const auto bareLineFeeds = static_cast<int32_t>(CountBareLineFeeds(staged, length));
    const int64_t widenedLength = int64_t{length} + bareLineFeeds;
    if (widenedLength > kMapTextSize) {
        std::memset(staged, 0, static_cast<size_t>(length));
        throw EMapTooLargeError(TooLargeMessage(name, widenedLength, true));
    }
    if (staged == mapText) {
        if (bareLineFeeds > 0) {
            AdviseHugePagesFor(mapText, kMapTextSize, static_cast<size_t>(widenedLength));
            WidenInPlace(mapText, length, bareLineFeeds);
        }
    } else {
        AdviseHugePagesFor(mapText, kMapTextSize, static_cast<size_t>(widenedLength));
        MapPagesFor(mapText, static_cast<size_t>(widenedLength));
        if (bareLineFeeds == 0) {
            std::memcpy(mapText, staged, static_cast<size_t>(length));
        } else {
            CopyWidened(staged, length, mapText);
        }
        std::memset(staged, 0, static_cast<size_t>(length));
    }
    const auto newLength = static_cast<int32_t>(widenedLength);
    // Only bytes an earlier map can have touched need clearing; the rest of
    // mapText has stayed zero since program start.
    if (mapTextLength > newLength) {
        std::memset(mapText + newLength, 0, static_cast<size_t>(mapTextLength - newLength));
    }
    mapTextLength = newLength;
    widenedLineEnds = bareLineFeeds;
    // What a scan kept for the search was read from the text replaced now.
    fastSearchIndex.scanned.Drop();
}

// Reads the first `size` bytes of the file as two halves on two threads: the
// copying out of the page cache (and the clearing of fresh pages) is shared
// by two cores. Returns how many bytes arrived in one piece from the start.
int64_t ReadHalvesAtOnce(const TFileStream& stream, unsigned char* into, int64_t size) {
    const int64_t half = (size / 2) & ~int64_t{4095};
    int64_t firstGot = 0;
    int64_t secondGot = 0;
    RunBoth(
        [&] {
            MapPagesFor(into, static_cast<size_t>(half));
            firstGot = stream.ReadAt(into, half, 0);
        },
        [&] {
            MapPagesFor(into + half, static_cast<size_t>(size - half));
            secondGot = stream.ReadAt(into + half, size - half, half);
        });
    if (firstGot < half) {
        // The file shrank meanwhile: only its first part counts.
        std::memset(into + firstGot, 0, static_cast<size_t>(half - firstGot + secondGot));
        return firstGot;
    }
    return half + secondGot;
}

} // namespace

void LoadMapFile(const std::string& path) {
    TFileStream stream(path, fmOpenRead);
    stream.Seek(0, soBeginning);
    const int64_t fileSize = stream.Size();
    if (fileSize > kMapTextSize) {
        throw EMapTooLargeError(TooLargeMessage(path, fileSize, false));
    }
    // With no map loaded there is nothing to keep, so the file is read straight
    // into mapText. Otherwise it is staged in recordBuffer (free between
    // conversions) so that a file refused after reading leaves the loaded map
    // untouched.
    unsigned char* staged = mapTextLength == 0 ? mapText : recordBuffer;
    const size_t stagedSize = staged == mapText ? kMapTextSize : kRecordBufferSize;
    AdviseHugePagesFor(staged, stagedSize, static_cast<size_t>(fileSize));
    int64_t got = 0;
    try {
        if (fileSize >= parallelFromBytes) {
            got = ReadHalvesAtOnce(stream, staged, fileSize);
            stream.Seek(got, soBeginning);
        } else {
            MapPagesFor(staged, static_cast<size_t>(fileSize));
        }
        got += stream.Read(staged + got, kMapTextSize - got);
        unsigned char extra = 0;
        if (got == kMapTextSize && stream.Read(&extra, 1) == 1) {
            got = kMapTextSize + int64_t{1}; // the file grew since it was measured
        }
    } catch (...) {
        ZeroTouchedPages(staged, stagedSize);
        throw;
    }
    if (got > kMapTextSize) {
        std::memset(staged, 0, kMapTextSize);
        throw EMapTooLargeError(TooLargeMessage(path, got, false));
    }
    CommitText(staged, static_cast<int32_t>(got), path);
}

void LoadMapBytes(const void* bytes, int64_t size, const std::string& name) {
    if (size > kMapTextSize) {
        throw EMapTooLargeError(TooLargeMessage(name, size, false));
    }
    unsigned char* staged = mapTextLength == 0 ? mapText : recordBuffer;
    if (size > 0) { // an empty map may come as no pointer at all
        AdviseHugePagesFor(staged, staged == mapText ? kMapTextSize : kRecordBufferSize, static_cast<size_t>(size));
        MapPagesFor(staged, static_cast<size_t>(size));
        std::memcpy(staged, bytes, static_cast<size_t>(size));
    }
    CommitText(staged, static_cast<int32_t>(size), name);
}

std::vector<unsigned char> CopyOfLoadedMap() {
    return {mapText, mapText + mapTextLength};
}

} // namespace gridmint
