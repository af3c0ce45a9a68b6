// SPDX-License-Identifier: MIT
// The one way a stored coordinate is written as text: as "%.9g" prints the
// float, enough digits to give the same float back when read.
#pragma once

#include <cstddef>
#include <string>

namespace gridmint::text {

// `value` appended to `out` exactly as printf("%.9g", (double)value) would
// write it in the C locale.
void AppendCoordinate(std::string& out, float value);

// The room WriteCoordinate needs: a coordinate's text is at most 16 bytes
// ("-1.17549435e-38" and the like), and the bytes just past it may be
// written over on the way.
constexpr size_t kCoordinateRoom = 24;

// `value` written at `out` as AppendCoordinate appends it, for one who fills
// a buffer of their own; returns where the text ends. `out` has room for
// kCoordinateRoom bytes.
char* WriteCoordinate(char* out, float value);

} // namespace gridmint::text
