// SPDX-License-Identifier: MIT
// The two decimal digits of every number below 100, so that a number is
// written two digits at a step: coordinates in reports, and the offsets in
// the indexed map's cell headers, which every cell of a large grid writes.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace gridmint::text {

// "00" to "99", the digits of each pair.
inline constexpr auto kPairDigits = [] {
    std::array<char, 200> digits{};
    for (int pair = 0; pair < 100; ++pair) {
        digits[static_cast<size_t>(2 * pair)] = static_cast<char>('0' + pair / 10);
        digits[static_cast<size_t>(2 * pair + 1)] = static_cast<char>('0' + pair % 10);
    }
    return digits;
}();

// The two digits of `pair` (below 100) at `out`.
inline void WritePair(void* out, uint32_t pair) {
    std::memcpy(out, kPairDigits.data() + 2 * pair, 2);
}

} // namespace gridmint::text
