// SPDX-License-Identifier: MIT
// Keys of a map's header lines (`CodePage=`, `Name=`) are matched without
// regard to case, as map editors write them either way.
#pragma once

#include <string_view>

namespace gridmint::reader {

// Whether `text` begins with `lowerKey` (given in lower case), in any case.
inline bool StartsWithKey(std::string_view text, std::string_view lowerKey) {
    if (text.size() < lowerKey.size()) {
        return false;
    }
    for (size_t i = 0; i < lowerKey.size(); ++i) {
        const char c = text[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != lowerKey[i]) {
            return false;
        }
    }
    return true;
}

} // namespace gridmint::reader
