// SPDX-License-Identifier: MIT
// How counts are worded in every line a person reads: "1 record", "3 records",
// "0 records". The reader, the report and the command line all count with it,
// so no line says "1 records".
#pragma once

#include <cstdint>
#include <string>

namespace gridmint::reader {

// The word for a count: `one` for exactly one, `many` otherwise (for a count
// written another way, as a picture groups its digits).
inline const char* PluralWord(int64_t count, const char* one, const char* many) {
    return count == 1 ? one : many;
}

// The count and the word for it.
inline std::string Plural(int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + PluralWord(count, one, many);
}

} // namespace gridmint::reader
