// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/workspace.h"

namespace gridmint {

// Calls visit(p) for every position p in [from, to) of mapText that holds
// `byte`, in increasing order. The scans only ever look at positions holding
// one particular byte, so jumping from one to the next changes no result.
template <typename Visit>
void ForEachMapByte(int32_t from, int32_t to, unsigned char byte, Visit visit) {
    for (int32_t p = from; p < to;) {
        const auto* found = static_cast<const unsigned char*>(
            std::memchr(mapText + p, byte, static_cast<size_t>(to - p)));
        if (found == nullptr) {
            return;
        }
        p = static_cast<int32_t>(found - mapText);
        visit(p);
        ++p;
    }
}

} // namespace gridmint
