// SPDX-License-Identifier: MIT
// The one place the engine's byte scans meet SSE2: sixteen bytes of text
// loaded at once, compared with a byte, and the matches as a mask of sixteen
// bits (bit i for byte i). Without SSE2 the same masks come from a loop over
// the bytes, so every scan that steps by ByteBlock gives the same answers on
// every build; the scans keep their own loop for the tail of fewer than
// sixteen bytes.
#pragma once

#include <bit>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gridmint {

// The number of bits set. std::popcount is a call into the compiler's
// support library where the build may not assume a popcount instruction (the
// portable build): a few shifts and adds here instead.
inline int CountBits(uint64_t bits) {
#if defined(__POPCNT__)
    return std::popcount(bits);
#else
    bits -= (bits >> 1) & 0x5555555555555555u;
    bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int>((bits * 0x0101010101010101u) >> 56);
#endif
}

class ByteBlock {
public:
    static constexpr int kSize = 16;

    // Reads the sixteen bytes at `at`, all of which must be readable.
    explicit ByteBlock(const unsigned char* at) {
#if defined(__SSE2__)
        bytes_ = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
#else
        for (int i = 0; i < kSize; ++i) {
            bytes_[i] = at[i];
        }
#endif
    }

    // The bytes equal to `byte`.
    uint32_t Equal(unsigned char byte) const {
#if defined(__SSE2__)
        return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes_, _mm_set1_epi8(static_cast<char>(byte)))));
#else
        uint32_t mask = 0;
        for (int i = 0; i < kSize; ++i) {
            mask |= uint32_t{bytes_[i] == byte} << i;
        }
        return mask;
#endif
    }

    // The bytes equal to any of `bytes` (one mask for the lot, which SSE2
    // gathers before it leaves the vector registers).
    template <typename... Bytes>
    uint32_t EqualAny(Bytes... bytes) const {
#if defined(__SSE2__)
        return static_cast<uint32_t>(_mm_movemask_epi8((Compare(static_cast<unsigned char>(bytes)) | ...)));
#else
        return (Equal(static_cast<unsigned char>(bytes)) | ...);
#endif
    }

    // The bytes '0' to '9'.
    uint32_t Digits() const {
#if defined(__SSE2__)
        // A digit's distance above '0', taken without sign, is at most 9.
        const __m128i above = _mm_sub_epi8(bytes_, _mm_set1_epi8('0'));
        return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(above, _mm_set1_epi8(9)), above)));
#else
        uint32_t mask = 0;
        for (int i = 0; i < kSize; ++i) {
            mask |= uint32_t{static_cast<unsigned>(bytes_[i] - '0') <= 9} << i;
        }
        return mask;
#endif
    }

    // Writes the sixteen bytes to `to`, those from the `kept`-th on as zero
    // (all of them when `kept` is 0 or less, none when it is 16 or more).
    void StoreFirst(int kept, unsigned char* to) const {
#if defined(__SSE2__)
        const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const __m128i bound = _mm_set1_epi8(static_cast<char>(kept < 0 ? 0 : kept > kSize ? kSize : kept));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_and_si128(bytes_, _mm_cmplt_epi8(index, bound)));
#else
        for (int i = 0; i < kSize; ++i) {
            to[i] = i < kept ? bytes_[i] : 0;
        }
#endif
    }

private:
#if defined(__SSE2__)
    __m128i Compare(unsigned char byte) const { return _mm_cmpeq_epi8(bytes_, _mm_set1_epi8(static_cast<char>(byte))); }

    __m128i bytes_;
#else
    unsigned char bytes_[kSize];
#endif
};

} // namespace gridmint
