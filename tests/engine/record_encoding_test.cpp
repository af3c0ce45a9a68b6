// SPDX-License-Identifier: MIT
// Records: the leading text byte for byte, every pair as two floats, "[END]";
// and the cell headers' digits, which only the appended headers receive.
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/internal/record_encoder.h"
#include "tests/support/engine_internals.h"
#include "test_support.h"

namespace gridmint::test {
namespace {

class RecordEncodingTest : public WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        ProbeByteOrder();
    }

    // Puts `object` into recordBuffer as a cut would, encodes it and returns
    // what was appended.
    static std::string Encode(const std::string& object) {
        std::memset(recordBuffer, 0, object.size() + 64);
        std::memcpy(recordBuffer, object.data(), object.size());
        objectLength = static_cast<int32_t>(object.size());
        const int32_t before = outputLength;
        EncodeRecord();
        return std::string(reinterpret_cast<const char*>(indexedMap) + before,
                           static_cast<size_t>(outputLength - before));
    }
};

const std::string kCafe = "[POI]\r\nType=0x2f06\r\nLabel=CAFE\r\nData0=(45.25,-122.25)\r\n[END]";

TEST_F(RecordEncodingTest, TheSixtyByteObjectBecomesAFiftyTwoByteRecord) {
    ASSERT_EQ(kCafe.size(), 60u);
    const std::string expected =
        kCafe.substr(0, 39) + std::string("\x00\x00\x35\x42\x00\x80\xF4\xC2", 8) + "[END]";
    outputLength = 29; // behind a map header and a cell header
    EXPECT_TRUE(SameBytes(Encode(kCafe), expected));
    EXPECT_EQ(outputLength, 29 + 52);
}

