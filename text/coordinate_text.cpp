// SPDX-License-Identifier: MIT
#include "text/coordinate_text.h"

#include "text/digit_pairs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace gridmint::text {

namespace {

// 10^0 to 10^12. A float's 24-bit significand times 5^12 (28 bits) fits the
// 53 bits of a double, so a float times any of these is exact.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};

} // namespace

char* WriteCoordinate(char* out, float value) {
    const double magnitude = std::fabs(static_cast<double>(value));
    // Outside [1e-4, 1e8) (zeros, tiny and huge values, NaN) the digits would
    // need a scale no double holds exactly: the library's printf-alike
    // writes them. Coordinates all lie inside.
    if (!(magnitude >= 1e-4 && magnitude < 1e8)) {
        return std::to_chars(out, out + kCoordinateRoom, static_cast<double>(value), std::chars_format::general, 9)
            .ptr;
    }
    // The value scaled, exactly, into [1e8, 1e9): its nine significant digits
    // and the rest, rounded half to even as printf rounds an exact tie.
    // The scale is the least from 1 on that reaches 1e8. The float's binary
    // exponent gives the decimal one, or one less: the search starts there.
    const int binaryExponent = static_cast<int>((std::bit_cast<uint32_t>(value) >> 23) & 0xff) - 127;
    const int decimalAtLeast = (binaryExponent * 1233) >> 12; // floor(binaryExponent * log10(2))
    int scale = std::clamp(7 - decimalAtLeast, 1, 12);
    while (scale > 1 && magnitude * kPowersOfTen[scale - 1] >= 1e8) {
        --scale;
    }
    double scaled = magnitude * kPowersOfTen[scale];
    while (scaled < 1e8) {
        scaled = magnitude * kPowersOfTen[++scale];
    }
    auto digits = static_cast<uint64_t>(scaled);
    const double rest = scaled - static_cast<double>(digits);
    if (rest > 0.5 || (rest == 0.5 && (digits & 1) != 0)) {
        ++digits;
    }
    int exponent = 8 - scale;
    if (digits == 1'000'000'000) {
        digits = 100'000'000;
        ++exponent;
    }
    // %g with nine digits and an exponent from -4 to 8 writes the fixed form,
    // 8 - exponent digits after the point, trailing zeros dropped.
    // `digits` lies in [1e8, 1e9): nine digits, always, written by pairs.
    char nine[16]{}; // the nine, and room for a copy of fixed width from any of them
    const auto all = static_cast<uint32_t>(digits);
    const uint32_t eight = all % 100'000'000;
    nine[0] = static_cast<char>('0' + all / 100'000'000);
    WritePair(nine + 1, eight / 1'000'000);
    WritePair(nine + 3, eight / 10'000 % 100);
    WritePair(nine + 5, eight / 100 % 100);
    WritePair(nine + 7, eight % 100);
    int last = 8; // the last digit kept: no trailing zero behind the point
    const int pointAfter = exponent >= 0 ? exponent : -1; // digits before the point, less one
    while (last > pointAfter && nine[last] == '0') {
        --last;
    }
    if (value < 0) {
        *out++ = '-';
    }
    // Copies of fixed widths, cheaper than ones of the digits' own: the bytes
    // they write past the text are the room kCoordinateRoom leaves.
    if (exponent >= 0) {
        std::memcpy(out, nine, 9);
        if (last <= exponent) {
            return out + exponent + 1;
        }
        out[exponent + 1] = '.';
        std::memcpy(out + exponent + 2, nine + exponent + 1, 8);
        return out + last + 2;
    }
    std::memcpy(out, "0.000", 5);
    std::memcpy(out + 1 - exponent, nine, 9);
    return out + 1 - exponent + last + 1;
}

void AppendCoordinate(std::string& out, float value) {
    char text[kCoordinateRoom];
    out.append(text, WriteCoordinate(text, value));
}

} // namespace gridmint::text
