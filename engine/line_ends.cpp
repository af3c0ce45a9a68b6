// SPDX-License-Identifier: MIT
#include "engine/line_ends.h"

#include <cstring>

namespace gridmint {

namespace {

bool Bare(const unsigned char* text, const unsigned char* lf, unsigned char before) {
    return (lf == text ? before : lf[-1]) != '\r';
}

} // namespace

int64_t CountBareLineFeeds(const unsigned char* text, int64_t length, unsigned char before) {
    int64_t count = 0;
    const unsigned char* at = text;
    const unsigned char* end = text + length;
    while ((at = static_cast<const unsigned char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)))) != nullptr) {
        if (Bare(text, at, before)) {
            ++count;
        }
        ++at;
    }
    return count;
}

int64_t CopyWidened(const unsigned char* from, int64_t length, unsigned char* to, unsigned char before,
                    int64_t* lineFeeds) {
    unsigned char* const start = to;
    int64_t met = 0;
    const unsigned char* at = from;
    const unsigned char* end = from + length;
    while (at < end) {
        const auto* lf = static_cast<const unsigned char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
        const unsigned char* stop = lf ? lf : end;
        std::memcpy(to, at, static_cast<size_t>(stop - at));
        to += stop - at;
        if (!lf) {
            break;
        }
        if (Bare(from, lf, before)) {
            *to++ = '\r';
        }
        *to++ = '\n';
        ++met;
        at = lf + 1;
    }
    if (lineFeeds != nullptr) {
        *lineFeeds += met;
    }
    return to - start;
}

// Widens the first `length` bytes of `text` in place, working from the back so
// that every byte is read before it is overwritten.
void WidenInPlace(unsigned char* text, int64_t length, int64_t bareLineFeeds) {
    int64_t read = length;           // bytes [0, read) still to move
    int64_t write = length + bareLineFeeds;
    while (read > 0 && write > read) {
        const auto* lf = static_cast<const unsigned char*>(memrchr(text, '\n', static_cast<size_t>(read)));
        const int64_t segment = lf ? read - (lf - text + 1) : read;
        std::memmove(text + write - segment, text + read - segment, static_cast<size_t>(segment));
        write -= segment;
        read -= segment;
        if (lf == nullptr) {
            break;
        }
        const int64_t at = lf - text;
        const bool bare = at == 0 || text[at - 1] != '\r';
        text[--write] = '\n';
        --read;
        if (bare) {
            text[--write] = '\r';
        }
    }
}

} // namespace gridmint
