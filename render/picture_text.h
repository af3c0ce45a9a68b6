// SPDX-License-Identifier: MIT
// Text as the picture shows it.
#pragma once

#include <cstdint>
#include <string>

namespace gridmint::render {

// 1234567 as "1,234,567".
std::string GroupDigits(int64_t value);

} // namespace gridmint::render
