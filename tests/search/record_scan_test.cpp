// SPDX-License-Identifier: MIT
// The fast search's record scan takes shortcuts the plain search's byte-by-byte
// scan does not (blocks of bytes, the "[END]" just behind the last pair); on
// any object text both must give the same record and the same measure.
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/internal/record_encoder.h"
#include "engine/internal/workspace.h"

namespace gridmint::test {
namespace {

struct Scanned {
    int32_t measured;
    std::vector<unsigned char> record;
};

Scanned Scan(const std::string& text, ObjectSearch search) {
    objectSearch = search;
    const auto length = static_cast<int32_t>(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    Scanned scanned;
    scanned.measured = RecordEncoder(bytes, length, nullptr, 0, nullptr, nullptr, nullptr).Measure();
    scanned.record.assign(static_cast<size_t>(RecordEncoder::RoomFor(length)), 0);
    unsigned char pairField[32];
    unsigned char latField[15];
    unsigned char lonField[15];
    RecordEncoder encoder(bytes, length, scanned.record.data(), static_cast<int64_t>(scanned.record.size()),
                          pairField, latField, lonField);
    scanned.record.resize(static_cast<size_t>(encoder.Encode()));
    return scanned;
}

void ExpectSameScan(const std::string& text) {
    const Scanned plain = Scan(text, ObjectSearch::kPlain);
    const Scanned fast = Scan(text, ObjectSearch::kFast);
    objectSearch = ObjectSearch::kFast;
    EXPECT_EQ(fast.measured, plain.measured) << text;
    EXPECT_EQ(fast.record, plain.record) << text;
}

const std::string kLead = "[POI]\r\nType=0x2f06\r\nLabel=CAFE\r\nData0=(45.5,5.25)";

TEST(RecordScan, FastScanAsTheByteScanOnTheTailsOfObjects) {
    const std::string tails[] = {
        "\r\n[END]", "\n[END]", "[END]", "\r\n\r\n\r\n\r\n[END]", "\r\n\r\n\r\n\r\n\r\n[END]", "\r\n[END",
        "\r\n[EN]", "\r\n[END]\r\n", "\r\n[[END]", "\r\n([END]", "\r\n=([END]", "=(1,2)\r\n[END]",
        ",(3,4)\r\n[END]", ",(3,4)[END]", std::string("\r\n\0[END]", 8), std::string("\0\0[END]", 7),
        "\r\nData1=(6,7)\r\n[END]", "", "\r\n", "x[END]x[END]",
    };
    for (const std::string& tail : tails) {
        ExpectSameScan(kLead + tail);
    }
}

TEST(RecordScan, FastScanAsTheByteScanOnRandomTails) {
    std::mt19937 random(5);
    const std::string alphabet("[END]()=,\r\n0\0", 13); // the zero byte too
    for (int round = 0; round < 3000; ++round) {
        std::string tail(random() % 14, ' ');
        for (char& byte : tail) {
            byte = alphabet[random() % alphabet.size()];
        }
        if (random() % 2 == 0) {
            tail += "[END]";
        }
        ExpectSameScan(kLead + tail);
    }
}

// Leading texts and tails long enough for the scan's blocks, of the pieces a
// label full of sections is made of: "[END]" begun before the scan starts,
// or split across two blocks, must stop it exactly where the byte scan stops.
TEST(RecordScan, FastScanAsTheByteScanOnLabelsFullOfSections) {
    std::mt19937 random(11);
    const std::string pieces[] = {"[PO", "[END]", "[EN", "D]", "]", "[", "(", "=(", ",(", "1,2)", "x", "\r\n",
                                  std::string(1, '\0')};
    const auto piecesOf = [&](int most) {
        std::string text;
        for (int count = static_cast<int>(random() % most); count > 0; --count) {
            text += pieces[random() % std::size(pieces)];
        }
        return text;
    };
    for (int round = 0; round < 3000; ++round) {
        const std::string lead = piecesOf(2) + "\r\nLabel=" + piecesOf(40) + "\r\nData0=(45.5,5.25)";
        ExpectSameScan(lead + piecesOf(20) + (random() % 2 == 0 ? "\r\n[END]" : ""));
    }
}

} // namespace
} // namespace gridmint::test