TEST_F(RecordEncodingTest, EveryPairOfTheObjectFollowsTheLeadingText) {
    const struct {
        const char* name;
        std::string object;
        std::string record;
    } cases[] = {
        // Pairs of every coordinate line, nothing of their keys or of the keys after them.
        {"several lines",
         "[POLYLINE]\r\nType=0x06\r\nData0=(45.25,-122.25),(45.5,-122.5)\r\nData1=(45.75,-122.75)"
         "\r\n"
         "EndLevel=1\r\n[END]",
         "[POLYLINE]\r\nType=0x06\r\nData0=(" + Le(45.25f) + Le(-122.25f) + Le(45.5f) +
             Le(-122.5f) + Le(45.75f) + Le(-122.75f) + "[END]"},
        // Any "(" behind "=" opens a pair: the leading text ends at the label's.
        {"key value in parentheses",
         "[POI]\r\nType=0x2f06\r\nLabel=(2)\r\nData0=(45.25,-122.25)\r\n[END]",
         "[POI]\r\nType=0x2f06\r\nLabel=(" + Le(2.0f) + Le(0.0f) + Le(45.25f) + Le(-122.25f) +
             "[END]"},
        // A "(" behind anything else does not.
        {"other parentheses", "[POI]\r\nLabel=A (B)\r\nData0=(1.5,2.5) (3.5,4.5)\r\n[END]",
         "[POI]\r\nLabel=A (B)\r\nData0=(" + Le(1.5f) + Le(2.5f) + "[END]"},
        // 31 bytes reach the parser; the scan goes on behind them.
        {"pair text over 31 bytes",
         "[POI]\r\nData0=(45.25,-122.25" + std::string(19, '0') + "),(1.5,2.5)\r\n[END]",
         "[POI]\r\nData0=(" + Le(45.25f) + Le(-122.25f) + Le(1.5f) + Le(2.5f) + "[END]"},
        // Built apart from the scanned text, short pairs lose nothing.
        {"short pairs", "[POLYLINE]\r\nData0=(1,2),(3,4),(1.5,2.5)\r\n[END]",
         "[POLYLINE]\r\nData0=(" + Le(1.0f) + Le(2.0f) + Le(3.0f) + Le(4.0f) + Le(1.5f) + Le(2.5f) +
             "[END]"},
        // The record stops at the first "[END]" of the cut.
        {"two objects in one cut",
         "[POI]\r\nOrigin0=(1.5,2.5)\r\n[END]\r\n[POI]\r\nData0=(3.5,4.5)\r\n[END]",
         "[POI]\r\nOrigin0=(" + Le(1.5f) + Le(2.5f) + "[END]"},
        // Without "[END]" inside the object, the record is closed at its end,
        // also behind a pair text the end cuts off.
        {"no end marker", "[POI]\r\nData0=(1.5,2.5)\r\nXEND]",
         "[POI]\r\nData0=(" + Le(1.5f) + Le(2.5f) + "[END]"},
        {"pair cut off", "[POI]\r\nData0=(1.5,2.5",
         "[POI]\r\nData0=(" + Le(1.5f) + Le(2.5f) + "[END]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        outputLength = 0;
        EXPECT_TRUE(SameBytes(Encode(c.object), c.record));
        EXPECT_EQ(recordWritePos, outputLength);
    }
}

TEST_F(RecordEncodingTest, AnObjectWithoutAPairAppendsNothing) {
    const char* objects[] = {
        "[POI]\r\nType=0x2f06\r\n[END]",
        // "[END]" in a label, before the first pair.
        "[POI]\r\nLabel=[END]\r\nData0=(1.5,2.5)\r\n[END]",
        "[POI]\r\nType=0x2f06\r\nEND]",
    };
    for (const char* object : objects) {
        SCOPED_TRACE(object);
        outputLength = 29;
        recordCount = 0;
        EXPECT_EQ(Encode(object), "");
        EXPECT_EQ(outputLength, 29);
        EXPECT_EQ(recordCount, 0);
        EXPECT_EQ(recordWritePos, 0);
    }
}

TEST_F(RecordEncodingTest, FloatsGoOutLeastSignificantByteFirstOnceProbed) {
    float probe = 1.234567f;
    unsigned char first = 0;
    std::memcpy(&first, &probe, 1);
    EXPECT_EQ(littleEndianHost, first == 0x4B ? 1 : 0);

    // Unprobed, a little-endian host writes each float the other way round.
    littleEndianHost = 1 - littleEndianHost;
    const std::string reversed = Encode("[POI]\r\nData0=(45.25,1)\r\n[END]");
    const std::string lat = Le(45.25f);
    EXPECT_EQ(reversed.substr(14, 4), std::string(lat.rbegin(), lat.rend()));
}

TEST_F(RecordEncodingTest, OnlyTheAppendedCellHeadersReceiveDigits) {
    // "[IN" stands in the name, in a label and in the bytes of the latitude
    // 51.57164 (5B 49 4E 42); none of them is a cell header.
    SetMapText("[IMG ID]\r\nName=[INN\r\n[END-IMG ID]\r\n"
               "[POI]\r\nType=0x2f06\r\nLabel=[INFO]\r\nData0=(51.57164,-122.25)\r\n[END]\r\n");
    ASSERT_EQ(Le(ParsePair("51.57164,-122.25").latitude), "[INB");
    const std::string record =
        "[POI]\r\nType=0x2f06\r\nLabel=[INFO]\r\nData0=([INB" + Le(-122.25f) + "[END]";
    const std::string expected =
        "\r\nName=[INN\r\n[INDEX=00000083]" + record + "[INDEX=00000000]" + std::string(12, '\0');
    EXPECT_TRUE(SameBytes(ConvertLoaded(), expected));
}

// An encoder whose caller wants no halves reads its pairs in place; it must
// write the record of one that copies them, up to pairs cut by the end.
TEST_F(RecordEncodingTest, PairsReadInPlaceGiveTheRecordOfCopiedOnes) {
    using namespace std::string_literals;
    const std::string pieces[] = {"(",    ")",   ",",       "),(",   "(52.12345,-21.54321)", "-",   "1.5",
                                  ".",    "7",   "\r\n",    "[END]", "12345678901234.5",     "\0"s, "\xC3",
                                  "0.25", "-0.", "Data1=(", " "};
    std::mt19937_64 random(7);
    for (const ObjectSearch search : {ObjectSearch::kPlain, ObjectSearch::kFast}) {
        objectSearch = search;
        for (int trial = 0; trial < 20'000; ++trial) {
            std::string object = "[POLYLINE]\r\nData0=(";
            for (uint64_t count = random() % 30; count > 0; --count) {
                object += pieces[random() % std::size(pieces)];
            }
            const auto encode = [&object](bool halves) {
                const auto length = static_cast<int32_t>(object.size());
                std::vector<unsigned char> record(static_cast<size_t>(RecordEncoder::RoomFor(length)));
                unsigned char pair[32];
                unsigned char latitude[15];
                unsigned char longitude[15];
                RecordEncoder encoder(reinterpret_cast<const unsigned char*>(object.data()), length, record.data(),
                                      static_cast<int64_t>(record.size()), halves ? pair : nullptr,
                                      halves ? latitude : nullptr, halves ? longitude : nullptr);
                record.resize(static_cast<size_t>(encoder.Encode()));
                return record;
            };
            ASSERT_EQ(encode(false), encode(true)) << object;
        }
    }
}

} // namespace
} // namespace gridmint::test
