// SPDX-License-Identifier: MIT
// The end of a run of zeros, as the encoding of a nested cut asks for it: read
// from the text between the 64-byte blocks known to be zero, and a block found
// all zero known from then on. A block wrongly taken for zero would let an
// encoding pass over a pair or an end marker.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/internal/fast_search_index.h"

namespace {

struct Query {
    int64_t position;
    int64_t runEnd;
};

struct Case {
    const char* name;
    int64_t length;
    std::vector<std::pair<int64_t, int64_t>> zeros;  // [first, last] set to zero in the text
    std::vector<std::pair<int64_t, int64_t>> marked; // [first, last] told to MarkZero
    std::vector<Query> queries;                      // asked in this order
};

TEST(ZeroBlocks, RunEndsAsTheTextHoldsThem) {
    const Case cases[] = {
        {"a run inside one block", 256, {{10, 19}}, {}, {{10, 19}, {15, 19}, {19, 19}}},
        {"not a zero", 256, {{10, 19}}, {}, {{9, 9}, {20, 20}}},
        // The middle block is found all zero by the first query and passed
        // over by the second.
        {"a run over a whole block no cut covered", 256, {{60, 130}}, {}, {{60, 130}, {62, 130}, {64, 130}}},
        // Block 1 ends the run of the first query zero but begins with text:
        // it must not be taken for zero, or the run from block 0 would run
        // on through it.
        {"a block whose head holds text", 256, {{40, 63}, {70, 200}}, {}, {{70, 200}, {40, 63}, {64, 64}}},
        {"a block known zero", 256, {{50, 140}}, {{64, 127}}, {{50, 140}, {100, 140}}},
        {"known blocks one after another", 320, {{30, 260}}, {{64, 191}, {192, 255}}, {{30, 260}, {250, 260}}},
        {"a run to the end of the text", 256, {{200, 255}}, {}, {{200, 255}, {255, 255}}},
        {"a run to the end of a text of part of a block", 250, {{100, 249}}, {}, {{100, 249}, {128, 249}}},
    };
    for (const Case& c : cases) {
        std::string text(static_cast<size_t>(c.length), 'a');
        for (const auto& [first, last] : c.zeros) {
            for (int64_t at = first; at <= last; ++at) {
                text[static_cast<size_t>(at)] = '\0';
            }
        }
        gridmint::ZeroBlocks blocks;
        blocks.Reset(reinterpret_cast<const unsigned char*>(text.data()), c.length);
        for (const auto& [first, last] : c.marked) {
            blocks.MarkZero(first, last);
        }
        for (const Query& query : c.queries) {
            EXPECT_EQ(blocks.RunEnd(query.position), query.runEnd) << c.name << ", from " << query.position;
        }
    }
}

} // namespace
