// SPDX-License-Identifier: MIT
// How counts are worded in every line a person reads: "1 record", "3 records",
// "0 records". The reader, the report, the command line, the window and the
// pictures all count with it, so no line says "1 records".
#pragma once

#include <cstdint>
#include <string>

namespace gridmint::text {

// The word for a count: `one` for exactly one, `many` otherwise (for a count
// written another way).
inline const char* PluralWord(int64_t count, const char* one, const char* many) {
    return count == 1 ? one : many;
}

// The count and the word for it.
std::string Plural(int64_t count, const char* one, const char* many);

// 1234567 as "1,234,567": a picture's numbers are read at a glance.
std::string GroupDigits(int64_t value);

// The count with its digits grouped, and the word for it.
std::string GroupedPlural(int64_t count, const char* one, const char* many);

} // namespace gridmint::text
