// SPDX-License-Identifier: MIT
#include "engine/internal/fast_search_index.h"

#include <cstring>

#include "engine/parallel_work.h"
#include "platform/assertion.h"

namespace gridmint {

// Call once all matches are added. The closing entry has the largest int32 as its position and
// links to its own index, so a search or chain that runs past the last match stops there. Every
// previous_ link starts out pointing at itself, the closing entry's too.
void LiveMatches::Seal() {
    GRIDMINT_ASSERT(slots_.size() == static_cast<size_t>(count_));
    slots_.push_back({INT32_MAX, count_});
    if (withPrevious_) {
        previous_.resize(static_cast<size_t>(count_) + 1);
        for (int32_t i = 0; i <= count_; ++i) {
            previous_[static_cast<size_t>(i)] = i;
        }
    }
}

void ZeroBlocks::Reset(const unsigned char* text, int64_t textLength) {
    text_ = text;
    textLength_ = textLength;
    // One entry more than a partly filled last block needs, so a link to block + 1 stays inside
    // the array. A block that links to itself is not known to be zero.
    next_.resize(static_cast<size_t>((textLength >> kShift) + 2));
    for (size_t block = 0; block < next_.size(); ++block) {
        next_[block] = static_cast<int32_t>(block);
    }
}

void ZeroBlocks::Release() {
    LargeVector<int32_t>().swap(next_);
    text_ = nullptr;
    textLength_ = 0;
}

int32_t ZeroBlocks::NextNotZero(int32_t block) const {
    while (next_[block] != block) {
        // Halves the path while walking it, which keeps later lookups short. So even this const
        // lookup writes to next_.
        next_[block] = next_[next_[block]];
        block = next_[block];
    }
    return block;
}

void ZeroBlocks::MarkZero(int64_t first, int64_t last) {
    GRIDMINT_ASSERT(first >= 0 && first <= last && (last >> kShift) + 1 < static_cast<int64_t>(next_.size()));
    // Only the blocks that lie wholly inside [first, last].
    const auto firstBlock = static_cast<int32_t>((first + (1 << kShift) - 1) >> kShift);
    // With 64-byte blocks, [10, 200] gives firstBlock 1 and endBlock 3: blocks 1 and 2, bytes 64
    // to 191, are marked.
    const auto endBlock = static_cast<int32_t>((last + 1) >> kShift);
    if (firstBlock >= endBlock) {
        return; // most objects hold no whole block: their chain is not read
    }
    for (int32_t block = NextNotZero(firstBlock); block < endBlock; block = NextNotZero(block + 1)) {
        // Only the link changes, not the text. ZeroOut and RunEnd skip linked blocks unread, so
        // their bytes must really be zero.
        next_[block] = block + 1;
    }
}

// Clears [first, last], both included, but marks nothing. Marking the same range beforehand would
// make this skip its whole blocks and leave their old bytes standing.
void ZeroBlocks::ZeroOut(unsigned char* text, int64_t first, int64_t last) {
    int64_t at = first;
    while (at <= last) {
        auto block = static_cast<int32_t>(at >> kShift);
        const int32_t notZero = NextNotZero(block);
        if (notZero != block) {
            // This may land behind last, which ends the loop.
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

namespace {

// The first byte in [from, to) that is not zero, or `to`.
int64_t FirstNotZero(const unsigned char* text, int64_t from, int64_t to) {
    for (; from + 8 <= to; from += 8) {
        uint64_t word;
        // Copying into a word allows any alignment; the byte loop below then finds the exact
        // place.
        std::memcpy(&word, text + from, sizeof word);
        if (word != 0) {
            break;
        }
    }
    while (from < to && text[from] == 0) {
        ++from;
    }
    return from;
}

} // namespace

// Returns the last position of the zero run that holds position, or position itself when its byte
// is not zero or the table is empty.
int64_t ZeroBlocks::RunEnd(int64_t position) const {
    if (next_.empty() || text_[position] != 0) {
        return position;
    }
    int64_t at = position;
    while (at < textLength_) {
        const auto block = static_cast<int32_t>(at >> kShift);
        const int32_t notZero = NextNotZero(block);
        if (notZero != block) {
            at = int64_t{notZero} << kShift;
            continue;
        }
        const int64_t blockStart = int64_t{block} << kShift;
        const int64_t blockEnd = blockStart + kBlockSize;
        if (blockEnd > textLength_) {
            return FirstNotZero(text_, at, textLength_) - 1;
        }
        const int64_t stop = FirstNotZero(text_, at, blockEnd);
        if (stop < blockEnd) {
            // If the block's first byte is already not zero, this is the last byte of the block
            // before.
            return stop - 1;
        }
        // The scan may have begun in mid-block, so the bytes before it must be zero too before the
        // block is linked. Later calls then skip it.
        if (FirstNotZero(text_, blockStart, at) == at) {
            next_[block] = block + 1;
        }
        at = blockEnd;
    }
    return textLength_ - 1;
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
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    LargeVector<std::pair<int32_t, int32_t>>().swap(zeroRuns);
    LargeVector<int32_t>().swap(keyEvaluation);
    LargeVector<KeyEvaluation>().swap(evaluations);
    evaluatedBeforeWalk = 0;
    LargeVector<LoadedPair>().swap(loadedPairs);
    LargeVector<int32_t>().swap(cellFirst);
    LargeVector<int32_t>().swap(cellEntries);
    refiled = {};
    currentCell = -1;
    cursor = 0;
    foundObject = -1;
    foundKey = -1;
    foundEntry = -1;
    zeroBlocks.Release();
    if (EncoderRuns()) {
        // Set before the wake-up, so that the woken encoder finds the walk over. The wait or join
        // must finish before the jobs and their counters are reset below.
        walkDone = true;
        WakeEncoder();
        if (encoderOnWorker) {
            worker::Wait();
            encoderOnWorker = false;
        } else {
            encoder.join();
        }
    }
    LargeVector<RecordJob>().swap(jobs);
    jobsPublished = jobsClaimed = jobsDone = 0;
    // Lowered only once the encoder has stopped, ready for the next walk.
    walkDone = false;
}

} // namespace gridmint
