// SPDX-License-Identifier: MIT
// The one way a stored coordinate is written as text: as "%.9g" prints the
// float, enough digits to give the same float back when read.
#pragma once

#include <string>

namespace gridmint::text {

// `value` appended to `out` exactly as printf("%.9g", (double)value) would
// write it in the C locale.
void AppendCoordinate(std::string& out, float value);

} // namespace gridmint::text
