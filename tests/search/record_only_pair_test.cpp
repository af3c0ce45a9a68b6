// SPDX-License-Identifier: MIT
// A record whose measure found it to hold its key's pair alone is written
// without a scan (EncodeOnlyPair); it must be byte for byte the record the
// full encoding gives, and the measure must not claim the shape for any text
// that holds another stop. The measure that looks for that shape first
// (MeasureWithKeyAt) must say what the full measure says.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/coordinate_parser.h"
#include "engine/object_patterns.h"
#include "engine/internal/record_encoder.h"
#include "engine/internal/workspace.h"

namespace gridmint::test {
namespace {

struct Checked {
    bool onlyPair = false;
    bool sameRecord = true;
    bool sameMeasure = true;
};

// Measures `text` as the fast search does ahead of the walk, with the key the
// search would give its object; where the measure finds the key's pair alone,
// compares the shortcut with the full encoding that knows that pair.
Checked Check(const std::string& text) {
    objectSearch = ObjectSearch::kFast;
    const auto length = static_cast<int32_t>(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const ByteView view{bytes, length};
    const int64_t key = FindCoordinateKey(view, 0);
    Checked checked;
    if (key < 0) {
        return checked;
    }
    RecordEncoder measurer(bytes, length, nullptr, 0, nullptr, nullptr, nullptr);
    const int32_t measured = measurer.Measure();
    checked.onlyPair = measurer.HoldsOnlyPairAt(key, measured);
    RecordEncoder looker(bytes, length, nullptr, 0, nullptr, nullptr, nullptr);
    const int32_t looked = looker.MeasureWithKeyAt(key);
    checked.sameMeasure = looked == measured && looker.HoldsOnlyPairAt(key, looked) == checked.onlyPair;
    if (!checked.onlyPair) {
        return checked;
    }
    const PairReading pair = ReadPairAt(view, key);
    std::vector<unsigned char> full(static_cast<size_t>(measured));
    RecordEncoder encoder(bytes, length, full.data(), measured, nullptr, nullptr, nullptr);
    encoder.KnowPair(key, pair.latitude, pair.longitude, pair.stop);
    const int32_t encoded = encoder.Encode();
    std::vector<unsigned char> shortcut(static_cast<size_t>(measured));
    const int32_t written = RecordEncoder::EncodeOnlyPair(bytes, static_cast<int32_t>(key), pair.latitude,
                                                          pair.longitude, shortcut.data(), measured);
    checked.sameRecord = encoded == measured && written == measured && full == shortcut;
    return checked;
}

TEST(RecordOnlyPair, ShapeFoundOnlyWhereTheKeyPairIsTheOnlyStop) {
    const struct {
        const char* text;
        bool onlyPair;
    } cases[] = {
        {"[POI]\r\nType=0x2f06\r\nLabel=CAFE\r\nData0=(45.5,5.25)\r\n[END]", true},
        {"[POI]\r\nData0=(45.5,5.25)[END]", true},
        {"[POI]\r\nData0=(45.5,5.25)\r\n", true}, // no end marker: the record still ends there
        {"[POI]\r\nLabel=(x\r\nData0=(45.5,5.25)\r\n[END]", false}, // a stop before the key
        {"[POI]\r\nLabel=a,(b\r\nData0=(45.5,5.25)\r\n[END]", false},
        {"[POI]\r\nData0=(45.5,5.25),(45.6,5.3)\r\n[END]", false},
        {"[POI]\r\nData0=(45.5,5.25)\r\nData1=(1,2)\r\n[END]", false},
        {"[POI]\r\nData0=(45.5,5.25)\r\nX=(\r\n[END]", false},
        {"[POI]\r\n[END]\r\nData0=(45.5,5.25)\r\n[END]", false}, // ends before any pair
        {"[POI]\r\nData0=(45.5,5.25)[END][END]", true},
        {"[POI]\r\nLabel=A LONG NAME OF A PLACE\r\nData0=(45.5,5.25)\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n[END]", true},
        {"[POI]\r\nLabel=A LONG NAME OF A PLACE\r\nData0=(45.5,5.25)\r\n\r\n\r\n\r\n\r\n\r\n\r\n(\r\n[END]", true},
        {"[POI]\r\nLabel=A LONG NAME OF A [PLACE\r\nData0=(45.5,5.25)\r\n[END]", true},
        // The copy of a pair without ')' stops 31 bytes on, here on the '(' of
        // a second pair, or on the end marker.
        {"[POI]\r\nData0=(45.5,5.25000000000000000000000=(1,2)\r\n[END]", false},
        {"[POI]\r\nData0=(45.5,5.250000000000000000000000[END]", true},
    };
    for (const auto& c : cases) {
        const Checked checked = Check(c.text);
        EXPECT_EQ(checked.onlyPair, c.onlyPair) << c.text;
        EXPECT_TRUE(checked.sameRecord) << c.text;
        EXPECT_TRUE(checked.sameMeasure) << c.text;
    }
}

TEST(RecordOnlyPair, ShortcutAsTheFullEncodingOnRandomObjects) {
    std::mt19937 random(11);
    const std::string alphabet("[END]()=,\r\n0.5-Da\0", 18); // the zero byte too
    const auto noise = [&](size_t most) {
        std::string text(random() % (most + 1), ' ');
        for (char& byte : text) {
            byte = alphabet[random() % alphabet.size()];
        }
        return text;
    };
    int onlyPair = 0;
    for (int round = 0; round < 4000; ++round) {
        const bool plainLead = random() % 2 == 0;
        const bool plainTail = random() % 2 == 0;
        // Leads and tails shorter and longer than the blocks the look reads.
        const std::string text = "[POI]\r\n" + (plainLead ? std::string("Label=CAFE\r\n") : noise(40)) +
                                 "Data0=(" + noise(3) + "45.5" + noise(2) + ",5.25" + noise(2) + ")" +
                                 (plainTail ? std::string(random() % 30, '\n') : noise(40)) +
                                 (random() % 4 ? "[END]" : "");
        const Checked checked = Check(text);
        EXPECT_TRUE(checked.sameRecord) << text;
        EXPECT_TRUE(checked.sameMeasure) << text;
        onlyPair += checked.onlyPair ? 1 : 0;
    }
    // Both shapes are reached.
    EXPECT_GT(onlyPair, 0);
    EXPECT_LT(onlyPair, 4000);
}

} // namespace
} // namespace gridmint::test
