// SPDX-License-Identifier: MIT
#include "engine/fast_search_index.h"

#include <cassert>

namespace gridmint {

void LiveMatches::Seal() {
    slots_.resize(static_cast<size_t>(count_));
    slots_.push_back({INT32_MAX, 0});
    for (int32_t i = 0; i <= count_; ++i) {
        slots_[static_cast<size_t>(i)].next = i;
    }
    if (withPrevious_) {
        previous_.resize(static_cast<size_t>(count_) + 1);
        for (int32_t i = 0; i <= count_; ++i) {
            previous_[static_cast<size_t>(i)] = i;
        }
    }
}

void ZeroBlocks::Reset(int64_t textLength) {
    next_.resize(static_cast<size_t>((textLength >> kShift) + 2));
    for (size_t block = 0; block < next_.size(); ++block) {
        next_[block] = static_cast<int32_t>(block);
    }
}

void ZeroBlocks::Release() { LargeVector<int32_t>().swap(next_); }

int32_t ZeroBlocks::NextNotZero(int32_t block) const {
    while (next_[block] != block) {
        next_[block] = next_[next_[block]];
        block = next_[block];
    }
    return block;
}

void ZeroBlocks::MarkZero(int64_t first, int64_t last) {
    assert(first >= 0 && first <= last && (last >> kShift) + 1 < static_cast<int64_t>(next_.size()));
    // Only the blocks that lie wholly inside [first, last].
    const auto firstBlock = static_cast<int32_t>((first + (1 << kShift) - 1) >> kShift);
    const auto endBlock = static_cast<int32_t>((last + 1) >> kShift);
    if (firstBlock >= endBlock) {
        return; // most objects hold no whole block: their chain is not read
    }
    for (int32_t block = NextNotZero(firstBlock); block < endBlock; block = NextNotZero(block + 1)) {
        next_[block] = block + 1;
    }
}

void ZeroBlocks::ZeroOut(unsigned char* text, int64_t first, int64_t last) {
    int64_t at = first;
    while (at <= last) {
        auto block = static_cast<int32_t>(at >> kShift);
        const int32_t notZero = NextNotZero(block);
        if (notZero != block) {
            at = int64_t{notZero} << kShift;
            continue;
        }
        // A run of blocks not known to be zero is cleared in one go.
        const auto lastBlock = static_cast<int32_t>(last >> kShift);
        while (block < lastBlock && next_[block + 1] == block + 1) {
            ++block;
        }
        const int64_t stop = std::min(last, ((int64_t{block} + 1) << kShift) - 1);
        std::memset(text + at, 0, static_cast<size_t>(stop - at + 1));
        at = stop + 1;
    }
}

int64_t ZeroBlocks::RunEnd(int64_t position) const {
    const auto block = static_cast<int32_t>(position >> kShift);
    if (next_.empty() || next_[block] == block) {
        return position;
    }
    return (int64_t{NextNotZero(block)} << kShift) - 1;
}

void FastSearchIndex::ScannedMatches::Drop() {
    for (PatternMatches& half : halves) {
        half = PatternMatches{};
    }
    textLength = 0;
    kept = false;
}

void FastSearchIndex::Release() {
    scanned.Drop();
    grid = {};
    objects = {};
    keys = {};
    ends = {};
    LargeVector<std::pair<int32_t, int32_t>>().swap(zeroRuns);
    LargeVector<int32_t>().swap(keyEvaluation);
    LargeVector<KeyEvaluation>().swap(evaluations);
    LargeVector<int32_t>().swap(cellFirst);
    LargeVector<int32_t>().swap(cellEntries);
    refiled = {};
    currentCell = -1;
    cursor = 0;
    foundObject = -1;
    foundKey = -1;
    foundEntry = -1;
    zeroBlocks.Release();
    if (encoder.joinable()) {
        walkDone = true;
        WakeEncoder();
        encoder.join();
    }
    LargeVector<RecordJob>().swap(jobs);
    jobsPublished = jobsClaimed = jobsDone = 0;
    walkDone = false;
}

} // namespace gridmint
