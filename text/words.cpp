// SPDX-License-Identifier: MIT
#include "text/words.h"

namespace gridmint::text {

std::string Plural(int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + PluralWord(count, one, many);
}

std::string GroupDigits(int64_t value) {
    const std::string digits = std::to_string(value < 0 ? -value : value);
    // The sign is kept out of `digits`, or it would count as one: -123456 would become
    // "-,123,456".
    std::string grouped = value < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes wherever a multiple of three digits remains: 1234567 gets one at i = 1 and
        // 4. `i > 0` keeps 123456 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[i];
    }
    return grouped;
}

std::string GroupedPlural(int64_t count, const char* one, const char* many) {
    return GroupDigits(count) + " " + PluralWord(count, one, many);
}

} // namespace gridmint::text
