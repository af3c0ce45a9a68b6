// SPDX-License-Identifier: MIT
#pragma once

#include <bit>
#include <cstdint>

#include "engine/byte_block.h"
#include "engine/byte_view.h"

namespace gridmint {

// Longest pair text copied behind a '('.
constexpr int32_t kPairTextLimit = 31;

// Clears all 32 bytes of `field`, then copies the bytes of `text` behind the
// '(' at `open` into it, up to but not including the next ')', at most 31
// bytes. The copy does not stop at a zero byte. Returns the position where it
// stopped: on the ')' or on the first byte not copied.
int64_t CopyPair(const ByteView& text, int64_t open, unsigned char* field);

// Where that copy would stop, without copying. Asked for every pair of every
// record measured ahead of the walk, so the common case is inline: 32 bytes
// readable behind the '(', compared with ')' sixteen at a time.
int64_t StopOfPairCopyNearTheEnds(const ByteView& text, int64_t open);
inline int64_t StopOfPairCopy(const ByteView& text, int64_t open) {
    const int64_t at = open + 1;
    if (at >= 0 && at + 2 * ByteBlock::kSize <= text.length) {
        const uint32_t closes = (ByteBlock(text.bytes + at).Equal(')') |
                                 ByteBlock(text.bytes + at + ByteBlock::kSize).Equal(')') << ByteBlock::kSize) &
                                ((1u << kPairTextLimit) - 1);
        return at + (closes != 0 ? std::countr_zero(closes) : kPairTextLimit);
    }
    return StopOfPairCopyNearTheEnds(text, open);
}

} // namespace gridmint
