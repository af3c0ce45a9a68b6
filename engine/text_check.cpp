// SPDX-License-Identifier: MIT
#include "engine/map_loading.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/internal/byte_block.h"

namespace gridmint {

namespace {

// Counts without a branch per byte, so that the compiler can take many bytes
// at a time: the check runs over every map a command loads.
struct Counts {
    size_t zeros = 0;
    size_t controls = 0;
};

Counts CountBlock(const unsigned char* bytes, size_t length) {
    uint32_t zeros = 0;
    uint32_t controls = 0;
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: a byte below 0x20 is a control byte unless it
    // is one of the six allowed; signed compares work after flipping the top bit.
    const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i space = _mm_set1_epi8(static_cast<char>(0x20 ^ 0x80));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= length; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i below = _mm_cmplt_epi8(_mm_xor_si128(block, flip), space);
        const __m128i allowed =
            _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8('\t' - 1)),
                                       _mm_cmplt_epi8(block, _mm_set1_epi8('\r' + 1))),
                         _mm_cmpeq_epi8(block, _mm_set1_epi8(0x1A)));
        const int controlMask = _mm_movemask_epi8(_mm_andnot_si128(allowed, below));
        if (controlMask != 0) {
            controls += static_cast<uint32_t>(CountBits(static_cast<unsigned>(controlMask)));
            zeros += static_cast<uint32_t>(CountBits(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, zero)))));
        }
    }
#endif
    for (; i < length; ++i) {
        const unsigned char byte = bytes[i];
        zeros += byte == 0;
        // Control bytes other than tab, LF, VT, FF, CR and 0x1A (zero included:
        // it is counted on its own as well).
        controls += (byte < 0x20) & ((byte < '\t') | (byte > '\r')) & (byte != 0x1A);
    }
    return Counts{zeros, controls};
}

} // namespace

bool LooksLikeText(std::span<const unsigned char> bytes) {
    constexpr size_t kBlock = size_t{1} << 16;
    size_t controls = 0;
    for (size_t at = 0; at < bytes.size(); at += kBlock) {
        const Counts counts = CountBlock(bytes.data() + at, std::min(kBlock, bytes.size() - at));
        if (counts.zeros > 0) {
            return false;
        }
        controls += counts.controls;
    }
    return controls * 100 <= bytes.size();
}

} // namespace gridmint
