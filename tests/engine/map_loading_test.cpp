// SPDX-License-Identifier: MIT
// Loading, reloading and the limits of mapText, through real files.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/engine_internals.h"
#include "engine/line_ends.h"
#include "test_support.h"

namespace gridmint::test {
namespace {

const std::filesystem::path kFixtures = GRIDMINT_FIXTURES_DIR;

class MapLoadingTest : public WorkspaceTest {
protected:
    TempDir dir;

    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        WriteFile(dir / name, bytes);
        return dir / name;
    }

    static bool ZeroFrom(int64_t from, int64_t to = kMapTextSize) {
        return std::all_of(mapText + from, mapText + to,
                           [](unsigned char byte) { return byte == 0; });
    }

    static bool Holds(const std::string& text) {
        return mapTextLength == static_cast<int32_t>(text.size()) &&
               std::memcmp(mapText, text.data(), text.size()) == 0 && ZeroFrom(mapTextLength);
    }
};

// A map of points of interest near `lat`, padded with a comment to `size` bytes.
std::string MapOfSize(size_t size, const std::string& name, const std::string& lat) {
    std::string text = "[IMG ID]\r\nName=" + name + "\r\n[END-IMG ID]\r\n";
    for (const char* lon : {"20.11", "20.22", "20.33"}) {
        text += Poi(lat + "," + lon);
    }
    text += ";";
    text += std::string(size - text.size() - 2, '-');
    return text + "\r\n";
}

TEST_F(MapLoadingTest, AFileFillsItsLengthAndZerosFollow) {
    std::string bytes;
    for (int i = 0; i < 1000; ++i) {
        bytes += static_cast<char>('!' + i % 90);
    }
    LoadMapFile(Write("thousand.mp", bytes).string());
    EXPECT_TRUE(Holds(bytes));
}

TEST_F(MapLoadingTest, AShorterMapReplacesTheLongerOneWhole) {
    const std::string longer = MapOfSize(9000, "Long", "10.15");
    const std::string shorter = MapOfSize(5000, "Short", "30.15");
    const auto longPath = Write("long.mp", longer);
    const auto shortPath = Write("short.mp", shorter);
    const std::string alone = ConvertFile(shortPath);

    LoadMapFile(longPath.string());
    LoadMapFile(shortPath.string());
    EXPECT_TRUE(Holds(shorter));
    EXPECT_TRUE(SameBytes(ConvertLoaded(), alone));
    EXPECT_EQ(recordCount, 3);
}

TEST_F(MapLoadingTest, AFileThatCannotBeOpenedKeepsTheMapLoadedBefore) {
    const std::string map = MapOfSize(600, "Kept", "10.15");
    LoadMapFile(Write("kept.mp", map).string());
    const std::string missing = (dir / "missing.mp").string();
    try {
        LoadMapFile(missing);
        FAIL() << "no error for a missing file";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot open file " + missing);
    }
    EXPECT_TRUE(Holds(map));
}

TEST_F(MapLoadingTest, SeventeenMillionBytesFitAndOneMoreIsRefused) {
    std::string full = MapOfSize(17'000'000, "Full", "10.15");
    const auto fullPath = Write("full.mp", full);
    LoadMapFile(fullPath.string());
    EXPECT_EQ(mapTextLength, 17'000'000);
    EXPECT_EQ(std::memcmp(mapText, full.data(), full.size()), 0);

    full.push_back(' ');
    const auto overPath = Write("over.mp", full);
    const std::string small = MapOfSize(600, "Small", "10.15");
    LoadMapFile(Write("small.mp", small).string());
    try {
        LoadMapFile(overPath.string());
        FAIL() << "no error for 17,000,001 bytes";
    } catch (const EMapTooLargeError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(overPath.string()), std::string::npos) << message;
        EXPECT_NE(message.find("17000000"), std::string::npos) << message;
    }
    EXPECT_TRUE(Holds(small));

