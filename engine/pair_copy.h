// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace gridmint {

constexpr int32_t kPairTextLimit = 31;

// Clears all of pairText, then copies the bytes of mapText behind the '(' at
// `open` into it, up to but not including the next ')', at most 31 bytes. The
// copy does not stop at a zero byte. Returns the position where it stopped:
// on the ')' or on the first byte not copied.
int64_t CopyPairFromMap(int64_t open);

// The same copy into a 32-byte field of the caller's own (thread-safe).
int64_t CopyPairInto(unsigned char* field, int64_t open);

} // namespace gridmint
