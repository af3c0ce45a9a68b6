// SPDX-License-Identifier: MIT
#pragma once

namespace gridmint {

// Parses pairText ("latitude,longitude") into latValue and lonValue; while
// boundsMode is 1 it also widens minLat, maxLat, minLon and maxLon.
void ParseCoordinatePair();

// The value of one half: a zero-ended text of at most 14 bytes. The digits are
// summed one by one with a place value stepped by ten in single precision, so
// the result is deliberately not the correctly rounded decimal value.
float ParseDegrees(const unsigned char* half);

} // namespace gridmint
