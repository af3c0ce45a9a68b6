// SPDX-License-Identifier: MIT
// The pair parser takes a shortcut for halves of the usual shape; it must give
// the same bits as the digit-by-digit rule for every such half.
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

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
            text += digits(static_cast<int>(random() % 10));
            return text;
        };
        ExpectPairMatchesReference(half(), half());
    }
}

TEST(ParserFastPath, ShapesOutsideTheShortcutStillFollowTheRule) {
    const char* const halves[] = {"12345678.5", "1234567.1234567", ".5", "-.25", "12", "1.2.3",
                                  "--1.5", "1-2.5", "179.99999", "0.00001", "-0.00000", "99999999.99",
                                  "1.23456789012345", "", "-", "abc", "1e5"};
    for (const char* lat : halves) {
        for (const char* lon : halves) {
            ExpectPairMatchesReference(lat, lon);
        }
    }
}

} // namespace
