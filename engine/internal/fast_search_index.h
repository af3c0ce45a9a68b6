// SPDX-License-Identifier: MIT
// The data of the fast object search (engine/fast_object_search.cpp explains
// how it is used). One instance lives in the workspace.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <atomic>
#include <queue>
#include <thread>
#include <vector>

#include "engine/grid_geometry.h"
#include "engine/huge_page_allocator.h"
#include "engine/internal/pattern_matches.h"
#include "engine/internal/zero_run_index.h"
#include "platform/assertion.h"

namespace gridmint {

// Sorted positions of the matches of one pattern, with "is it still a match"
// kept as chains to the next (and, where asked for, the previous) live one,
// so that the first live match at or after an index is found in near O(1).
// A match's position lies beside its link to the next: the walk follows the
// chain and then reads the position, and on a large map each separate array
// it reads is a cache miss of its own.
class LiveMatches {
public:
    void Reset(bool withPrevious) {
        slots_.clear();
        previous_.clear();
        count_ = 0;
        withPrevious_ = withPrevious;
    }
    // Each match is live when added: its slot links to itself at once, and
    // sealing need not pass over the slots again.
    void Add(int32_t position) {
        slots_.push_back({position, count_});
        ++count_;
    }
    void Reserve(size_t count) { slots_.reserve(count + 1); }
    void Seal();
    int32_t Count() const { return count_; }
    int32_t PositionOf(int32_t index) const { return slots_[index].position; }
    // The index of the first match at or after `position`, live or not.
    int32_t LowerBound(int64_t position) const {
        const auto first = slots_.begin();
        return static_cast<int32_t>(
            std::lower_bound(first, first + count_, position,
                             [](const Slot& slot, int64_t value) { return slot.position < value; }) -
            first);
    }
    bool IsLive(int32_t index) const { return slots_[index].next == index; }
    void Kill(int32_t index) {
        GRIDMINT_ASSERT(index >= 0 && index < Count());
        slots_[index].next = index + 1;
        if (withPrevious_) {
            previous_[index + 1] = index;
        }
    }
    // The first live index at or after `index` (Count() when none).
    int32_t Find(int32_t index) {
        GRIDMINT_ASSERT(index >= 0 && index <= count_);
        while (slots_[index].next != index) {
            slots_[index].next = slots_[slots_[index].next].next;
            index = slots_[index].next;
        }
        return index;
    }
    int32_t NextLive(int32_t index) { return Find(index + 1); }
    // Asks for the memory that IsLive, Find and PreviousLive read first for
    // `index`, ahead of the walk's need.
    [[gnu::always_inline]] void Prefetch(int32_t index) const {
        __builtin_prefetch(&slots_[static_cast<size_t>(index)]);
        if (withPrevious_) {
            __builtin_prefetch(&previous_[static_cast<size_t>(index)]);
        }
    }
    // The last live index before `index` (-1 when none); needs withPrevious.
    int32_t PreviousLive(int32_t index) {
        GRIDMINT_ASSERT(index >= 0 && static_cast<size_t>(index) < previous_.size());
        while (previous_[index] != index) {
            previous_[index] = previous_[previous_[index]];
            index = previous_[index];
        }
        return index - 1;
    }

private:
    struct Slot {
        int32_t position;
        int32_t next; // the slot's own index while the match is live
    };
    // One slot per match and one past them (always live), where every chain
    // ends.
    LargeVector<Slot> slots_;
    // previous_[i + 1] leads to one past the last live index before i + 1.
    LargeVector<int32_t> previous_;
    int32_t count_ = 0;
    bool withPrevious_ = false;
};

// Which 64-byte blocks of the text are known to be all zero (cut out, or zero
// in the loaded text), kept as a chain to the next block not known to be, so
// that a stretch of zeroed blocks is passed over in near O(1): a cut can
// enclose the zeroed text of earlier cuts, and neither its encoding nor its
// zeroing reads that text again.
class ZeroBlocks final : public ZeroRunIndex {
public:
    void Reset(const unsigned char* text, int64_t textLength);
    void Release();
    // Notes that the text in [first, last] is zero now.
    void MarkZero(int64_t first, int64_t last);
    // Sets text[first..last] to zero, passing over blocks known to be zero.
    void ZeroOut(unsigned char* text, int64_t first, int64_t last);
    // The end of the run of zeros at `position` as the text now holds it,
    // which must be up to date (every cut so far zeroed). Cuts mostly zero
    // less than whole blocks, so a run seen here is read from the text
    // between blocks known to be zero, and a block found all zero is known
    // from then on: each is read whole at most once.
    int64_t RunEnd(int64_t position) const override;
    // Asks for what MarkZero reads first for a cut that starts at `first`.
    [[gnu::always_inline]] void Prefetch(int64_t first) const {
        const auto block = static_cast<size_t>((first + kBlockSize - 1) >> kShift);
        if (block < next_.size()) {
            __builtin_prefetch(&next_[block]);
        }
    }

private:
    static constexpr int kShift = 6;
    static constexpr int64_t kBlockSize = int64_t{1} << kShift;
    int32_t NextNotZero(int32_t block) const;

