// SPDX-License-Identifier: MIT
#include "engine/map_loading.h"

#include <cstring>

#include "engine/engine_errors.h"
#include "engine/workspace.h"
#include "platform/file_stream.h"

namespace gridmint {

namespace {

std::string TooLargeMessage(const std::string& path, int64_t size, bool widened) {
    return "Cannot load file " + path + ": " +
           (widened ? "with its line ends read as CR LF it holds " : "it holds ") +
           std::to_string(size) + " bytes, more than the 17000000 bytes a map may have";
}

int32_t CountBareLineFeeds(const unsigned char* text, int32_t length) {
    int32_t count = 0;
    const unsigned char* at = text;
    const unsigned char* end = text + length;
    while ((at = static_cast<const unsigned char*>(std::memchr(at, '\n', end - at))) != nullptr) {
        if (at == text || at[-1] != '\r') {
            ++count;
        }
        ++at;
    }
    return count;
}

// Copies `length` bytes of `from` into `to`, putting a CR before every bare LF.
void CopyWidened(const unsigned char* from, int32_t length, unsigned char* to) {
    const unsigned char* at = from;
    const unsigned char* end = from + length;
    while (at < end) {
        const auto* lf = static_cast<const unsigned char*>(std::memchr(at, '\n', end - at));
        const unsigned char* stop = lf ? lf : end;
        std::memcpy(to, at, stop - at);
        to += stop - at;
        if (!lf) {
            break;
        }
        if (lf == from || lf[-1] != '\r') {
            *to++ = '\r';
        }
        *to++ = '\n';
        at = lf + 1;
    }
}

} // namespace

void LoadMapFile(const std::string& path) {
    TFileStream stream(path, fmOpenRead);
    stream.Seek(0, soBeginning);
    const int64_t fileSize = stream.Size();
    if (fileSize > kMapTextSize) {
        throw EMapTooLarge(TooLargeMessage(path, fileSize, false));
    }
    // The file is staged in recordBuffer (free between conversions) so that a
    // file refused after reading leaves the loaded map untouched. One byte more
    // than the limit is asked for, to notice a file that grew since the stat.
    int64_t got = 0;
    try {
        got = stream.Read(recordBuffer, int64_t{kMapTextSize} + 1);
    } catch (...) {
        std::memset(recordBuffer, 0, kRecordBufferSize);
        throw;
    }
    const auto length = static_cast<int32_t>(got);
    if (got > kMapTextSize) {
        std::memset(recordBuffer, 0, static_cast<size_t>(got));
        throw EMapTooLarge(TooLargeMessage(path, got, false));
    }
    const int32_t bareLineFeeds = CountBareLineFeeds(recordBuffer, length);
    const int64_t widenedLength = int64_t{length} + bareLineFeeds;
    if (widenedLength > kMapTextSize) {
        std::memset(recordBuffer, 0, static_cast<size_t>(length));
        throw EMapTooLarge(TooLargeMessage(path, widenedLength, true));
    }

    if (bareLineFeeds == 0) {
        std::memcpy(mapText, recordBuffer, static_cast<size_t>(length));
    } else {
        CopyWidened(recordBuffer, length, mapText);
    }
    std::memset(recordBuffer, 0, static_cast<size_t>(length));
    const auto newLength = static_cast<int32_t>(widenedLength);
    // Only bytes an earlier map (or the cuts of a conversion) can have touched
    // need clearing; the rest of mapText has stayed zero since program start.
    if (mapTextLength > newLength) {
        std::memset(mapText + newLength, 0, static_cast<size_t>(mapTextLength - newLength));
    }
    mapTextLength = newLength;
    widenedLineEnds = bareLineFeeds;
    scanLimit = kMapTextSize;
}

} // namespace gridmint
