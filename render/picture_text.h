// SPDX-License-Identifier: MIT
// Text as the picture shows it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gridmint::render {

// Bytes from a map (its name) as UTF-8, which is all the drawing library
// takes: text that is valid UTF-8 stays as it is; any other is read as
// Windows-1252, the code page Polish maps mostly declare. Control bytes and
// bytes that code page leaves undefined become U+FFFD.
std::string ToPictureText(std::string_view bytes);

// 1234567 as "1,234,567".
std::string GroupDigits(int64_t value);

} // namespace gridmint::render
