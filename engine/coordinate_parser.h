// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "engine/byte_view.h"

namespace gridmint {

// The value of one half: a zero-ended text of at most 14 bytes. The digits are
// summed one by one with a place value stepped by ten in single precision, so
// the result is deliberately not the correctly rounded decimal value.
float ParseDegrees(const unsigned char* half);

// Parses a pair text ("latitude,longitude") on fields of the caller's own,
// touching no workspace item: splits `pair` (32 bytes, zero-ended) into
// `latHalf` and `lonHalf` (15 bytes each; both may be null when the caller has
// no use for the halves) and parses them. Safe to run on several threads at
// once.
void ParsePairText(const unsigned char* pair, unsigned char* latHalf, unsigned char* lonHalf,
                   float& latitude, float& longitude);

// A pair read behind a '(' of some text: its two values and where its copy
// stopped (on the ')' or on the first byte not copied).
struct PairReading {
    float latitude;
    float longitude;
    int64_t stop;
};

// Parses the pair behind the '(' at `open` of `text` as ParsePairText parses
// its copy by CopyPair, and finds where that copy stops; touches no workspace
// item. Where 32 bytes are readable behind the '(' the text is read in place.
PairReading ReadPairAt(const ByteView& text, int64_t open);

struct MapBounds;

// As ReadPairAt, unless PairLiesWithin would tell of the pair's copy that it
// lies inside `bounds` (both set): then the pair is not parsed, only its stop
// is found, and the answer is false.
bool ReadPairUnlessWithin(const ByteView& text, int64_t open, const MapBounds& bounds, PairReading& reading);

// Whether the pair text surely parses to a point strictly inside the given
// bounds, told from its whole parts and first two digits behind the point
// without the whole parse; false whenever that cannot be told so cheaply.
bool PairLiesWithin(const unsigned char* pair, float minLatitude, float maxLatitude, float minLongitude,
                    float maxLongitude);

} // namespace gridmint
