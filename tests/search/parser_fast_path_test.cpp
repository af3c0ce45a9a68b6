// SPDX-License-Identifier: MIT
// The pair parser takes a shortcut for halves of the usual shape; it must give
// the same bits as the digit-by-digit rule for every such half.
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/coordinate_parser.h"

namespace {

uint32_t Bits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// The rule itself, stepped without any table or shortcut.
float ReferenceDegrees(const std::string& half) {
    std::string text = half.substr(0, 14);
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        text.erase(0, 1);
    }
    const size_t zero = text.find('\0');
    if (zero != std::string::npos) {
        text.resize(zero);
    }
    const size_t point = text.find('.');
    const int n = static_cast<int>(point == std::string::npos ? text.size() : point);
    float scale = 1.0f;
    for (int i = 1; i < n; ++i) {
        scale = static_cast<float>(static_cast<double>(scale) * 10.0);
    }
    float value = 0.0f;
    for (unsigned char c : text) {
        if (c == '.') {
            continue;
        }
        value = static_cast<float>(static_cast<double>(value) +
                                   static_cast<double>(static_cast<int>(c) - 48) * static_cast<double>(scale));
        scale = static_cast<float>(static_cast<double>(scale) / 10.0);
    }
    return negative ? 0.0f - value : value;
}

void ExpectPairMatchesReference(const std::string& lat, const std::string& lon) {
    const std::string pair = lat + "," + lon;
    unsigned char text[32] = {};
    std::memcpy(text, pair.data(), std::min<size_t>(pair.size(), 31));
    unsigned char latHalf[15];
    unsigned char lonHalf[15];
    float latitude = 0;
    float longitude = 0;
    gridmint::ParsePairText(text, latHalf, lonHalf, latitude, longitude);
    const std::string copied(reinterpret_cast<const char*>(text));
    const size_t comma = copied.find(',');
    ASSERT_EQ(Bits(latitude), Bits(ReferenceDegrees(copied.substr(0, comma)))) << pair;
    ASSERT_EQ(Bits(longitude), Bits(ReferenceDegrees(copied.substr(comma + 1)))) << pair;
}

TEST(ParserFastPath, UsualShapesMatchTheDigitRule) {
    std::mt19937_64 random(12345);
    auto digits = [&](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += static_cast<char>('0' + random() % 10);
        }
        return text;
    };
    for (int i = 0; i < 200000; ++i) {
        auto half = [&]() {
            std::string text = (random() % 3 == 0) ? "-" : "";
            text += digits(1 + static_cast<int>(random() % 7));
            text += ".";
            text += digits(static_cast<int>(random() % 13));
            return text;
        };
        ExpectPairMatchesReference(half(), half());
    }
}

// The edges of the usual shape: whole parts of 1 and 7 digits, zero, the
// largest, leading zeros, either side of the two-digit table's last whole
// part, and every count of digits behind the point a half of 14 bytes holds.
TEST(ParserFastPath, EdgesOfTheUsualShapeMatchTheDigitRule) {
    std::vector<std::string> halves = {"0.",       "0.0",       "9999999.",  "9999999.9", "0000000.1",
                                       "0000009.5", "1000000.01", "255.99999", "256.00001", "0255.5",
                                       "7.",        "7.5",       "46.744873", "7.55804014"};
    const std::string fraction = "987654321098765";
    for (const char* whole : {"0", "1", "99", "255", "256", "9999999"}) {
        for (size_t digits = 0; digits <= 13; ++digits) {
            halves.push_back(std::string(whole) + "." + fraction.substr(0, digits));
        }
    }
    for (const std::string& half : std::vector<std::string>(halves)) {
        halves.push_back("-" + half);
    }
    for (const std::string& lat : halves) {
        for (const std::string& lon : halves) {
            ExpectPairMatchesReference(lat, lon);
        }
    }
}

TEST(ParserFastPath, ShapesOutsideTheShortcutStillFollowTheRule) {
    const char* const halves[] = {"12345678.5", "1234567.1234567", ".5", "-.25", "12", "1.2.3",
                                  "--1.5", "1-2.5", "179.99999", "0.00001", "-0.00000", "99999999.99",
                                  "1.23456789012345", "", "-", "abc", "1e5",
                                  "1.", "-1.", ".", "1..5", "1.5-", "1.5.", "-1-.5", "12345678", "1234567.",
                                  "9.9999999999999"};
    for (const char* lat : halves) {
        for (const char* lon : halves) {
            ExpectPairMatchesReference(lat, lon);
        }
    }
}

} // namespace

namespace {

// The bounds scan skips the whole parse of a pair that surely lies inside the
// bounds; "surely" must hold for every pair it says it of, right up to the
// edges, on both sides of zero, and with long fractions.
TEST(PairLiesWithin, NeverSaysSoOfAPairOnOrOutsideTheBounds) {
    std::mt19937_64 random(42);
    int64_t said = 0;
    for (int trial = 0; trial < 300'000; ++trial) {
        auto half = [&random](int wholeLimit) {
            std::string text = (random() % 3 == 0) ? "-" : "";
            text += std::to_string(random() % wholeLimit) + ".";
            const int digits = static_cast<int>(random() % 10);
            for (int i = 0; i < digits; ++i) {
                text += static_cast<char>('0' + random() % 10);
            }
            return text.substr(0, 14);
        };
        const std::string lat = half(trial % 2 == 0 ? 3 : 95);
        const std::string lon = half(trial % 2 == 0 ? 3 : 260);
        unsigned char text[32] = {};
        const std::string pair = lat + "," + lon;
        std::memcpy(text, pair.data(), std::min<size_t>(pair.size(), 31));
        float latitude = 0;
        float longitude = 0;
        gridmint::ParsePairText(text, nullptr, nullptr, latitude, longitude);
        // Bounds a hair around the point, on either side.
        const float spread = (random() % 4 == 0) ? 0.0f : static_cast<float>(random() % 2000) / 100000.0f;
        const float minLat = latitude - spread * static_cast<float>(random() % 3);
        const float maxLat = latitude + spread * static_cast<float>(random() % 3);
        const float minLon = longitude - spread * static_cast<float>(random() % 3);
        const float maxLon = longitude + spread * static_cast<float>(random() % 3);
        if (gridmint::PairLiesWithin(text, minLat, maxLat, minLon, maxLon)) {
            ++said;
            ASSERT_TRUE(latitude > minLat && latitude < maxLat && longitude > minLon && longitude < maxLon)
                << pair << " within " << minLat << ".." << maxLat << ", " << minLon << ".." << maxLon;
        }
    }
    EXPECT_GT(said, 1000); // the shortcut is taken, or this proves nothing
}

} // namespace
