// SPDX-License-Identifier: MIT
// The data of the fast object search (engine/fast_object_search.cpp explains
// how it is used). One instance lives in the workspace.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <queue>
#include <vector>

#include "engine/grid_geometry.h"
#include "engine/huge_page_allocator.h"

namespace gridmint {

template <typename T>
using LargeVector = std::vector<T, HugePageAllocator<T>>;

constexpr int32_t kNoKey = -1;

struct Candidate {
    int32_t position;
    int32_t firstKey; // index of the first key at or after position
    int32_t firstEnd; // index of the first end at or after position
    int32_t key;      // '(' of its coordinate key now, or kNoKey
    int32_t stop;     // where its pair copy stopped
    int32_t endFrom;  // index of the first end at or after stop
    // The key and first pair as the loaded text gave them, before any cut.
    int32_t loadedKey;
    float loadedLatitude;
    float loadedLongitude;
    // The record its text gives when cut as [position, recordEnd], encoded
    // ahead of the walk: recordLength bytes at recordOffset in the arena of
    // worker recordWorker (0 when the text gives no pair, -1 when not encoded).
    int32_t recordEnd;
    int32_t recordLength;
    int32_t recordOffset;
    float latitude;
    float longitude;
    // The cells whose test the first pair passes; a grid has at most 1,803
    // rows and 3,603 columns.
    int16_t rowFirst, rowEnd, columnFirst, columnEnd;
    uint8_t recordWorker;
    bool dead; // cut away
    // Another "[PO" starts inside [position, recordEnd]: only then can a cut
    // change this text before it is taken itself.
    bool nested;
};

// Sorted positions with "is it still a match" kept as a next-alive chain, so
// that the first live match at or after a position is found in near O(1).
class LiveMatches {
public:
    void Reset() {
        positions_.clear();
        next_.clear();
    }
    void Add(int32_t position) { positions_.push_back(position); }
    void Reserve(size_t count) { positions_.reserve(count); }
    void Seal() {
        next_.resize(positions_.size() + 1);
        for (size_t i = 0; i < next_.size(); ++i) {
            next_[i] = static_cast<int32_t>(i);
        }
    }
    int32_t Count() const { return static_cast<int32_t>(positions_.size()); }
    int32_t PositionOf(int32_t index) const { return positions_[index]; }
    int32_t NextLive(int32_t index) { return Find(index + 1); }
    void Kill(int32_t index) { next_[index] = index + 1; }
    // The first live index at or after `index`.
    int32_t Find(int32_t index) {
        while (next_[index] != index) {
            next_[index] = next_[next_[index]];
            index = next_[index];
        }
        return index;
    }

private:
    LargeVector<int32_t> positions_;
    LargeVector<int32_t> next_;
};

// Records encoded ahead, back to back. Grows by doubling without clearing
// the new room, which the encoder overwrites anyway.
class RecordArena {
public:
    RecordArena() = default;
    RecordArena(const RecordArena&) = delete;
    RecordArena& operator=(const RecordArena&) = delete;
    ~RecordArena() { Release(); }
    void Clear(size_t expected);
    unsigned char* Room(size_t bytes);
    void Commit(size_t bytes) { size_ += bytes; }
    size_t size() const { return size_; }
    const unsigned char* data() const { return data_; }
    void Release();

private:
    unsigned char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

struct FastSearchIndex {
    GridLines grid;

    LargeVector<Candidate> candidates; // in text order
    LiveMatches liveCandidates;        // the same positions
    LiveMatches keys;
    LiveMatches ends;

    // Candidate indices grouped by cell, each group in text order.
    LargeVector<int32_t> cellFirst;
    LargeVector<int32_t> cellEntries;
    // Candidates filed anew after a cut: (cell << 32) | candidate index.
    std::priority_queue<uint64_t, std::vector<uint64_t>, std::greater<>> refiled;

    int64_t currentCell = -1;
    int32_t cursor = 0;
    int32_t found = -1;        // the candidate the last search returned
    bool foundEncoded = false; // and its record encoded ahead still holds

    RecordArena arenas[2];
    LargeVector<int32_t> zeros; // positions of the zero bytes in the loaded text

    // Gives back every block (between runs of a tool, and in tests).
    void Release();
};

// What the last walk with the fast search went through; lets tests check that
// their maps reach the rare paths.
struct FastSearchStatistics {
    int64_t candidates = 0;
    int64_t inSeveralCells = 0; // first pair passing the test of two rows or columns
    int64_t inNoCell = 0;       // with a key, but in no row or no column
    int64_t reevaluations = 0;  // re-evaluated after a cut read into them
    int64_t withoutEnd = 0;     // found in their cell with no end behind them
};

} // namespace gridmint
