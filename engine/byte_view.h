// SPDX-License-Identifier: MIT
// A read-only view of bytes in which positions before the first or behind the
// last byte read as zero. The engine's rules (patterns, pair copy, byte
// search) take one, so that the loaded map (MapTextView) and any other buffer
// holding map text are read by the same definitions.
#pragma once

#include <cstdint>
#include <cstring>

namespace gridmint {

struct ByteView {
    const unsigned char* bytes = nullptr;
    int64_t length = 0;

    unsigned char operator[](int64_t position) const {
        return (position >= 0 && position < length) ? bytes[position] : 0;
    }
};

// Calls visit(p) for every position p in [from, to) of `text` that holds
// `byte`, in increasing order. The scans only ever look at positions holding
// one particular byte, so jumping from one to the next changes no result.
template <typename Visit>
void ForEachByte(const ByteView& text, int64_t from, int64_t to, unsigned char byte, Visit visit) {
    if (from < 0) {
        from = 0;
    }
    if (to > text.length) {
        to = text.length;
    }
    for (int64_t p = from; p < to;) {
        const auto* found =
            static_cast<const unsigned char*>(std::memchr(text.bytes + p, byte, static_cast<size_t>(to - p)));
        if (found == nullptr) {
            return;
        }
        p = found - text.bytes;
        visit(p);
        ++p;
    }
}

// The first position in [from, to) of `text` that holds `byte`, or -1.
inline int64_t FindByte(const ByteView& text, int64_t from, int64_t to, unsigned char byte) {
    int64_t found = -1;
    if (from < 0) {
        from = 0;
    }
    if (to > text.length) {
        to = text.length;
    }
    if (from < to) {
        const auto* at =
            static_cast<const unsigned char*>(std::memchr(text.bytes + from, byte, static_cast<size_t>(to - from)));
        found = at != nullptr ? at - text.bytes : -1;
    }
    return found;
}

} // namespace gridmint
