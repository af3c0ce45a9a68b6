// SPDX-License-Identifier: MIT
#include "engine/pair_copy.h"

#include <cstring>

namespace gridmint {

int64_t CopyPair(const ByteView& text, int64_t open, unsigned char* field) {
    int64_t at = open + 1;
    // Every pair of a map is copied, so the common case is done on whole
    // blocks rather than by three calls into the C library.
    if (PairBlockFits(text, open)) {
        const PairBlock block(text.bytes + at);
        block.low.StoreFirst(block.count, field);
        block.high.StoreFirst(block.count - ByteBlock::kSize, field + ByteBlock::kSize);
        return at + block.count;
    }
    std::memset(field, 0, 32);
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

int64_t StopOfPairCopyNearTheEnds(const ByteView& text, int64_t open) {
    const int64_t at = open + 1;
    if (at >= 0 && at + kPairTextLimit <= text.length) {
        const auto* close = static_cast<const unsigned char*>(std::memchr(text.bytes + at, ')', kPairTextLimit));
        return close != nullptr ? close - text.bytes : at + kPairTextLimit;
    }
    unsigned char field[32];
    return CopyPair(text, open, field);
}

} // namespace gridmint