    mutable LargeVector<int32_t> next_;
    const unsigned char* text_ = nullptr;
    int64_t textLength_ = 0;
};

// What a coordinate key gives the objects that read it: every object whose
// first live key it is shares its pair, its cells and its end. There is one
// for nearly every object of a map of points, and the walk reads them in an
// order of their own: kept small, they touch less memory and fewer lines.
struct KeyEvaluation {
    int32_t key;             // its index among the keys
    int32_t firstObjectFrom; // index of the first object at or after the key's window start
    float latitude;
    float longitude;
    int32_t endFrom; // index of the first end at or after the pair's stop
    // The record measured ahead for this key, recordLength bytes long (0: no
    // pair), is that of the object firstObjectFrom + recordObjectAfterFirst
    // cut up to the end at endFrom as the key was evaluated before the walk:
    // an evaluation made again drops it.
    int32_t recordLength;
    // The cells whose test the pair passes; a grid has at most 1,803 rows and
    // 3,603 columns.
    int16_t rowFirst, rowEnd, columnFirst, columnEnd;
    uint8_t stopOffset; // where the pair copy stopped, counted from the key's '('
    // The objects of a window are at most 200 / 3 apart in index ("[PO").
    uint8_t recordObjectAfterFirst;
    // Whether that record holds the key's pair alone, the first stop of its
    // scan (a point of interest mostly): then it is encoded without a scan.
    bool recordHoldsOnlyKeyPair;
    static constexpr uint8_t kNoRecord = UINT8_MAX;
};

struct FastSearchIndex {
    // What the bounds scan collected for the search in its pass over the
    // loaded text, by halves in text order, until the search's Begin takes it
    // over. It describes the text as the scan read it, so it is dropped
    // whenever that text may change: at every load, at the start of every
    // walk (the first cut changes it) and when a conversion stops before
    // its build.
    struct ScannedMatches {
        PatternMatches halves[2];
        int32_t textLength = 0;
        bool kept = false;
        void Drop();
    } scanned;

    GridLines grid;

    LiveMatches objects; // every "[PO" below the search limit
    LiveMatches keys;    // every coordinate key's '('
    LiveMatches ends;    // every "END]"'s ']'
    // Zero bytes of the loaded text, as runs [first, last]: rare, mostly none.
    LargeVector<std::pair<int32_t, int32_t>> zeroRuns;

    // keyEvaluation[k]: index into evaluations, or -1 while key k has none.
    LargeVector<int32_t> keyEvaluation;
    LargeVector<KeyEvaluation> evaluations;
    // Evaluations below this index were made before the walk, from the
    // loaded text.
    int32_t evaluatedBeforeWalk = 0;
    // The pair a key evaluated before the walk read in the loaded text, kept
    // apart only when a cut made the key read again (rare; the others still
    // hold it), for the objects left in the text. A key may appear more than
    // once: its first entry holds the loaded pair.
    struct LoadedPair {
        int32_t key;
        float latitude;
        float longitude;
    };
    LargeVector<LoadedPair> loadedPairs;

    // Evaluations grouped by cell, each group in text order of their keys.
    LargeVector<int32_t> cellFirst;
    LargeVector<int32_t> cellEntries;
    // Evaluations filed anew after a cut: (cell << 32) | evaluation index.
    std::priority_queue<uint64_t, std::vector<uint64_t>, std::greater<>> refiled;

    int64_t currentCell = -1;
    int32_t cursor = 0;
    int32_t foundObject = -1; // the object the last search returned
    int32_t foundKey = -1;    // and its key
    int32_t foundEntry = -1;  // and that key's evaluation

    ZeroBlocks zeroBlocks;

    // Records laid out by the walk and encoded behind it: the walk reserves
    // each one's place in the output and goes on; a second thread (and the
    // walk's own, when it must read the text or has finished) encodes them
    // from the text into their places and then zeroes their text. A job
    // carries all the encoding needs, so that the other thread reads nothing
    // the walk has in its own cache but the job; the jobs go round a ring
    // of kJobRing, which the walk settles when it is full.
    struct RecordJob {
        int32_t start;  // the object's text: [start, start + length)
        int32_t length;
        int32_t offset; // its record's place in the output, recordLength bytes (0: no pair)
        int32_t recordLength;
        float latitude; // the pair of the key at start + keyOffset, read already
        float longitude;
        int32_t keyOffset;
        int32_t stopOffset; // where that pair's copy stopped, from start
        bool onlyKeyPair;   // the record holds that pair alone
    };
    static constexpr int32_t kJobRing = 4096;
    LargeVector<RecordJob> jobs;
    std::atomic<int32_t> jobsPublished{0};
    std::atomic<int32_t> jobsClaimed{0};
    std::atomic<int32_t> jobsDone{0};
    std::atomic<bool> walkDone{false};
    // Counts the walk's calls to the encoder thread, which sleeps on it when
    // it has nothing to do rather than spin: with several conversions side
    // by side (a batch, the tiles of a split), a spinning thread takes a core
    // from another conversion.
    std::atomic<uint32_t> encoderWake{0};
    // The encoder runs on the engine's worker thread (engine/parallel_work.h),
    // kept for the process; on a thread of its own only when the worker is
    // busy or cannot be had.
    bool encoderOnWorker = false;
    std::thread encoder;
    bool EncoderRuns() const { return encoderOnWorker || encoder.joinable(); }

    // Wakes the encoder thread (after jobs were published or the walk ended).
    void WakeEncoder() {
        encoderWake.fetch_add(1);
        encoderWake.notify_one();
    }

    // Gives back every block (between runs of a tool, and in tests).
    void Release();
};

// What the last walk with the fast search went through; lets tests check that
// their maps reach the rare paths.
struct FastSearchStatistics {
    int64_t objects = 0;
    int64_t keysEvaluated = 0;
    int64_t inSeveralCells = 0; // a key's pair passing the test of two rows or columns
    int64_t inNoCell = 0;       // a key's pair in no row or no column
    int64_t reevaluations = 0;  // keys evaluated again after a cut read into them
    int64_t withoutEnd = 0;     // found in their cell with no end behind them
    int64_t laidOut = 0;        // records measured ahead and encoded behind the walk
    int64_t cutAndEncoded = 0;  // records the walk had to encode itself
};

} // namespace gridmint
