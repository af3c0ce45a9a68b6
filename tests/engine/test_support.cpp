// SPDX-License-Identifier: MIT
#include "test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/support/engine_internals.h"

namespace gridmint::test {

// The length comes from the view, so zero bytes inside `text` are passed on as part of the map and
// no terminator is needed.
void SetMapText(std::string_view text) {
    LoadMapBytes(text.data(), static_cast<int64_t>(text.size()), "test map");
}

// Needs a loaded map, and the build uses that copy up, so load again before converting a second
// time. The result is longer than outputLength by kTrailingBytes.
std::string ConvertLoaded() {
    ScanNameAndBounds();
    BuildIndexedMap();
    return std::string(reinterpret_cast<const char*>(indexedMap),
                       static_cast<size_t>(outputLength) + kTrailingBytes);
}

std::string ConvertFile(const std::filesystem::path& path) {
    LoadMapFile(path.string());
    return ConvertLoaded();
}

ParsedPair ParsePair(std::string_view text) {
    unsigned char field[32] = {};
    // At most 31 bytes are copied, so the zeroed field keeps its terminator: a text of 40 bytes
    // loses its last 9.
    std::memcpy(field, text.data(), std::min(text.size(), sizeof field - 1));
    ParsedPair pair{};
    // Null for both halves makes the parser read the pair in place.
    ParsePairText(field, nullptr, nullptr, pair.latitude, pair.longitude);
    return pair;
}

std::string Poi(std::string_view pair, std::string_view label) {
    return "[POI]\r\nType=0x2f06\r\nLabel=" + std::string(label) + "\r\nData0=(" +
           std::string(pair) + ")\r\n[END]\r\n";
}

std::string Polygon(std::string_view pairs, std::string_view label) {
    return "[POLYGON]\r\nType=0x17\r\nLabel=" + std::string(label) +
           "\r\nData0=" + std::string(pairs) + "\r\n[END]\r\n";
}

uint32_t Bits(float value) {
    uint32_t bits = 0;
    // Copying the bytes keeps the exact bit pattern; a cast would convert the number instead.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::string Le(float value) {
    const uint32_t bits = Bits(value);
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        // Shifting the value rather than copying memory gives the same order on every host: 45.25
        // is 0x42350000 and becomes 00 00 35 42.
        bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
    return bytes;
}

::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    const size_t common = std::min(actual.size(), expected.size());
    size_t at = 0;
    // When one string is a prefix of the other, `at` stops at the shorter size, which is then the
    // offset reported.
    while (at < common && actual[at] == expected[at]) {
        ++at;
    }
    auto hex = [at](const std::string& bytes) {
        std::string out;
        // Up to 8 bytes before the difference and 8 from it on: offset 20 shows 12 to 27, offset 3
        // shows 0 to 10.
        const size_t from = at < 8 ? 0 : at - 8;
        for (size_t i = from; i < std::min(bytes.size(), at + 8); ++i) {
            // Two digits, a space and the terminator fill the 4 bytes. The unsigned cast below
            // keeps a byte such as F4 from being sign-extended to more digits.
            char piece[4];
            std::snprintf(piece, sizeof piece, "%02X ", static_cast<unsigned char>(bytes[i]));
            out += piece;
        }
        return out;
    };
    return ::testing::AssertionFailure()
           << "sizes " << actual.size() << " (actual) and " << expected.size()
           << " (expected); first difference at offset " << at << "\n  actual   from "
           << (at < 8 ? 0 : at - 8) << ": " << hex(actual) << "\n  expected from "
           << (at < 8 ? 0 : at - 8) << ": " << hex(expected);
}

} // namespace gridmint::test
