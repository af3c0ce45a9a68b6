// SPDX-License-Identifier: MIT
#include "engine/line_ends.h"

#include <bit>
#include <cstring>

#include "engine/internal/byte_block.h"

namespace gridmint {

namespace {

// The first bare line feed in [at, end), or end; `before` is the byte in
// front of `at`. Adds the line feeds passed over (the bare one not included)
// to `lineFeeds`. Maps have a line end every few dozen bytes and almost never
// a bare one, so the search takes sixteen bytes at a time rather than one
// call per line.
const unsigned char* FindBareLineFeed(const unsigned char* at, const unsigned char* end, unsigned char before,
                                      int64_t& lineFeeds) {
    if (at < end) {
        if (*at == '\n') {
            if (before != '\r') {
                return at;
            }
            ++lineFeeds;
        }
        ++at;
    }
    // From here on at[-1] lies in the text.
    for (; at + ByteBlock::kSize <= end; at += ByteBlock::kSize) {
        const uint32_t feeds = ByteBlock(at).Equal('\n');
        if (feeds == 0) {
            continue;
        }
        const uint32_t returns = ByteBlock(at - 1).Equal('\r');
        const uint32_t bare = feeds & ~returns;
        if (bare != 0) {
            const int k = std::countr_zero(bare);
            lineFeeds += CountBits(feeds & ((1u << k) - 1));
            return at + k;
        }
        lineFeeds += CountBits(feeds);
    }
    for (; at < end; ++at) {
        if (*at == '\n') {
            if (at[-1] != '\r') {
                return at;
            }
            ++lineFeeds;
        }
    }
    return end;
}

} // namespace

int64_t CountBareLineFeeds(const unsigned char* text, int64_t length, unsigned char before, int64_t* lineFeeds) {
    int64_t count = 0;
    int64_t passed = 0;
    const unsigned char* end = text + length;
    for (const unsigned char* at = FindBareLineFeed(text, end, before, passed); at < end;
         at = FindBareLineFeed(at + 1, end, '\n', passed)) {
        ++count;
    }
    if (lineFeeds != nullptr) {
        *lineFeeds += passed + count;
    }
    return count;
}

int64_t CopyWidened(const unsigned char* from, int64_t length, unsigned char* to, unsigned char before,
                    int64_t* lineFeeds) {
    unsigned char* const start = to;
    int64_t met = 0;
    const unsigned char* at = from;
    const unsigned char* end = from + length;
    unsigned char previous = before;
    while (at < end) {
        const unsigned char* bare = FindBareLineFeed(at, end, previous, met);
        std::memcpy(to, at, static_cast<size_t>(bare - at));
        to += bare - at;
        if (bare == end) {
            break;
        }
        *to++ = '\r';
        *to++ = '\n';
        ++met;
        previous = '\n';
        at = bare + 1;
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
