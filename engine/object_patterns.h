// SPDX-License-Identifier: MIT
// The byte patterns by which the engine recognises a map object, its
// coordinate key and its end. Only the bytes named are tested, at fixed
// distances from an anchor byte; each pattern states how far behind and ahead
// of its anchor it reads, and whoever must know which matches a change of the
// text can affect (the fast object search) derives that from these reaches.
#pragma once

#include <cstdint>

#include "engine/byte_view.h"

namespace gridmint {

// How far before and behind its anchor a pattern reads.
struct PatternReach {
    int32_t behind;
    int32_t ahead;
};

// How far behind an object's '[' the '(' of its coordinate key may stand.
constexpr int32_t kKeyWindow = 200;

// "[PO": the header of a point, polyline or polygon section; anchor the '['.
constexpr PatternReach kObjectOpeningReach{0, 2};
inline bool ObjectOpensAt(const ByteView& text, int64_t p) {
    return text[p] == '[' && text[p + 1] == 'P' && text[p + 2] == 'O';
}

// The '(' of a key such as "Data0=(": only the bytes at distances 0, 1, 3 and
// 6 back are tested, so any single character may stand for the digit.
constexpr PatternReach kKeyOpeningReach{6, 0};
inline bool KeyOpensAt(const ByteView& text, int64_t e) {
    return text[e] == '(' && text[e - 1] == '=' && text[e - 3] == 'a' && text[e - 6] == 'D';
}

// The ']' of an "END]".
constexpr PatternReach kObjectClosingReach{3, 0};
inline bool ObjectClosesAt(const ByteView& text, int64_t q) {
    return text[q] == ']' && text[q - 1] == 'D' && text[q - 2] == 'N' && text[q - 3] == 'E';
}

// The '(' of the first coordinate key in [p, p + kKeyWindow], or -1.
int64_t FindCoordinateKey(const ByteView& text, int64_t p);

// The first position q >= from at which an "END]" ends, or -1.
int64_t FindObjectEnd(const ByteView& text, int64_t from);

} // namespace gridmint
