// SPDX-License-Identifier: MIT
// The one way a whole number is read from a command line, a record or a map
// header: decimal digits only (no sign, no spaces, no "0x"), so "010" is ten
// and "+5" is refused, whatever std::stoi or CLI11 would make of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace gridmint::text {

// `text`, all of it, as a number from `low` to `high`; nothing when it is
// empty, holds anything but digits, or lies outside the range.
std::optional<int64_t> ParseWholeNumber(std::string_view text, int64_t low, int64_t high);

// The digits `text` begins with, as ParseWholeNumber reads them (a header's
// value runs on to the end of its line).
std::optional<int64_t> ParseLeadingWholeNumber(std::string_view text, int64_t low, int64_t high);

} // namespace gridmint::text
