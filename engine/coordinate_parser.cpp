// SPDX-License-Identifier: MIT
// Every step forms its product and sum in double precision and rounds only
// the stored single-precision result: rounding the product first, or letting
// the compiler fuse the multiply and add, changes the last bit of some values.
#include "engine/coordinate_parser.h"

#include <cstdint>
#include <cstring>

#include "engine/bounds_scan.h"
#include "engine/internal/byte_block.h"
#include "engine/internal/name_and_bounds.h"
#include "engine/internal/pair_copy.h"

namespace gridmint {

namespace {

constexpr int kHalfLimit = 14;

// The place value of the k-th byte of a half (points not counted) when n bytes
// stand before its point: 1.0 multiplied by ten n - 1 times, then divided by
// ten after every byte, each step rounded to single precision. The sequence
// depends on n and k alone, so it is stepped once here, exactly as a parse
// would step it, and looked up afterwards. Stepped by the compiler, whose
// arithmetic rounds as the processor's does, the table lies ready in the
// program file rather than being written into fresh pages at every start.
struct PlaceValues {
    float scale[kHalfLimit + 1][kHalfLimit] = {};
    constexpr PlaceValues() {
        for (int n = 0; n <= kHalfLimit; ++n) {
            float value = 1.0f;
            for (int i = 1; i < n; ++i) {
                value = static_cast<float>(static_cast<double>(value) * 10.0);
            }
            for (int k = 0; k < kHalfLimit; ++k) {
                scale[n][k] = value;
                value = static_cast<float>(static_cast<double>(value) / 10.0);
            }
        }
    }
};

constexpr PlaceValues kPlaceValues;

// Copies bytes [from, to) of `pair` into `field`, cut to 14 bytes, zero-ended.
inline void CopyHalf(const unsigned char* pair, int from, int to, unsigned char* field) {
    int length = to - from;
    if (length > kHalfLimit) {
        length = kHalfLimit;
    }
    if (length < 0) {
        length = 0;
    }
    std::memcpy(field, pair + from, static_cast<size_t>(length));
    std::memset(field + length, 0, static_cast<size_t>(kHalfLimit + 1 - length));
}

// A half of the usual shape: an optional '-', 1 to 7 digits, a point and up to
// 13 more digits, 14 bytes at most. Its digits before the point sum exactly
// (the place values are whole powers of ten and the sum stays below 2^24), so
// only the digits after the point need the stepwise rounding.
struct PlainHalf {
    bool negative;
    int32_t whole;
    int fractionDigits;
    const unsigned char* fraction; // the digits behind the point, as text
};

// The bytes of a pair text up to its first zero byte: its length, its first
// comma, and which of its bytes are not digits. The halves are read from these
// masks rather than byte by byte: the parse and the bounds scan's test run on
// every pair of a map.
struct PairLayout {
    int length;
    int comma;
    uint32_t nonDigits;
};

// The layout of the text of `length` bytes at the start of the 32 bytes in
// `low` and `high`, for a copied field and for the text behind a '(' alike.
inline PairLayout LayoutOf(const ByteBlock& low, const ByteBlock& high, int length) {
    PairLayout layout{};
    layout.length = length;
    const auto before = static_cast<uint32_t>((uint64_t{1} << length) - 1);
    const uint32_t commas = (low.Equal(',') | high.Equal(',') << ByteBlock::kSize) & before;
    layout.comma = commas != 0 ? __builtin_ctz(commas) : -1;
    layout.nonDigits = ~(low.Digits() | high.Digits() << ByteBlock::kSize) & before;
    return layout;
}

// A pair text, zero-ended within 32 bytes or else 32 bytes long.
inline PairLayout MeasurePair(const unsigned char* pair) {
    const ByteBlock low(pair);
    const ByteBlock high(pair + ByteBlock::kSize);
    const uint64_t zeros = low.Equal(0) | uint64_t{high.Equal(0)} << ByteBlock::kSize | uint64_t{1} << 32;
    return LayoutOf(low, high, __builtin_ctzll(zeros));
}

// The bytes of a pair text, in a copy or still in the map's text, and their
// layout: the parse reads no byte at or behind the layout's length.
struct LaidOutPair {
    const unsigned char* bytes;
    PairLayout layout;
};

// Calls use(pair, stop) with the pair text behind the '(' at `open` of `text`
// and where its copy stops. The pair is laid out from the 32 bytes behind the
// '(' without the copy, in place where they are all readable: the bytes
// before the copy's text length are the copy's own.
template <typename Use>
inline auto UsePairAt(const ByteView& text, int64_t open, Use use) {
    unsigned char window[32];
    const unsigned char* bytes = PairBytes(text, open, window);
    const PairBlock block(bytes);
    return use(LaidOutPair{bytes, LayoutOf(block.low, block.high, block.textLength)}, open + 1 + block.count);
}

// Half [from, to) of a pair is plain when it holds at most 14 bytes: an
// optional '-', then exactly one byte that is not a digit, a point, with 1 to 7
// digits before it.
inline bool ReadPlainHalf(const unsigned char* pair, const PairLayout& layout, int from, int to, PlainHalf& half) {
    const int length = to - from;
    if (length <= 0 || length > kHalfLimit) {
        return false;
    }
    half.negative = pair[from] == '-';
    const int wholeStart = half.negative ? from + 1 : from;
    const uint64_t span = ((uint64_t{1} << to) - 1) & ~((uint64_t{1} << wholeStart) - 1);
    const auto others = static_cast<uint32_t>(layout.nonDigits & span);
    if (others == 0 || (others & (others - 1)) != 0) {
        return false;
    }
    const int point = __builtin_ctz(others);
    const int wholeDigits = point - wholeStart;
    if (pair[point] != '.' || wholeDigits < 1 || wholeDigits > 7) {
        return false;
    }
    int32_t whole = 0;
    for (int i = wholeStart; i < point; ++i) {
        whole = whole * 10 + (pair[i] - '0');
    }
    half.whole = whole;
    half.fraction = pair + point + 1;
    half.fractionDigits = to - point - 1;
    return true;
}

// The value after a whole part below 256 and the first two digits behind the
// point, stepped exactly as the parse steps it (a missing digit counts as 0,
// which leaves a value unchanged). Looked up, it saves two of the usual five
// rounding steps of a coordinate.
constexpr int kTableWholes = 256;
struct TwoDigitValues {
    float value[kTableWholes][100] = {};
    constexpr TwoDigitValues() {
        const double first = static_cast<double>(kPlaceValues.scale[1][1]);
        const double second = static_cast<double>(kPlaceValues.scale[1][2]);
        for (int whole = 0; whole < kTableWholes; ++whole) {
            for (int digits = 0; digits < 100; ++digits) {
                float v = static_cast<float>(whole);
                v = static_cast<float>(static_cast<double>(v) + (digits / 10) * first);
                v = static_cast<float>(static_cast<double>(v) + (digits % 10) * second);
                value[whole][digits] = v;
            }
        }
    }
};

constexpr TwoDigitValues kTwoDigitValues;

// The first two digits behind the point as a number below 100, a digit the
// half does not hold counting as 0. Most halves hold both: one test for that.
inline int FirstTwoDigits(const PlainHalf& half) {
    if (half.fractionDigits >= 2) {
        return (half.fraction[0] - '0') * 10 + (half.fraction[1] - '0');
    }
    return half.fractionDigits > 0 ? (half.fraction[0] - '0') * 10 : 0;
}

inline float StartValue(const PlainHalf& half, int& nextDigit) {
    if (half.whole < kTableWholes) {
        nextDigit = 2;
        return kTwoDigitValues.value[half.whole][FirstTwoDigits(half)];
    }
    nextDigit = 0;
    return static_cast<float>(half.whole);
}

// A digit times the place value of its position behind the point, in double
// precision: a float's 24 significant bits times a digit below 16 fit a
// double's 53, so the product looked up is exactly the product computed. A
// row is indexed by the digit's byte itself, which spares subtracting '0'.
struct DigitPlaceProducts {
    double value[kHalfLimit - 2]['9' + 1] = {};
    constexpr DigitPlaceProducts() {
        for (int k = 0; k < kHalfLimit - 2; ++k) {
            for (int digit = 0; digit < 10; ++digit) {
                value[k]['0' + digit] = digit * static_cast<double>(kPlaceValues.scale[1][k + 1]);
            }
        }
    }
};

constexpr DigitPlaceProducts kDigitPlaceProducts;

// Steps `value` through the digits [from, to) behind the point of a half. A
// plain half of at most 14 bytes leaves at most 10 steps: the table takes the
// first two digits behind the point, or else the whole part has 3 digits or
// more. Unrolled: the count picks the first step, which falls through to the
// last, each at a fixed distance before the end.
[[gnu::always_inline]] inline float AddFractionDigits(float value, const unsigned char* fraction, int from, int to) {
    const unsigned char* end = fraction + to;
    const double(*products)['9' + 1] = kDigitPlaceProducts.value + to;
    const auto step = [&](int back) {
        value = static_cast<float>(static_cast<double>(value) + products[-back][end[-back]]);
    };
    switch (to - from) {
    case 10:
        step(10);
        [[fallthrough]];
    case 9:
        step(9);
        [[fallthrough]];
    case 8:
        step(8);
        [[fallthrough]];
    case 7:
        step(7);
        [[fallthrough]];
    case 6:
        step(6);
        [[fallthrough]];
    case 5:
        step(5);
        [[fallthrough]];
    case 4:
        step(4);
        [[fallthrough]];
    case 3:
        step(3);
        [[fallthrough]];
    case 2:
        step(2);
        [[fallthrough]];
    case 1:
        step(1);
        [[fallthrough]];
    default:
        break;
    }
    return value;
}

// Parses two plain halves. Each half steps through its own digits only; the
// two rounding chains are independent, so the processor overlaps them.
inline void ParsePlainHalves(const PlainHalf& first, const PlainHalf& second, float& firstValue,
                             float& secondValue) {
    int nextA = 0;
    int nextB = 0;
    float a = StartValue(first, nextA);
    float b = StartValue(second, nextB);
    a = AddFractionDigits(a, first.fraction, nextA, first.fractionDigits);
    b = AddFractionDigits(b, second.fraction, nextB, second.fractionDigits);
    firstValue = first.negative ? 0.0f - a : a;
    secondValue = second.negative ? 0.0f - b : b;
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
    const float* scale = kPlaceValues.scale[digitsBeforePoint];

    float value = 0.0f;
    int k = 0;
    for (int i = start; i < end; ++i) {
        if (half[i] == '.') {
            continue;
        }
        const double digit = static_cast<double>(static_cast<int>(half[i]) - 48);
        value = static_cast<float>(static_cast<double>(value) + digit * static_cast<double>(scale[k]));
        ++k;
    }
    if (negative) {
        value = 0.0f - value;
    }
    return value;
}

namespace {

// The parse of a pair text, wherever its bytes stand; the halves go to their
// fields when the caller gives them.
inline void ParseLaidOut(const LaidOutPair& pair, unsigned char* latHalf, unsigned char* lonHalf, float& latitude,
                         float& longitude) {
    const PairLayout& layout = pair.layout;
    const int length = layout.length;
    const int comma = layout.comma;
    const int latEnd = comma >= 0 ? comma : length;
    const int lonStart = comma >= 0 ? comma + 1 : 0;
    const int lonEnd = comma >= 0 ? length : 0;
    if (latHalf != nullptr) {
        CopyHalf(pair.bytes, 0, latEnd, latHalf);
        CopyHalf(pair.bytes, lonStart, lonEnd, lonHalf);
    }
    if (comma >= 0) {
        PlainHalf lat;
        PlainHalf lon;
        if (ReadPlainHalf(pair.bytes, layout, 0, comma, lat) &&
            ReadPlainHalf(pair.bytes, layout, lonStart, lonEnd, lon)) {
            ParsePlainHalves(lat, lon, latitude, longitude);
            return;
        }
    }
    unsigned char latField[kHalfLimit + 1];
    unsigned char lonField[kHalfLimit + 1];
    if (latHalf == nullptr) {
        CopyHalf(pair.bytes, 0, latEnd, latField);
        CopyHalf(pair.bytes, lonStart, lonEnd, lonField);
        latHalf = latField;
        lonHalf = lonField;
    }
    latitude = ParseDegrees(latHalf);
    longitude = ParseDegrees(lonHalf);
}

// Where a plain half's value can lie, from its whole part and first two
// digits behind the point alone: the later digits add less than 0.01, and
// their roundings, on values below 256, far less than 0.001.
inline bool PlainHalfRange(const unsigned char* pair, const PairLayout& layout, int from, int to, float& low,
                           float& high) {
    PlainHalf half;
    if (!ReadPlainHalf(pair, layout, from, to, half) || half.whole >= kTableWholes) {
        return false;
    }
    int next = 0;
    const float start = StartValue(half, next);
    constexpr float kLater = 0.011f;
    constexpr float kRounding = 0.001f;
    low = start - kRounding;
    high = start + kLater;
    if (half.negative) {
        const float negativeLow = -high;
        high = -low;
        low = negativeLow;
    }
    return true;
}

inline bool LiesWithin(const LaidOutPair& pair, float minLatitude, float maxLatitude, float minLongitude,
                       float maxLongitude) {
    const int comma = pair.layout.comma;
    float latLow = 0;
    float latHigh = 0;
    float lonLow = 0;
    float lonHigh = 0;
    return comma >= 0 && PlainHalfRange(pair.bytes, pair.layout, 0, comma, latLow, latHigh) &&
           PlainHalfRange(pair.bytes, pair.layout, comma + 1, pair.layout.length, lonLow, lonHigh) &&
           latLow > minLatitude && latHigh < maxLatitude && lonLow > minLongitude && lonHigh < maxLongitude;
}

} // namespace

void ParsePairText(const unsigned char* pair, unsigned char* latHalf, unsigned char* lonHalf, float& latitude,
                   float& longitude) {
    // The text ends at its first zero byte; a copy of at most 31 bytes into a
    // field of 32 always leaves one.
    ParseLaidOut(LaidOutPair{pair, MeasurePair(pair)}, latHalf, lonHalf, latitude, longitude);
}

bool PairLiesWithin(const unsigned char* pair, float minLatitude, float maxLatitude, float minLongitude,
                    float maxLongitude) {
    return LiesWithin(LaidOutPair{pair, MeasurePair(pair)}, minLatitude, maxLatitude, minLongitude, maxLongitude);
}

PairReading ReadPairAt(const ByteView& text, int64_t open) {
    return UsePairAt(text, open, [](const LaidOutPair& pair, int64_t stop) {
        PairReading reading{};
        reading.stop = stop;
        ParseLaidOut(pair, nullptr, nullptr, reading.latitude, reading.longitude);
        return reading;
    });
}

bool ReadPairUnlessWithin(const ByteView& text, int64_t open, const MapBounds& bounds, PairReading& reading) {
    return UsePairAt(text, open, [&](const LaidOutPair& pair, int64_t stop) {
        reading.stop = stop;
        if (bounds.latitudeSet && bounds.longitudeSet &&
            LiesWithin(pair, bounds.minLatitude, bounds.maxLatitude, bounds.minLongitude, bounds.maxLongitude)) {
            return false;
        }
        ParseLaidOut(pair, nullptr, nullptr, reading.latitude, reading.longitude);
        return true;
    });
}

} // namespace gridmint
