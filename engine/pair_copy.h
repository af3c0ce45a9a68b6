// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "engine/byte_view.h"

namespace gridmint {

// Longest pair text copied behind a '('.
constexpr int32_t kPairTextLimit = 31;

// Clears all 32 bytes of `field`, then copies the bytes of `text` behind the
// '(' at `open` into it, up to but not including the next ')', at most 31
// bytes. The copy does not stop at a zero byte. Returns the position where it
// stopped: on the ')' or on the first byte not copied.
int64_t CopyPair(const ByteView& text, int64_t open, unsigned char* field);

// Where that copy would stop, without copying.
int64_t StopOfPairCopy(const ByteView& text, int64_t open);

} // namespace gridmint
