// SPDX-License-Identifier: MIT
#pragma once

#include <bit>
#include <cstdint>

#include "engine/internal/byte_block.h"
#include "engine/byte_view.h"

namespace gridmint {

// Longest pair text copied behind a '('.
constexpr int32_t kPairTextLimit = 31;

// The 32 bytes behind a '(', how many of them a copy of the pair takes (up
// to the first ')' among the first 31, else 31), and how long the zero-ended
// text of that copy is. Mostly the copy's text ends where the copy does; a
// zero byte before the ')' ends the text only, and only then is the ')'
// sought on its own. All 32 bytes must be readable.
struct PairBlock {
    ByteBlock low;
    ByteBlock high;
    int32_t count;
    int32_t textLength;

    explicit PairBlock(const unsigned char* from) : low(from), high(from + ByteBlock::kSize) {
        const uint32_t ends = low.EqualAny(0, ')') | high.EqualAny(0, ')') << ByteBlock::kSize | 1u << kPairTextLimit;
        textLength = std::countr_zero(ends);
        count = textLength;
        if (from[textLength] == 0 && textLength < kPairTextLimit) {
            count = CopiedCount(low, high);
        }
    }

    // How many of the 32 bytes in `low` and `high` the copy takes.
    static int32_t CopiedCount(const ByteBlock& low, const ByteBlock& high) {
        const uint32_t closes = (low.Equal(')') | high.Equal(')') << ByteBlock::kSize) & ((1u << kPairTextLimit) - 1);
        return closes != 0 ? std::countr_zero(closes) : kPairTextLimit;
    }
};

// The 32 bytes behind the '(' at `open`, as `text` reads them: in place where
// they all lie inside it, else gathered into `window` (32 bytes) with zeros
// for the bytes outside it. A copy of the pair reads the same bytes either
// way, zeros included: a zero byte neither stops the copy nor is a ')'.
const unsigned char* GatherPairWindow(const ByteView& text, int64_t open, unsigned char* window);
inline const unsigned char* PairBytes(const ByteView& text, int64_t open, unsigned char* window) {
    const int64_t at = open + 1;
    if (at >= 0 && at + 2 * ByteBlock::kSize <= text.length) {
        return text.bytes + at;
    }
    return GatherPairWindow(text, open, window);
}

// Clears all 32 bytes of `field`, then copies the bytes of `text` behind the
// '(' at `open` into it, up to but not including the next ')', at most 31
// bytes. The copy does not stop at a zero byte. Returns the position where it
// stopped: on the ')' or on the first byte not copied.
int64_t CopyPair(const ByteView& text, int64_t open, unsigned char* field);

// Where that copy would stop, without copying. Asked for every pair of every
// record measured ahead of the walk, so it is inline.
inline int64_t StopOfPairCopy(const ByteView& text, int64_t open) {
    unsigned char window[2 * ByteBlock::kSize];
    const unsigned char* bytes = PairBytes(text, open, window);
    return open + 1 + PairBlock::CopiedCount(ByteBlock(bytes), ByteBlock(bytes + ByteBlock::kSize));
}

} // namespace gridmint
