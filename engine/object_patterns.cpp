// SPDX-License-Identifier: MIT
#include "engine/object_patterns.h"

namespace gridmint {

int64_t FindCoordinateKey(const ByteView& text, int64_t p) {
    // The limit is exclusive, hence the + 1: with p = 100 a '(' at 300 still counts, one at 301
    // does not.
    for (int64_t e = FindByte(text, p, p + kKeyWindow + 1, '('); e >= 0;
         e = FindByte(text, e + 1, p + kKeyWindow + 1, '(')) {
        if (KeyOpensAt(text, e)) {
            return e;
        }
    }
    return -1;
}

int64_t FindObjectEnd(const ByteView& text, int64_t from) {
    // Only the ']' must lie at or behind `from`; "END" is checked backwards and may start before
    // it.
    for (int64_t q = FindByte(text, from, text.length, ']'); q >= 0; q = FindByte(text, q + 1, text.length, ']')) {
        if (ObjectClosesAt(text, q)) {
            return q;
        }
    }
    return -1;
}

} // namespace gridmint
