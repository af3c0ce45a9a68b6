// SPDX-License-Identifier: MIT
#include "engine/text_check.h"

#include <cstddef>

namespace gridmint {

bool LooksLikeText(std::span<const unsigned char> bytes) {
    size_t controlBytes = 0;
    for (const unsigned char byte : bytes) {
        if (byte == 0) {
            return false;
        }
        if (byte < 0x20 && !(byte >= '\t' && byte <= '\r') && byte != 0x1A) {
            ++controlBytes;
        }
    }
    return controlBytes * 100 <= bytes.size();
}

} // namespace gridmint
