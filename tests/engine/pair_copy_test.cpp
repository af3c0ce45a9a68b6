// SPDX-License-Identifier: MIT
// Where a pair copy stops is asked for without copying when records are
// measured; that answer must be the copy's own wherever the '(' stands, also
// when the text ends before the copy could take all it may.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/pair_copy.h"

namespace gridmint::test {
namespace {

void ExpectStopsAsTheCopy(const std::string& text, int64_t length) {
    const ByteView view{reinterpret_cast<const unsigned char*>(text.data()), length};
    for (int64_t open = -2; open <= length + 1; ++open) {
        unsigned char field[32];
        const int64_t copied = CopyPair(view, open, field);
        ASSERT_EQ(StopOfPairCopy(view, open), copied) << "open " << open << " length " << length << " text " << text;
        ASSERT_EQ(StopOfPairCopyNearTheEnds(view, open), copied) << "open " << open << " length " << length;
    }
}

TEST(PairCopyTest, StopIsTheCopysOwnEverywhere) {
    const std::string cases[] = {
        "(45.00000,5.00000)\r\n[END]",
        "Data0=(19.19000,19.19000)\r\n[END]\r\n",
        "(1,2)",
        "(123456789012345678901234567890123456789)",
        "((((",
        ")",
        "",
    };
    for (const std::string& text : cases) {
        for (int64_t length = 0; length <= static_cast<int64_t>(text.size()); ++length) {
            ExpectStopsAsTheCopy(text, length);
        }
    }
}

TEST(PairCopyTest, StopIsTheCopysOwnOnRandomTexts) {
    std::mt19937 random(11);
    const std::string alphabet("()0123456789.,-\r\n\0", 18); // the zero byte too
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 80, ' ');
        for (char& byte : text) {
            byte = alphabet[random() % alphabet.size()];
        }
        ExpectStopsAsTheCopy(text, static_cast<int64_t>(text.size()));
    }
}

} // namespace
} // namespace gridmint::test
