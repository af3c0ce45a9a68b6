// SPDX-License-Identifier: MIT
#include "render/picture_text.h"

namespace gridmint::render {

// Groups digits in threes from the right, with the sign kept apart so that it is not counted.
std::string GroupDigits(int64_t value) {
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string grouped = value < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // 1234567 gets commas before i = 1 and 4; without i > 0, 123 would become ",123".
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[i];
    }
    return grouped;
}

} // namespace gridmint::render
