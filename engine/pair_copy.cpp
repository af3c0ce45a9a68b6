// SPDX-License-Identifier: MIT
#include "engine/pair_copy.h"

#include <cstring>

#include "engine/workspace.h"

namespace gridmint {

int64_t CopyPairFromMap(int64_t open) {
    std::memset(pairText, 0, sizeof pairText);
    int64_t at = open + 1;
    for (int32_t copied = 0; copied < kPairTextLimit; ++copied, ++at) {
        const unsigned char byte = MapByte(at);
        if (byte == ')') {
            break;
        }
        pairText[copied] = byte;
    }
    return at;
}

} // namespace gridmint
