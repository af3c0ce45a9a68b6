// SPDX-License-Identifier: MIT
// Every step forms its product and sum in double precision and rounds only
// the stored single-precision result: rounding the product first, or letting
// the compiler fuse the multiply and add, changes the last bit of some values.
#include "engine/coordinate_parser.h"

#include <cstring>

#include "engine/workspace.h"

namespace gridmint {

namespace {

constexpr int kHalfLimit = 14;

// Copies bytes [from, to) of pairText into `field`, cut to 14 bytes, zero-ended.
void CopyHalf(int from, int to, unsigned char* field) {
    int length = to - from;
    if (length > kHalfLimit) {
        length = kHalfLimit;
    }
    if (length < 0) {
        length = 0;
    }
    std::memset(field, 0, kHalfLimit + 1);
    std::memcpy(field, pairText + from, static_cast<size_t>(length));
}

void WidenBounds() {
    if (maxLat == 0.0f) {
        maxLat = latValue;
        minLat = latValue;
    }
    if (minLon == 0.0f) {
        minLon = lonValue;
        maxLon = lonValue;
    }
    if (lonValue < minLon) {
        minLon = lonValue;
    }
    if (latValue > maxLat) {
        maxLat = latValue;
    }
    if (lonValue > maxLon) {
        maxLon = lonValue;
    }
    if (latValue < minLat) {
        minLat = latValue;
    }
}

} // namespace

float ParseDegrees(const unsigned char* half) {
    int start = 0;
    bool negative = false;
    if (half[0] == '-') {
        negative = true;
        start = 1;
    }
    int end = start;
    int point = -1;
    while (half[end] != 0) {
        if (half[end] == '.' && point < 0) {
            point = end;
        }
        ++end;
    }
    const int digitsBeforePoint = (point >= 0 ? point : end) - start;

    float scale = 1.0f;
    for (int i = 1; i < digitsBeforePoint; ++i) {
        scale = static_cast<float>(static_cast<double>(scale) * 10.0);
    }
    float value = 0.0f;
    for (int i = start; i < end; ++i) {
        if (half[i] == '.') {
            continue;
        }
        const double digit = static_cast<double>(static_cast<int>(half[i]) - 48);
        value = static_cast<float>(static_cast<double>(value) + digit * static_cast<double>(scale));
        scale = static_cast<float>(static_cast<double>(scale) / 10.0);
    }
    if (negative) {
        value = 0.0f - value;
    }
    return value;
}

void ParseCoordinatePair() {
    int length = 0;
    while (length < static_cast<int>(sizeof pairText) && pairText[length] != 0) {
        ++length;
    }
    const auto* comma = static_cast<const unsigned char*>(std::memchr(pairText, ',', length));
    if (comma != nullptr) {
        const int at = static_cast<int>(comma - pairText);
        CopyHalf(0, at, latText);
        CopyHalf(at + 1, length, lonText);
    } else {
        CopyHalf(0, length, latText);
        CopyHalf(0, 0, lonText);
    }
    latValue = ParseDegrees(latText);
    lonValue = ParseDegrees(lonText);
    if (boundsMode == 1) {
        WidenBounds();
    }
}

} // namespace gridmint
