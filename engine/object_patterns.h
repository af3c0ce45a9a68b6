// SPDX-License-Identifier: MIT
// The byte patterns by which the object search recognises a map object, its
// coordinate key and its end. Only the bytes named are tested.
#pragma once

#include <cstdint>

#include "engine/workspace.h"

namespace gridmint {

// How far behind an object's '[' the '(' of its coordinate key may stand.
constexpr int32_t kKeyWindow = 200;

// "[PO": the header of a point, polyline or polygon section.
inline bool ObjectOpensAt(int64_t p) {
    return MapByte(p) == '[' && MapByte(p + 1) == 'P' && MapByte(p + 2) == 'O';
}

// The '(' of a key such as "Data0=(": only the bytes at distances 0, 1, 3 and
// 6 back are tested, so any single character may stand for the digit.
inline bool KeyOpensAt(int64_t e) {
    return MapByte(e) == '(' && MapByte(e - 1) == '=' && MapByte(e - 3) == 'a' &&
           MapByte(e - 6) == 'D';
}

// The ']' of an "END]".
inline bool ObjectClosesAt(int64_t q) {
    return MapByte(q) == ']' && MapByte(q - 1) == 'D' && MapByte(q - 2) == 'N' &&
           MapByte(q - 3) == 'E';
}

} // namespace gridmint
