// SPDX-License-Identifier: MIT
// The parser sums digits in single precision on purpose; every expectation
// here is a bit pattern, never a tolerance.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/internal/pair_copy.h"
#include "tests/support/engine_internals.h"
#include "test_support.h"

namespace gridmint::test {
namespace {

class CoordinateParserTest : public WorkspaceTest {};

struct PairCase {
    const char* text;
    uint32_t latitude;
    uint32_t longitude;
};

TEST_F(CoordinateParserTest, WellFormedPairsGiveTheDigitSumsBitForBit) {
    const PairCase cases[] = {
        // The nearest floats would be 0x42507E6A and 0x41AC587E.
        {"52.12345,21.54321", 0x42507E69, 0x41AC587F},
        {"-33.87654,151.2", 0xC2078193, 0x43173333},
        // The nearest float to -122.35 would be 0xC2F4B333.
        {"45.25,-122.35", 0x42350000, 0xC2F4B334},
        {"179.99999,-1.5", 0x4333FFFF, 0xBFC00000},
        // Rounding each product to single before the sum would give 0x3FF985F0.
        {"0.5,1.9494", 0x3F000000, 0x3FF985EF},
        // All-zero halves are +0.0 whatever the sign.
        {"-0.00000,0.0", 0x00000000, 0x00000000},
        {"12.,-12.", 0x41400000, 0xC1400000},
        {"1,2", 0x3F800000, 0x40000000},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedPair pair = ParsePair(c.text);
        EXPECT_EQ(Bits(pair.latitude), c.latitude);
        EXPECT_EQ(Bits(pair.longitude), c.longitude);
    }
}

TEST_F(CoordinateParserTest, HalvesGiveTheDigitSumsBitForBit) {
    const struct {
        const char* half;
        uint32_t bits;
    } halves[] = {
        // 50.0, 52.0, 52.099998, 52.119999, 52.122997, 52.123398, then 0x42507E69.
        {"52.12345", 0x42507E69},
        {"179.99999", 0x4333FFFF},
        {"-1.5", 0xBFC00000},
        {"0.5", 0x3F000000},
        {"1.9494", 0x3FF985EF},
        {"-0.00000", 0x00000000},
        {"0.0", 0x00000000},
        {"12.", 0x41400000},
        // A second point is passed over like the first.
        {"1.9494.", 0x3FF985EF},
    };
    for (const auto& half : halves) {
        SCOPED_TRACE(half.half);
        EXPECT_EQ(Bits(ParseDegrees(reinterpret_cast<const unsigned char*>(half.half))), half.bits);
    }
}

TEST_F(CoordinateParserTest, PlaceValuesAfterThePointAreSteppedByDividingByTen) {
    // 0.001 gets 0x3A83126E, not the nearest float 0x3A83126F; multiplying by
    // 0.1f would give 0x3C23D70B for the second place.
    const struct {
        const char* half;
        uint32_t scale;
    } places[] = {
        {"0.1", 0x3DCCCCCD},       {"0.01", 0x3C23D70A},       {"0.001", 0x3A83126E},
        {"0.0001", 0x38D1B716},    {"0.00001", 0x3727C5AB},    {"0.000001", 0x358637BC},
        {"0.0000001", 0x33D6BF93}, {"0.00000001", 0x322BCC76},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.half);
        EXPECT_EQ(Bits(ParseDegrees(reinterpret_cast<const unsigned char*>(place.half))),
                  place.scale);
    }
}

// The parser's tables are stepped by the compiler. Every entry a half can
// reach must hold the bits the same steps give when the processor runs them:
// a place value is the whole value of a half whose one nonzero digit is a 1 in
// that place, and an entry of the two-digit table is the value of a pair half
// with two digits behind the point.
TEST_F(CoordinateParserTest, TablesSteppedByTheCompilerHoldTheBitsOfTheStepsRun) {
    // Read through volatile, so that the compiler cannot step these too.
    volatile double tenRead = 10.0;
    const double ten = tenRead;
    constexpr int kLimit = 14;
    for (int before = 0; before <= kLimit; ++before) {
        float place = 1.0f;
        for (int i = 1; i < before; ++i) {
            place = static_cast<float>(static_cast<double>(place) * ten);
        }
        for (int k = 0; k < kLimit; ++k) {
            const int digits = std::max(before, k + 1);
            if (digits + (digits > before ? 1 : 0) <= kLimit) {
                std::string half;
                for (int i = 0; i < digits; ++i) {
                    half += i == before ? "." : "";
                    half += i == k ? '1' : '0';
                }
                SCOPED_TRACE(half);
                EXPECT_EQ(Bits(ParseDegrees(reinterpret_cast<const unsigned char*>(half.c_str()))), Bits(place));
            }
            place = static_cast<float>(static_cast<double>(place) / ten);
        }
    }
    const double first = static_cast<float>(1.0 / ten);
    const double second = static_cast<float>(first / ten);
    for (int whole = 0; whole < 256; ++whole) {
        for (int digits = 0; digits < 100; ++digits) {
            float v = static_cast<float>(whole);
            v = static_cast<float>(static_cast<double>(v) + (digits / 10) * first);
            v = static_cast<float>(static_cast<double>(v) + (digits % 10) * second);
            const std::string half = std::to_string(whole) + "." + std::to_string(digits / 10) +
                                     std::to_string(digits % 10);
            const ParsedPair pair = ParsePair(half + ",-" + half);
            ASSERT_EQ(Bits(pair.latitude), Bits(v)) << half;
            ASSERT_EQ(Bits(pair.longitude), Bits(0.0f - v)) << half;
        }
    }
}

TEST_F(CoordinateParserTest, AShorterHalfLeavesNothingOfTheLongerOneBefore) {
    // The same fields parsed twice, as a caller that keeps its fields does.
    unsigned char pair[32] = "10.12345,20.5";
    unsigned char latHalf[15];
    unsigned char lonHalf[15];
    float latitude = 0;
    float longitude = 0;
    ParsePairText(pair, latHalf, lonHalf, latitude, longitude);
    std::memset(pair, 0, sizeof pair);
    std::memcpy(pair, "9.12345,20.5", 12);
    ParsePairText(pair, latHalf, lonHalf, latitude, longitude);
    // A leftover digit of "10.12345" would give 0x4111F9AC.
    EXPECT_EQ(Bits(latitude), 0x4111F9A7u);
}

// Text that is not a well-formed pair: the same steps over whatever bytes
// stand there. Each expectation is worked out by hand in its comment.
TEST_F(CoordinateParserTest, MalformedTextFollowsTheParserStepsLiterally) {
    const PairCase cases[] = {
        // No comma: the whole text is the latitude, the longitude is empty.
        {"45.25", 0x42350000, 0x00000000},
        // Empty halves are 0.0.
        {",5.5", 0x00000000, 0x40B00000},
        {"5.5,", 0x40B00000, 0x00000000},
        // No point: n is the whole length. 12 = 1*10 + 2*1.
        {"12,-7", 0x41400000, 0xC0E00000},
        // '-' not in first place is the digit -3: 1*100 - 3*10 + 2*1 + 5*0.1 = 72.5.
        {"1-2.5,0.5", 0x42910000, 0x3F000000},
        // Only the first '-' is a sign: -(-3*10 + 1*1 + 5*0.1) = 28.5.
        {"--1.5,1", 0x41E40000, 0x3F800000},
        // Halves are cut to 14 bytes: ".5" and the "9" fall off, leaving zeros.
        {"00000000000000.5,1.5", 0x00000000, 0x3FC00000},
        {"1.5,-00000000000009", 0x3FC00000, 0x00000000},
        // A byte over 127 is read unsigned: 1*10 + (0xC3 - 48)*1 + 5*0.1 = 157.5.
        {"1\xC3.5,2.5", 0x431D8000, 0x40200000},
        // A sign alone is an empty, positive half.
        {"-,-0.00000", 0x00000000, 0x00000000},
        // Points are passed over wherever they stand: 1.9494 both times.
        {"1.9494.,1..9494", 0x3FF985EF, 0x3FF985EF},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedPair pair = ParsePair(c.text);
        EXPECT_EQ(Bits(pair.latitude), c.latitude);
        EXPECT_EQ(Bits(pair.longitude), c.longitude);
    }
}

TEST_F(CoordinateParserTest, AZeroByteEndsThePairText) {
    const unsigned char pair[32] = "1.5\0,2.5";
    float latitude = 0;
    float longitude = 0;
    ParsePairText(pair, nullptr, nullptr, latitude, longitude);
    EXPECT_EQ(latitude, 1.5f);
    EXPECT_EQ(Bits(longitude), 0u); // the comma behind the zero byte is not seen
}

// The copy of a pair as its rule reads, byte by byte: up to the ')' and at
// most 31 bytes, zeros behind; bytes outside the text read as zero.
int64_t CopyPairByteByByte(const ByteView& text, int64_t open, unsigned char* field) {
    std::memset(field, 0, 32);
    int64_t at = open + 1;
    for (int copied = 0; copied < 31 && text[at] != ')'; ++copied, ++at) {
        field[copied] = text[at];
    }
    return at;
}

// A pair is read in place where 32 bytes stand behind its '(', and from a
// window of the bytes near the ends of the text; either way it must give what
// the copy and its parse give: the same bits, the same stop, and the same
// answer on the bounds.
void ExpectReadingAsTheCopy(const std::vector<unsigned char>& bytes, int64_t open, const MapBounds& bounds) {
    const ByteView text{bytes.data(), static_cast<int64_t>(bytes.size())};
    unsigned char field[32];
    const int64_t stop = CopyPairByteByByte(text, open, field);
    unsigned char copied[32];
    ASSERT_EQ(CopyPair(text, open, copied), stop);
    ASSERT_EQ(std::memcmp(copied, field, sizeof field), 0);
    ASSERT_EQ(StopOfPairCopy(text, open), stop);
    float latitude = 0;
    float longitude = 0;
    ParsePairText(field, nullptr, nullptr, latitude, longitude);
    const bool within =
        bounds.latitudeSet && bounds.longitudeSet &&
        PairLiesWithin(field, bounds.minLatitude, bounds.maxLatitude, bounds.minLongitude, bounds.maxLongitude);

    const PairReading reading = ReadPairAt(text, open);
    EXPECT_EQ(reading.stop, stop);
    EXPECT_EQ(Bits(reading.latitude), Bits(latitude));
    EXPECT_EQ(Bits(reading.longitude), Bits(longitude));

    PairReading unlessWithin{};
    const bool parsed = ReadPairUnlessWithin(text, open, bounds, unlessWithin);
    EXPECT_EQ(unlessWithin.stop, stop);
    ASSERT_EQ(parsed, !within);
    if (parsed) {
        EXPECT_EQ(Bits(unlessWithin.latitude), Bits(latitude));
        EXPECT_EQ(Bits(unlessWithin.longitude), Bits(longitude));
    }
}

// Bounds a little around the pair's own values, so that some pairs lie
// inside them and some on their edges.
MapBounds BoundsAround(const std::vector<unsigned char>& bytes, int64_t open, float spread) {
    unsigned char field[32];
    CopyPairByteByByte(ByteView{bytes.data(), static_cast<int64_t>(bytes.size())}, open, field);
    float latitude = 0;
    float longitude = 0;
    ParsePairText(field, nullptr, nullptr, latitude, longitude);
    MapBounds bounds;
    bounds.Widen(latitude - spread, longitude - spread);
    bounds.Widen(latitude + spread, longitude + spread);
    return bounds;
}

TEST_F(CoordinateParserTest, APairReadInPlaceIsReadAsItsCopy) {
    using namespace std::string_literals;
    const std::string pairs[] = {
        "52.12345,21.54321)",
        "-33.87654,-151.2)",
        ")",
        // Zero bytes inside the pair: the text ends at the first.
        "1.5\0,2.5)"s,
        "\0\0\0)"s,
        "12.25,\0-7.5)"s,
        // No ')' at all, and ')' at 30, 31 and 32 bytes behind the '('.
        "1.23456789012345678901234567890123456789,5",
        "123456789012345.5,1.25000000000",
        "12.00000000000000,1.2500000000)",
        "12.000000000000000,1.2500000000)",
        "12.0000000000000000,1.2500000000)",
        // Signs where they belong and where they do not.
        "--1.5,1)",
        "1-2.5,-0.5)",
        "-,-)",
        // Several commas: the first splits.
        "1.5,2.5,3.5)",
        ",,)",
        // Halves of 14 bytes and more.
        "12345678901234.5,1.5)",
        "1.23456789012345,-9.87654321098765)",
        "1.2345678901234,-9.876543210987)",
        // Bytes that are no part of a number.
        "1\xC3.5,2.5)"s,
        "45.25 ,-122.35)",
        "1e5,2.5)",
    };
    for (const std::string& pair : pairs) {
        const std::string text = "Data0=(" + pair + "\r\n[END]\r\n[POI]\r\nData0=(1.5,2.5)\r\n[END]\r\n";
        // From plenty of text behind the '(' down to a text ending on it.
        for (size_t length = text.size(); length > 6; --length) {
            SCOPED_TRACE(testing::Message() << '"' << text.substr(0, length) << '"');
            const std::vector<unsigned char> bytes(text.begin(), text.begin() + static_cast<ptrdiff_t>(length));
            ExpectReadingAsTheCopy(bytes, 6, MapBounds{});
            ExpectReadingAsTheCopy(bytes, 6, BoundsAround(bytes, 6, 0.5f));
        }
    }
}

TEST_F(CoordinateParserTest, APairReadInPlaceIsReadAsItsCopyOnRandomBytes) {
    std::mt19937_64 random(2024);
    const std::string usual = "0123456789.,-)";
    for (int trial = 0; trial < 200'000; ++trial) {
        // Mostly the bytes of pairs, now and then a zero or any byte at all.
        const auto length = static_cast<size_t>(random() % 72);
        std::vector<unsigned char> bytes(length);
        for (unsigned char& byte : bytes) {
            const uint64_t pick = random() % 40;
            byte = pick < 36   ? static_cast<unsigned char>(usual[pick % usual.size()])
                   : pick < 38 ? 0
                               : static_cast<unsigned char>(random());
        }
        // Mostly a '(' with text behind it, now and then one on or off the ends.
        const int64_t open = static_cast<int64_t>(random() % (length + 2)) - 1;
        const float spreads[] = {0.0f, 0.004f, 0.02f, 1.0f, 300.0f};
        const MapBounds bounds = (random() % 5 == 0) ? MapBounds{} : BoundsAround(bytes, open, spreads[random() % 5]);
        SCOPED_TRACE(trial);
        ExpectReadingAsTheCopy(bytes, open, bounds);
        if (HasFailure()) {
            break;
        }
    }
}

// Every pair a scan reads widens the bounds by the rule of MapBounds.
TEST_F(CoordinateParserTest, TheFirstPairSetsTheBoundsAndLaterOnesWidenThem) {
    MapBounds bounds;
    const auto take = [&bounds](const char* text) {
        const ParsedPair pair = ParsePair(text);
        bounds.Widen(pair.latitude, pair.longitude);
    };
    take("45.25,-122.35");
    EXPECT_EQ(bounds.minLatitude, 45.25f);
    EXPECT_EQ(bounds.maxLatitude, 45.25f);
    EXPECT_EQ(Bits(bounds.minLongitude), 0xC2F4B334u);
    EXPECT_EQ(Bits(bounds.maxLongitude), 0xC2F4B334u);

    take("45.5,-122.5");
    take("44.5,-121.5");
    EXPECT_EQ(bounds.minLatitude, 44.5f);
    EXPECT_EQ(bounds.maxLatitude, 45.5f);
    EXPECT_EQ(bounds.minLongitude, -122.5f);
    EXPECT_EQ(bounds.maxLongitude, -121.5f);
}

TEST_F(CoordinateParserTest, ZeroIsACoordinateLikeAnyOther) {
    const struct {
        const char* name;
        const char* pairs[3];
        float minLat, maxLat, minLon, maxLon;
    } cases[] = {
        // A map south of the equator that reaches it keeps what came before.
        {"equator", {"-5.0,10.0", "0.0,10.0", "-3.0,10.0"}, -5.0f, 0.0f, 10.0f, 10.0f},
        // A map east of the prime meridian that reaches it likewise.
        {"prime meridian", {"10.0,5.0", "10.0,0.0", "10.0,3.0"}, 10.0f, 10.0f, 0.0f, 5.0f},
        // A first pair on 0,0 sets the bounds like any other first pair.
        {"origin first", {"0.0,0.0", "2.0,3.0", nullptr}, 0.0f, 2.0f, 0.0f, 3.0f},
        {"origin last", {"-2.0,-3.0", "0.0,0.0", nullptr}, -2.0f, 0.0f, -3.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapBounds bounds;
        for (const char* text : c.pairs) {
            if (text != nullptr) {
                const ParsedPair pair = ParsePair(text);
                bounds.Widen(pair.latitude, pair.longitude);
            }
        }
        EXPECT_EQ(bounds.minLatitude, c.minLat);
        EXPECT_EQ(bounds.maxLatitude, c.maxLat);
        EXPECT_EQ(bounds.minLongitude, c.minLon);
        EXPECT_EQ(bounds.maxLongitude, c.maxLon);
    }
}

} // namespace
} // namespace gridmint::test