    // Read as CR LF, two bare line feeds take 16,999,999 bytes over the limit.
    std::string widened(16'999'999, ' ');
    widened[100] = '\n';
    widened[200] = '\n';
    try {
        LoadMapFile(Write("widened.mp", widened).string());
        FAIL() << "no error for a map that does not fit once widened";
    } catch (const EMapTooLargeError& error) {
        EXPECT_NE(std::string(error.what()).find("widened.mp"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(Holds(small));

    // The full map converts: its one written object is at the start.
    LoadMapFile(fullPath.string());
    ConvertLoaded();
    EXPECT_EQ(recordCount, 3);
}

TEST_F(MapLoadingTest, BareLineFeedsAreReadAsCrLf) {
    // Line feeds alone, CR LF pairs and a lone carriage return, mixed.
    const auto path =
        Write("mixed.mp", "\nName=Mixed\n[POI]\r\nType=0x2f06\nData0=(1.5,2.5)\r\n[END]\n\r");
    LoadMapFile(path.string());
    EXPECT_TRUE(Holds("\r\nName=Mixed\r\n[POI]\r\nType=0x2f06\r\nData0=(1.5,2.5)\r\n[END]\r\n\r"));
    EXPECT_EQ(widenedLineEnds, 4);
}

TEST_F(MapLoadingTest, AConversionConsumesTheLoadedMap) {
    const auto path = kFixtures / "worked_example.mp";
    const std::string first = ConvertFile(path);
    EXPECT_EQ(first.size(), 109u);
    EXPECT_EQ(recordCount, 1);

    const std::string again = ConvertLoaded();
    EXPECT_TRUE(SameBytes(again, std::string("\r\nName=Test\r\n[INDEX=00000029][INDEX=00000000]") +
                                     std::string(12, '\0')));
    EXPECT_EQ(recordCount, 0);

    EXPECT_TRUE(SameBytes(ConvertFile(path), first));
}

TEST_F(MapLoadingTest, AShorterSecondOutputLeavesOnlyZerosBehindIt) {
    const std::string longer = ConvertFile(kFixtures / "interleaved.mp");
    const std::string shorter = ConvertFile(kFixtures / "worked_example.mp");
    ASSERT_LT(shorter.size(), longer.size());
    EXPECT_TRUE(std::all_of(indexedMap + outputLength, indexedMap + longer.size(),
                            [](unsigned char byte) { return byte == 0; }));

    // The saved file is the shorter one whole, also over a longer file.
    const auto out = dir / "out.mpi";
    WriteFile(out, longer + longer);
    SaveIndexedMap(out.string());
    EXPECT_TRUE(SameBytes(ReadFile(out), ReadFile(kFixtures / "worked_example.mpi")));
}

TEST_F(MapLoadingTest, ASaveThatCannotCreateItsFileLeavesNothing) {
    ConvertFile(kFixtures / "worked_example.mp");
    const std::string target = (dir / "no-such-folder" / "out.mpi").string();
    try {
        SaveIndexedMap(target);
        FAIL() << "no error for a missing folder";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot create file " + target);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

} // namespace
} // namespace gridmint::test

namespace gridmint::test {
namespace {

// The text check takes sixteen bytes at a time; it must say what the byte by
// byte rule says, at every density of control bytes and every ragged end.
TEST(TextCheck, AgreesWithTheRuleByteByByte) {
    const auto byRule = [](const std::vector<unsigned char>& bytes) {
        size_t controls = 0;
        for (const unsigned char byte : bytes) {
            if (byte == 0) {
                return false;
            }
            controls += byte < 0x20 && !(byte >= '\t' && byte <= '\r') && byte != 0x1A;
        }
        return controls * 100 <= bytes.size();
    };
    uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    int saidText = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<unsigned char> bytes(next() % 700);
        const uint32_t controlsIn = 1 + next() % 300; // about one control byte in this many
        for (unsigned char& byte : bytes) {
            byte = next() % controlsIn == 0 ? static_cast<unsigned char>(1 + next() % 31)
                                            : static_cast<unsigned char>(0x20 + next() % 224);
        }
        if (!bytes.empty() && next() % 10 == 0) {
            bytes[next() % bytes.size()] = 0;
        }
        const bool expected = byRule(bytes);
        saidText += expected;
        ASSERT_EQ(LooksLikeText(bytes), expected) << "round " << round;
    }
    EXPECT_GT(saidText, 300);
    EXPECT_LT(saidText, 2700);
}

} // namespace
} // namespace gridmint::test

namespace gridmint::test {
namespace {

// Line ends are widened sixteen bytes at a time: on text of nothing but CR, LF
// and letters, at every length and with every byte before it, the result must
// be the one byte by byte.
TEST(LineEnds, WideningAgreesWithTheRuleByteByByte) {
    uint32_t state = 777;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    const unsigned char alphabet[] = {'\r', '\n', 'a', '['};
    for (int round = 0; round < 4000; ++round) {
        std::vector<unsigned char> text(next() % 80);
        for (unsigned char& byte : text) {
            byte = alphabet[next() % 4];
        }
        const unsigned char before = alphabet[next() % 4];
        std::vector<unsigned char> expected;
        int64_t lineFeeds = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++lineFeeds;
                if ((i == 0 ? before : text[i - 1]) != '\r') {
                    expected.push_back('\r');
                }
            }
            expected.push_back(text[i]);
        }
        const auto length = static_cast<int64_t>(text.size());
        std::vector<unsigned char> widened(text.size() * 2 + 1);
        int64_t counted = 0;
        const int64_t written = CopyWidened(text.data(), length, widened.data(), before, &counted);
        widened.resize(static_cast<size_t>(written));
        ASSERT_EQ(widened, expected) << "round " << round;
        EXPECT_EQ(counted, lineFeeds);
        int64_t met = 0;
        const int64_t bare = CountBareLineFeeds(text.data(), length, before, &met);
        EXPECT_EQ(bare, written - length);
        EXPECT_EQ(met, lineFeeds);
        // Widened where it lies, as the splitter widens each block it reads
        // (a block that begins with the LF of a CR LF cut in two included).
        std::vector<unsigned char> inPlace(text);
        inPlace.resize(static_cast<size_t>(length + bare));
        WidenInPlace(inPlace.data(), length, bare);
        EXPECT_EQ(inPlace, expected) << "round " << round;
    }
}

} // namespace
} // namespace gridmint::test
