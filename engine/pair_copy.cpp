// SPDX-License-Identifier: MIT
#include "engine/internal/pair_copy.h"

#include <algorithm>
#include <cstring>

namespace gridmint {

const unsigned char* GatherPairWindow(const ByteView& text, int64_t open, unsigned char* window) {
    std::memset(window, 0, 2 * ByteBlock::kSize);
    const int64_t at = open + 1;
    const int64_t from = std::max<int64_t>(at, 0);
    const int64_t to = std::min<int64_t>(at + 2 * ByteBlock::kSize, text.length);
    if (from < to) {
        std::memcpy(window + (from - at), text.bytes + from, static_cast<size_t>(to - from));
    }
    return window;
}

int64_t CopyPair(const ByteView& text, int64_t open, unsigned char* field) {
    // Every pair of a map is copied, so this is done on whole blocks rather
    // than by calls into the C library or byte by byte.
    const PairBlock block(PairBytes(text, open, field));
    block.low.StoreFirst(block.count, field);
    block.high.StoreFirst(block.count - ByteBlock::kSize, field + ByteBlock::kSize);
    return open + 1 + block.count;
}

} // namespace gridmint
