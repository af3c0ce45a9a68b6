// SPDX-License-Identifier: MIT
#include "engine/pair_copy.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif


namespace gridmint {

namespace {

#if defined(__SSE2__)
// The 32 bytes from `from`, in two halves, and how many of them the copy
// takes: up to the first ')' among the first 31, else 31. Every pair of a map
// is copied, by the bounds scan and by the encoding, so this is done on whole
// blocks rather than by three calls into the C library.
struct PairBlock {
    __m128i low;
    __m128i high;
    int64_t count;
};

inline PairBlock LoadPairBlock(const unsigned char* from) {
    PairBlock block;
    block.low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    block.high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
    const __m128i close = _mm_set1_epi8(')');
    const uint32_t closes = (static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block.low, close))) |
                             (static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block.high, close))) << 16)) &
                            ((1u << kPairTextLimit) - 1);
    block.count = closes != 0 ? __builtin_ctz(closes) : kPairTextLimit;
    return block;
}
#endif

} // namespace

int64_t CopyPair(const ByteView& text, int64_t open, unsigned char* field) {
    int64_t at = open + 1;
#if defined(__SSE2__)
    if (at >= 0 && at + 32 <= text.length) {
        const PairBlock block = LoadPairBlock(text.bytes + at);
        const __m128i taken = _mm_set1_epi8(static_cast<char>(block.count));
        const __m128i lowIndex = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const __m128i highIndex = _mm_setr_epi8(16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(field),
                         _mm_and_si128(block.low, _mm_cmplt_epi8(lowIndex, taken)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(field + 16),
                         _mm_and_si128(block.high, _mm_cmplt_epi8(highIndex, taken)));
        return at + block.count;
    }
#endif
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
    // Bytes behind the text read as zero, never as ')': the copy stops only
    // on a ')' inside the text, else after all it may take. The last pair of
    // every object measured on its own text ends here.
    if (at >= 0 && at <= text.length) {
        const auto inside = static_cast<size_t>(std::min<int64_t>(kPairTextLimit, text.length - at));
        const auto* close =
            inside > 0 ? static_cast<const unsigned char*>(std::memchr(text.bytes + at, ')', inside)) : nullptr;
        return close != nullptr ? close - text.bytes : at + kPairTextLimit;
    }
    unsigned char field[32];
    return CopyPair(text, open, field);
}

} // namespace gridmint
