// SPDX-License-Identifier: MIT
// The header's checksum is taken piece by piece as the windows bring it: it
// must not depend on where the windows cut it.
#include <string>

#include <gtest/gtest.h>

#include "split/piece_checksum.h"
#include "tests/support/map_generator.h"

namespace gridmint::split {
namespace {

ByteView ViewOf(const std::string& text, size_t from, size_t to) {
    return ByteView{reinterpret_cast<const unsigned char*>(text.data()) + from, static_cast<int64_t>(to - from)};
}

TEST(PieceChecksumTest, TextInPartsSumsAsTheWholeWhereverItIsCut) {
    const std::string map = support::GenerateRealisticMap(3, 20'000);
    // Around the lengths at which the checksum changes its way of reading.
    for (const size_t length : {0, 1, 3, 16, 17, 128, 129, 240, 241, 256, 1024, 1025, 5000}) {
        const std::string text = map.substr(0, length);
        ASSERT_EQ(text.size(), length);
        const uint64_t whole = ChecksumOf(ViewOf(text, 0, length));
        for (size_t cut = 0; cut <= length; cut += length > 300 ? 37 : 1) {
            SCOPED_TRACE(std::to_string(length) + " cut at " + std::to_string(cut));
            RunningChecksum parts;
            parts.Add(ViewOf(text, 0, cut));
            parts.Add(ViewOf(text, cut, cut));
            parts.Add(ViewOf(text, cut, length));
            EXPECT_EQ(parts.value(), whole);
        }
    }
}

} // namespace
} // namespace gridmint::split
