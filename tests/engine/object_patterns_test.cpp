// SPDX-License-Identifier: MIT
// The object patterns read exactly the bytes their reach declares. The fast
// search works out from these reaches which matches a cut can kill and which
// objects it must look at again; a pattern that read one byte further than it
// says would make the fast search silently miss a change.
#include <array>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/object_patterns.h"

namespace gridmint::test {
namespace {

struct PatternCase {
    const char* name;
    bool (*opensAt)(const ByteView&, int64_t);
    PatternReach reach;
    std::string match;   // a text the pattern accepts ...
    int32_t anchor;      // ... at this position of it
    std::string alphabet; // bytes that make near-matches likely
};

const PatternCase kPatterns[] = {
    {"object opening", ObjectOpensAt, kObjectOpeningReach, "[PO", 0, "[PO"},
    {"key opening", KeyOpensAt, kKeyOpeningReach, "Data0=(", 6, "Da=(0"},
    {"object closing", ObjectClosesAt, kObjectClosingReach, "END]", 3, "END]"},
};

constexpr int32_t kBuffer = 40;
constexpr int32_t kAnchor = 20;

TEST(ObjectPatternsTest, EachPatternReadsExactlyItsReach) {
    std::mt19937 random(7);
    for (const PatternCase& pattern : kPatterns) {
        SCOPED_TRACE(pattern.name);
        const int32_t first = kAnchor - pattern.reach.behind;
        const int32_t last = kAnchor + pattern.reach.ahead;
        std::array<unsigned char, kBuffer> bytes{};
        const ByteView view{bytes.data(), kBuffer};

        // The match itself, and both ends of the reach matter.
        std::memcpy(bytes.data() + kAnchor - pattern.anchor, pattern.match.data(), pattern.match.size());
        ASSERT_TRUE(pattern.opensAt(view, kAnchor));
        for (const int32_t end : {first, last}) {
            const unsigned char kept = bytes[end];
            bytes[end] = '#';
            EXPECT_FALSE(pattern.opensAt(view, kAnchor)) << "byte " << end - kAnchor << " is not read";
            bytes[end] = kept;
        }

        // No byte outside the reach changes the answer, for matches and near
        // matches alike.
        for (int trial = 0; trial < 2000; ++trial) {
            for (unsigned char& byte : bytes) {
                byte = static_cast<unsigned char>(pattern.alphabet[random() % pattern.alphabet.size()]);
            }
            if (trial % 2 == 0) {
                std::memcpy(bytes.data() + kAnchor - pattern.anchor, pattern.match.data(), pattern.match.size());
            }
            const bool answer = pattern.opensAt(view, kAnchor);
            for (int32_t at = 0; at < kBuffer; ++at) {
                if (at >= first && at <= last) {
                    continue;
                }
                const unsigned char kept = bytes[at];
                for (const char other : std::string("\0[PODa=(EN]x", 12)) {
                    bytes[at] = static_cast<unsigned char>(other);
                    ASSERT_EQ(pattern.opensAt(view, kAnchor), answer)
                        << "byte " << at - kAnchor << " outside the reach is read";
                }
                bytes[at] = kept;
            }
        }
    }
}

} // namespace
} // namespace gridmint::test
