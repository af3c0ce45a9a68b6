// SPDX-License-Identifier: MIT
// The small rules every command shares: how a whole number is read from an
// option or a record, how a count is worded, and how a coordinate is written.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "text/coordinate_text.h"
#include "text/whole_number.h"
#include "text/words.h"

namespace gridmint::clitest {
namespace {

TEST(TextRules, AWholeNumberIsDecimalDigitsOnlyWithinItsRange) {
    struct Case {
        std::string text;
        std::optional<int64_t> number;
    };
    const Case cases[] = {
        {"7", 7},
        {"010", 10}, // decimal, not octal
        {"256", 256},
        {"257", std::nullopt},
        {"0", std::nullopt},
        {"", std::nullopt},
        {"+5", std::nullopt},
        {"-5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"0x10", std::nullopt},
        {"1e2", std::nullopt},
        {"99999999999999999999999", std::nullopt}, // beyond int64_t: out of range, not a crash
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::ParseWholeNumber(c.text, 1, 256), c.number) << "'" << c.text << "'";
    }
    EXPECT_EQ(text::ParseWholeNumber("9223372036854775807", 0, std::numeric_limits<int64_t>::max()),
              std::numeric_limits<int64_t>::max());
    // A header's value: the digits it begins with.
    EXPECT_EQ(text::ParseLeadingWholeNumber("1252\r\n", 1, 65535), 1252);
    EXPECT_EQ(text::ParseLeadingWholeNumber("70000\r\n", 1, 65535), std::nullopt);
    EXPECT_EQ(text::ParseLeadingWholeNumber("\r\n", 1, 65535), std::nullopt);
}

TEST(TextRules, OneIsSingularEveryOtherCountPlural) {
    EXPECT_EQ(text::Plural(1, "record", "records"), "1 record");
    EXPECT_EQ(text::Plural(0, "record", "records"), "0 records");
    EXPECT_EQ(text::Plural(2, "map was", "maps were"), "2 maps were");
    EXPECT_EQ(text::GroupedPlural(1, "object", "objects"), "1 object");
    EXPECT_EQ(text::GroupedPlural(1234567, "object", "objects"), "1,234,567 objects");
    EXPECT_EQ(text::GroupDigits(-1000), "-1,000");
}

} // namespace
TEST(TextRules, ACoordinateIsWrittenAsPrintfWritesItWithNineDigits) {
    const auto expectAsPrintf = [](float value) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.9g", static_cast<double>(value));
        std::string written;
        text::AppendCoordinate(written, value);
        EXPECT_EQ(written, expected) << "bits " << std::hex << std::bit_cast<uint32_t>(value);
    };
    // Zeros, the edges of the digits' scale, rounding that carries into a new
    // digit, exact halves, values that are no numbers.
    for (const float value : {0.0f, -0.0f, 1e-4f, 1e8f, 99999999.0f, 0.000123456789f, 9.99999999f, 999999999.0f,
                              0.5f, 1.5f, 45.5f, 0.0001220703125f, 180.0f, -180.0f, 46.744873f, 7.55804014f, 1e-30f, 3e38f,
                              std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        expectAsPrintf(value);
        expectAsPrintf(-value);
    }
    // The neighbours of every power of ten the fixed form reaches.
    for (int power = -6; power <= 10; ++power) {
        float value = static_cast<float>(std::pow(10.0, power));
        for (int step = 0; step < 4; ++step) {
            value = std::nextafter(value, 0.0f);
        }
        for (int step = 0; step < 8; ++step) {
            expectAsPrintf(value);
            value = std::nextafter(value, 1e30f);
        }
    }
    // Coordinates at random, and floats of every scale at random.
    std::mt19937 random(19);
    std::uniform_real_distribution<float> coordinate(-180.0f, 180.0f);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 200'000; ++i) {
        expectAsPrintf(coordinate(random));
        expectAsPrintf(std::bit_cast<float>(bits(random)));
    }
}

} // namespace gridmint::clitest
