// SPDX-License-Identifier: MIT
#include "text/whole_number.h"

#include <charconv>
#include <system_error>

namespace gridmint::text {

std::optional<int64_t> ParseWholeNumber(std::string_view text, int64_t low, int64_t high) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    // Digits beyond what int64_t holds fail with result_out_of_range: refused
    // as any number above `high` is.
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<int64_t> ParseLeadingWholeNumber(std::string_view text, int64_t low, int64_t high) {
    return ParseWholeNumber(text.substr(0, text.find_first_not_of("0123456789")), low, high);
}

} // namespace gridmint::text
