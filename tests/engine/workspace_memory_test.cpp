// SPDX-License-Identifier: MIT
// The memory behind the engine: the fixed buffers made zero again, the pool
// of the search's arrays, and the work shared by two threads.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/huge_page_allocator.h"
#include "engine/parallel_work.h"
#include "test_support.h"

namespace gridmint::test {
namespace {

bool AllZero(const unsigned char* bytes, size_t length) {
    return std::all_of(bytes, bytes + length, [](unsigned char byte) { return byte == 0; });
}

// What a conversion, a cut and a record leave behind is cleared, wherever it
// lies in the buffers' pages: on their first and last bytes, on both sides of
// a page's and a huge page's edge.
TEST_F(WorkspaceTest, ResetClearsEveryBufferWhereverItWasWritten) {
    SetMapText("[IMG ID]\r\nName=Dirty\r\n[END-IMG ID]\r\n" + Poi("45.5,7.5") + Poi("46.5,8.5"));
    ConvertLoaded();
    ASSERT_GT(outputLength, 0);
    ASSERT_GT(cellHeaderCount, 0);
    const size_t offsets[] = {
        0, 1, 4095, 4096, 8191, (size_t{2} << 20) - 1, size_t{2} << 20, (size_t{4} << 20) - 1, 5'000'000};
    // The header offsets' array is the smallest buffer (a quarter of the
    // output's size): the offsets beyond it are left out there.
    for (const size_t offset : offsets) {
        recordBuffer[offset] = 'r';
        encodedRecord[offset] = 'e';
        if (offset < sizeof cellHeaderOffsets) {
            reinterpret_cast<unsigned char*>(cellHeaderOffsets)[offset] = 'c';
        }
    }
    recordBuffer[kRecordBufferSize - 1] = 'r';
    encodedRecord[kIndexedMapSize - 1] = 'e';
    cellHeaderOffsets[kMaxCellHeaders - 1] = 7;
    ResetWorkspace();
    EXPECT_TRUE(AllZero(mapText, kMapTextSize));
    EXPECT_TRUE(AllZero(indexedMap, kIndexedMapSize));
    EXPECT_TRUE(AllZero(recordBuffer, kRecordBufferSize));
    EXPECT_TRUE(AllZero(encodedRecord, kIndexedMapSize));
    EXPECT_TRUE(AllZero(reinterpret_cast<const unsigned char*>(cellHeaderOffsets), sizeof cellHeaderOffsets));
    EXPECT_EQ(mapTextLength, 0);
    EXPECT_EQ(outputLength, 0);
}

// Blocks of every size, given back out of order and taken again, never
// overlap and start on a cache line; the pool reuses what was given back.
TEST(LargeBlocks, NeverOverlapAndReuseWhatWasGivenBack) {
    struct Block {
        unsigned char* bytes;
        size_t size;
        unsigned char mark;
    };
    std::vector<Block> blocks;
    unsigned char mark = 0;
    auto take = [&](size_t size) {
        auto* bytes = static_cast<unsigned char*>(AllocateLarge(size));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes) % 64, 0u) << size;
        std::memset(bytes, ++mark, size);
        blocks.push_back({bytes, size, mark});
    };
    auto give = [&](size_t index) {
        FreeLarge(blocks[index].bytes, blocks[index].size);
        blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(index));
    };
    const size_t sizes[] = {0, 1, 63, 64, 65, 4096, 100'000, 1 << 20, (3 << 20) + 5, 4 << 20, 9 << 20};
    for (const size_t size : sizes) {
        take(size);
    }
    // Every other one back, then half the sizes again: into the holes first.
    const unsigned char* given = blocks[5].bytes; // the one of 4096 bytes
    for (size_t i = blocks.size(); i-- > 0;) {
        if (i % 2 == 1) {
            give(i);
        }
    }
    take(6000); // too large for the hole of 4096 bytes
    take(4096);
    EXPECT_LE(blocks.back().bytes, given) << "fresh memory taken while a block given back would do";
    for (const size_t size : sizes) {
        take(size / 2);
    }
    for (const Block& block : blocks) {
        EXPECT_TRUE(
            std::all_of(block.bytes, block.bytes + block.size, [&](unsigned char byte) { return byte == block.mark; }))
            << "block of " << block.size << " bytes";
    }
    while (!blocks.empty()) {
        give(blocks.size() / 2);
    }
}

// Both halves run, on two threads; a failure of either comes out after both
// ended (the first's when both fail); and work shared from inside shared work,
// or by two threads at once, still runs.
TEST(RunBoth, RunsBothAndRaisesTheirFailuresAfterBothEnded) {
    struct Case {
        bool firstFails;
        bool secondFails;
        const char* raised;
    };
    const Case cases[] = {{false, false, ""}, {true, false, "first"}, {false, true, "second"}, {true, true, "first"}};
    for (int round = 0; round < 3; ++round) {
        for (const Case& c : cases) {
            std::atomic<int> ended{0};
            std::thread::id firstThread;
            std::thread::id secondThread;
            std::string raised;
            try {
                RunBoth(
                    [&] {
                        firstThread = std::this_thread::get_id();
                        ++ended;
                        if (c.firstFails) {
                            throw std::runtime_error("first");
                        }
                    },
                    [&] {
                        secondThread = std::this_thread::get_id();
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                        ++ended;
                        if (c.secondFails) {
                            throw std::runtime_error("second");
                        }
                    });
            } catch (const std::runtime_error& error) {
                raised = error.what();
            }
            EXPECT_EQ(raised, c.raised);
            EXPECT_EQ(ended, 2);
            EXPECT_NE(firstThread, secondThread);
        }
    }
    std::atomic<int> sum{0};
    auto nested = [&] { RunBoth([&] { sum += 1; }, [&] { sum += 10; }); };
    std::thread beside([&] { RunBoth(nested, nested); });
    RunBoth(nested, nested);
    beside.join();
    EXPECT_EQ(sum, 44);
}

} // namespace
} // namespace gridmint::test
