// SPDX-License-Identifier: MIT
#include "engine/pair_copy.h"

#include <cstring>

#include "engine/workspace.h"

namespace gridmint {

int64_t CopyPair(const ByteView& text, int64_t open, unsigned char* field) {
    std::memset(field, 0, 32);
    int64_t at = open + 1;
    if (at >= 0 && at + kPairTextLimit <= text.length) {
        const unsigned char* from = text.bytes + at;
        const auto* close = static_cast<const unsigned char*>(std::memchr(from, ')', kPairTextLimit));
        const int64_t count = close != nullptr ? close - from : kPairTextLimit;
        std::memcpy(field, from, static_cast<size_t>(count));
        return at + count;
    }
    // Near the ends of the text, byte by byte: reads outside it give zero.
    for (int32_t copied = 0; copied < kPairTextLimit; ++copied, ++at) {
        const unsigned char byte = text[at];
        if (byte == ')') {
            break;
        }
        field[copied] = byte;
    }
    return at;
}

int64_t StopOfPairCopy(const ByteView& text, int64_t open) {
    const int64_t at = open + 1;
    if (at >= 0 && at + kPairTextLimit <= text.length) {
        const auto* close = static_cast<const unsigned char*>(std::memchr(text.bytes + at, ')', kPairTextLimit));
        return close != nullptr ? close - text.bytes : at + kPairTextLimit;
    }
    unsigned char field[32];
    return CopyPair(text, open, field);
}

int64_t CopyPairFromMap(int64_t open) { return CopyPair(MapTextView(), open, pairText); }

} // namespace gridmint
