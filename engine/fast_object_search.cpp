// SPDX-License-Identifier: MIT
#include "engine/fast_object_search.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

#include "engine/byte_search.h"
#include "engine/coordinate_parser.h"
#include "engine/grid_step.h"
#include "engine/grid_walk.h"
#include "engine/huge_page_allocator.h"
#include "engine/object_patterns.h"
#include "engine/pair_copy.h"
#include "engine/parallel_work.h"
#include "engine/record_encoder.h"
#include "engine/record_encoding.h"
#include "engine/workspace.h"

namespace gridmint {

namespace {

// A key's bytes reach 6 before its '(' and its pair copy 31 behind it; with the
// key at most 200 behind the '[', a cut can change the evaluation of a "[PO"
// that starts up to this far before it, or 6 bytes after its end.
constexpr int32_t kReachBefore = kKeyWindow + kPairTextLimit;
constexpr int32_t kReachAfter = 6;
constexpr int32_t kNone = -1;

template <typename T>
using LargeVector = std::vector<T, HugePageAllocator<T>>;

struct Candidate {
    int32_t position;
    int32_t firstKey; // index of the first key at or after position
    int32_t firstEnd; // index of the first end at or after position
    int32_t key;      // '(' of its coordinate key, or kNone
    int32_t stop;     // where its pair copy stopped
    int32_t endFrom;  // index of the first end at or after stop
    // The record its text gives when cut as [position, recordEnd], encoded
    // ahead of the walk: recordLength bytes at recordOffset in the arena of
    // worker recordWorker (0 when the text gives no pair, -1 when not encoded).
    int32_t recordEnd;
    int32_t recordLength;
    int32_t recordOffset;
    float latitude;
    float longitude;
    // The rows [rowFirst, rowEnd) and columns [columnFirst, columnEnd) whose
    // test the first pair passes; a grid has at most 1,801 rows and 3,600
    // columns.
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
    ~RecordArena() { Release(); }
    void Clear(size_t expected) {
        size_ = 0;
        if (capacity_ < expected) {
            Release();
            data_ = static_cast<unsigned char*>(AllocateLarge(expected));
            capacity_ = expected;
        }
    }
    unsigned char* Room(size_t bytes) {
        if (size_ + bytes > capacity_) {
            const size_t capacity = std::max(capacity_ * 2, size_ + bytes);
            auto* data = static_cast<unsigned char*>(AllocateLarge(capacity));
            if (size_ > 0) {
                std::memcpy(data, data_, size_);
            }
            Release();
            data_ = data;
            capacity_ = capacity;
        }
        return data_ + size_;
    }
    void Commit(size_t bytes) { size_ += bytes; }
    size_t size() const { return size_; }
    const unsigned char* data() const { return data_; }

private:
    void Release() {
        if (data_ != nullptr) {
            FreeLarge(data_, capacity_);
        }
        data_ = nullptr;
        capacity_ = 0;
    }

    unsigned char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

struct SearchIndex {
    std::vector<float> rowTops;
    std::vector<float> columnLefts;
    int32_t rows = 0;
    int32_t columns = 0;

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
    int32_t found = kNone;       // the candidate the last search returned
    bool foundEncoded = false;   // and its record encoded ahead still holds

    RecordArena arenas[2];
    LargeVector<int32_t> zeros; // positions of the zero bytes in the loaded text
};


// Private fields for a pair copy and parse, one set per thread.
struct PairFields {
    unsigned char pair[32];
};


SearchIndex index;

// Whether the loaded text held a zero byte in [from, to].
bool HadZeroBetween(int32_t from, int32_t to) {
    const auto it = std::lower_bound(index.zeros.begin(), index.zeros.end(), from);
    return it != index.zeros.end() && *it <= to;
}

FastSearchStatistics statistics;

void StepEdges() {
    index.rowTops.clear();
    for (float top = gridTop; top > gridBottom; top = StepDown(top)) {
        index.rowTops.push_back(top);
    }
    index.columnLefts.clear();
    for (float left = gridLeft; left < gridRight; left = StepUp(left)) {
        index.columnLefts.push_back(left);
    }
    index.rows = static_cast<int32_t>(index.rowTops.size());
    index.columns = static_cast<int32_t>(index.columnLefts.size());
}

// The same comparisons as the cell test, over every row and column at once:
// row tops fall and column lefts rise strictly, so each half of the test
// holds on a prefix or a suffix.
void LocateCells(Candidate& candidate) {
    const float lat = candidate.latitude;
    const float lon = candidate.longitude;
    const auto& tops = index.rowTops;
    const auto& lefts = index.columnLefts;
    const auto rowEnd = std::partition_point(tops.begin(), tops.end(),
                                             [lat](float top) { return lat < top; });
    const auto rowFirst = std::partition_point(tops.begin(), tops.end(), [lat](float top) {
        return !(static_cast<double>(top) - kGridStep < lat);
    });
    const auto columnEnd = std::partition_point(lefts.begin(), lefts.end(),
                                                [lon](float left) { return lon > left; });
    const auto columnFirst = std::partition_point(lefts.begin(), lefts.end(), [lon](float left) {
        return !(static_cast<double>(left) + kGridStep > lon);
    });
    candidate.rowFirst = static_cast<int16_t>(rowFirst - tops.begin());
    candidate.rowEnd = static_cast<int16_t>(rowEnd - tops.begin());
    candidate.columnFirst = static_cast<int16_t>(columnFirst - lefts.begin());
    candidate.columnEnd = static_cast<int16_t>(columnEnd - lefts.begin());
}

// Works out a candidate's key, first pair and cells from the current text.
void Evaluate(Candidate& candidate, PairFields& fields) {
    candidate.key = kNone;
    candidate.rowFirst = candidate.rowEnd = candidate.columnFirst = candidate.columnEnd = 0;
    const int32_t k = index.keys.Find(candidate.firstKey);
    if (k == index.keys.Count() || index.keys.PositionOf(k) > candidate.position + kKeyWindow) {
        return;
    }
    candidate.key = index.keys.PositionOf(k);
    candidate.stop = static_cast<int32_t>(CopyPairInto(fields.pair, candidate.key));
    ParsePairText(fields.pair, nullptr, nullptr, candidate.latitude, candidate.longitude);
    int32_t end = candidate.firstEnd;
    while (end < index.ends.Count() && index.ends.PositionOf(end) < candidate.stop) {
        ++end;
    }
    candidate.endFrom = end;
    LocateCells(candidate);
}

// Encodes the record the candidate gives if it is cut as it stands now. The
// walk uses it only when the cut is the same and no byte of it has changed
// since (a change is always to zero, so a text without zeros is unchanged).
void EncodeAhead(Candidate& candidate, int32_t worker, PairFields& fields) {
    candidate.recordLength = -1;
    if (candidate.key == kNone || candidate.endFrom == index.ends.Count()) {
        return;
    }
    const int32_t end = index.ends.PositionOf(candidate.endFrom);
    const int32_t length = end - candidate.position + 1;
    const unsigned char* text = mapText + candidate.position;
    if (HadZeroBetween(candidate.position, end)) {
        return;
    }
    RecordArena& arena = index.arenas[worker];
    const size_t offset = arena.size();
    const int64_t room = RecordEncoder::RoomFor(length);
    unsigned char* out = arena.Room(static_cast<size_t>(room));
    RecordEncoder encoder(text, length, out, room, fields.pair, nullptr, nullptr,
                          littleEndianHost);
    const int32_t recordLength = encoder.Encode();
    arena.Commit(static_cast<size_t>(recordLength));
    candidate.recordEnd = end;
    const Candidate* next = &candidate + 1;
    candidate.nested = next < index.candidates.data() + index.candidates.size() && next->position <= end;
    candidate.recordLength = recordLength;
    candidate.recordWorker = static_cast<uint8_t>(worker);
    candidate.recordOffset = static_cast<int32_t>(offset);
}

template <typename Visit>
void ForEachCell(const Candidate& candidate, Visit visit) {
    for (int32_t row = candidate.rowFirst; row < candidate.rowEnd; ++row) {
        for (int32_t column = candidate.columnFirst; column < candidate.columnEnd; ++column) {
            visit(int64_t{row} * index.columns + column);
        }
    }
}

// The positions of "[PO" (below `limit`), of coordinate keys and of ends
// whose anchor byte lies in [from, to).
struct Matches {
    LargeVector<int32_t> objects;
    LargeVector<int32_t> keys;
    LargeVector<int32_t> ends;
    LargeVector<int32_t> zeros; // zero bytes inside the text: rare, mostly none
};

void CollectMatches(int32_t from, int32_t to, int32_t limit, Matches& matches) {
    ForEachMapByte(from, std::min(to, limit), '[', [&matches](int32_t p) {
        if (ObjectOpensAt(p)) {
            matches.objects.push_back(p);
        }
    });
    // A key's '(' follows an '=', and '=' is far rarer than '(' in a map.
    ForEachMapByte(from, to, '=', [&matches](int32_t equals) {
        if (KeyOpensAt(int64_t{equals} + 1)) {
            matches.keys.push_back(equals + 1);
        }
    });
    ForEachMapByte(from, to, ']', [&matches](int32_t q) {
        if (ObjectClosesAt(q)) {
            matches.ends.push_back(q);
        }
    });
    ForEachMapByte(from, to, 0, [&matches](int32_t z) { matches.zeros.push_back(z); });
}

void IndexPatterns(int32_t limit, bool parallel) {
    index.candidates.clear();
    index.liveCandidates.Reset();
    index.keys.Reset();
    index.ends.Reset();
    // Keys and ends may stand anywhere in the text, also behind the last "[PO".
    Matches halves[2];
    if (parallel) {
        const int32_t middle = mapTextLength / 2;
        RunBoth([&] { CollectMatches(0, middle, limit, halves[0]); },
                [&] { CollectMatches(middle, mapTextLength, limit, halves[1]); });
    } else {
        CollectMatches(0, mapTextLength, limit, halves[0]);
    }
    // Sized once: growing by doubling would touch (and have the system clear)
    // nearly twice the memory.
    index.candidates.reserve(halves[0].objects.size() + halves[1].objects.size());
    index.liveCandidates.Reserve(halves[0].objects.size() + halves[1].objects.size());
    index.keys.Reserve(halves[0].keys.size() + halves[1].keys.size());
    index.ends.Reserve(halves[0].ends.size() + halves[1].ends.size());
    index.zeros.clear();
    for (const Matches& half : halves) {
        index.zeros.insert(index.zeros.end(), half.zeros.begin(), half.zeros.end());
        for (int32_t p : half.objects) {
            Candidate candidate{};
            candidate.position = p;
            index.candidates.push_back(candidate);
            index.liveCandidates.Add(p);
        }
        for (int32_t e : half.keys) {
            index.keys.Add(e);
        }
        for (int32_t q : half.ends) {
            index.ends.Add(q);
        }
    }
    index.liveCandidates.Seal();
    index.keys.Seal();
    index.ends.Seal();
    int32_t key = 0;
    int32_t end = 0;
    for (Candidate& candidate : index.candidates) {
        while (key < index.keys.Count() && index.keys.PositionOf(key) < candidate.position) {
            ++key;
        }
        while (end < index.ends.Count() && index.ends.PositionOf(end) < candidate.position) {
            ++end;
        }
        candidate.firstKey = key;
        candidate.firstEnd = end;
    }
}

// Files every candidate under its cells, in text order, with a counting sort.
void FileCandidates() {
    const int64_t cells = int64_t{index.rows} * index.columns;
    index.cellFirst.assign(static_cast<size_t>(cells + 1), 0);
    for (const Candidate& candidate : index.candidates) {
        ForEachCell(candidate, [](int64_t cell) { ++index.cellFirst[cell + 1]; });
    }
    for (int64_t cell = 0; cell < cells; ++cell) {
        index.cellFirst[cell + 1] += index.cellFirst[cell];
    }
    index.cellEntries.resize(static_cast<size_t>(index.cellFirst[cells]));
    LargeVector<int32_t>& fill = index.cellEntries;
    LargeVector<int32_t> next(index.cellFirst.begin(), index.cellFirst.end() - 1);
    for (int32_t i = 0; i < static_cast<int32_t>(index.candidates.size()); ++i) {
        ForEachCell(index.candidates[i], [&](int64_t cell) { fill[next[cell]++] = i; });
    }
}

void Refile(int32_t candidateIndex) {
    ForEachCell(index.candidates[candidateIndex], [candidateIndex](int64_t cell) {
        if (cell >= index.currentCell) {
            index.refiled.push((static_cast<uint64_t>(cell) << 32) |
                               static_cast<uint32_t>(candidateIndex));
        }
    });
}

} // namespace

void PrepareFastObjectSearch() {
    StepEdges();
    const int32_t limit = scanLimit < mapTextLength ? scanLimit : mapTextLength;
    const bool parallel = limit >= parallelFromBytes;
    IndexPatterns(limit, parallel);
    // Candidates are evaluated and their records encoded independently of
    // each other (nothing is cut yet), so two threads share them.
    auto work = [](int32_t worker, size_t from, size_t to) {
        PairFields fields;
        const size_t textBytes =
            to > from ? static_cast<size_t>(index.candidates[to - 1].position - index.candidates[from].position) : 0;
        index.arenas[worker].Clear(textBytes + (size_t{1} << 16));
        for (size_t i = from; i < to; ++i) {
            Evaluate(index.candidates[i], fields);
            EncodeAhead(index.candidates[i], worker, fields);
        }
    };
    const size_t count = index.candidates.size();
    if (parallel && count >= 2) {
        RunBoth([&] { work(0, 0, count / 2); }, [&] { work(1, count / 2, count); });
    } else {
        index.arenas[1].Clear(0);
        work(0, 0, count);
    }
    statistics = {};
    statistics.candidates = static_cast<int64_t>(index.candidates.size());
    for (const Candidate& candidate : index.candidates) {
        if (candidate.key == kNone) {
            continue;
        }
        const int64_t rows = candidate.rowEnd - candidate.rowFirst;
        const int64_t columns = candidate.columnEnd - candidate.columnFirst;
        if (rows <= 0 || columns <= 0) {
            ++statistics.inNoCell;
        } else if (rows * columns > 1) {
            ++statistics.inSeveralCells;
        }
    }
    FileCandidates();
    index.refiled = {};
    index.currentCell = -1;
    index.cursor = 0;
}

bool FindObjectInCellFast(int32_t row, int32_t column) {
    const int64_t cell = int64_t{row} * index.columns + column;
    if (cell != index.currentCell) {
        index.currentCell = cell;
        index.cursor = index.cellFirst[cell];
    }
    const int32_t filedEnd = index.cellFirst[cell + 1];
    constexpr int32_t kExhausted = INT32_MAX;
    for (;;) {
        while (!index.refiled.empty() && static_cast<int64_t>(index.refiled.top() >> 32) < cell) {
            index.refiled.pop();
        }
        const int32_t fromFiled =
            index.cursor < filedEnd ? index.cellEntries[index.cursor] : kExhausted;
        const int32_t fromRefiled =
            (!index.refiled.empty() && static_cast<int64_t>(index.refiled.top() >> 32) == cell)
                ? static_cast<int32_t>(index.refiled.top() & 0xFFFFFFFFu)
                : kExhausted;
        const int32_t next = std::min(fromFiled, fromRefiled);
        if (next == kExhausted) {
            return false;
        }
        if (fromFiled == next) {
            ++index.cursor;
            if (index.cursor < filedEnd) {
                const Candidate& coming = index.candidates[index.cellEntries[index.cursor]];
                __builtin_prefetch(&coming);
            }
        }
        if (fromRefiled == next) {
            index.refiled.pop();
        }
        const Candidate& candidate = index.candidates[next];
        if (candidate.dead || candidate.key == kNone ||
            !LiesInCurrentCell(candidate.latitude, candidate.longitude)) {
            continue;
        }
        const int32_t end = index.ends.Find(candidate.endFrom);
        if (end == index.ends.Count()) {
            ++statistics.withoutEnd;
            continue; // no end behind its pair: it stays in the text
        }
        objectStart = candidate.position;
        objectEnd = index.ends.PositionOf(end);
        index.found = next;
        index.foundEncoded =
            candidate.recordLength >= 0 && objectEnd == candidate.recordEnd &&
            (!candidate.nested ||
             std::memchr(mapText + objectStart, 0, static_cast<size_t>(objectEnd - objectStart + 1)) == nullptr);
        return true;
    }
}

const FastSearchStatistics& LastFastSearchStatistics() { return statistics; }

bool RecordEncodedAheadHolds() { return index.foundEncoded; }

void AppendRecordEncodedAhead() {
    const Candidate& candidate = index.candidates[index.found];
    if (candidate.recordLength > 0) {
        AppendEncodedRecord(index.arenas[candidate.recordWorker].data() + candidate.recordOffset,
                            candidate.recordLength);
    }
}

void NoteCutForFastSearch(int32_t start, int32_t end) {
    const int32_t cut = index.found;
    const Candidate& taken = index.candidates[cut];
    // Everything inside the cut is zero now.
    int32_t after = cut;
    while (after < index.liveCandidates.Count() && index.liveCandidates.PositionOf(after) <= end) {
        index.candidates[after].dead = true;
        index.liveCandidates.Kill(after);
        after = index.liveCandidates.NextLive(after);
    }
    // A key whose '(' lies in [start, end + 6] has its '(' or the 'D' six
    // bytes before it inside the cut (an object is longer than six bytes), and
    // an end in [start, end + 3] its ']' or its 'E': all of them are gone.
    for (int32_t i = index.keys.Find(taken.firstKey);
         i < index.keys.Count() && index.keys.PositionOf(i) <= int64_t{end} + kReachAfter;
         i = index.keys.NextLive(i)) {
        index.keys.Kill(i);
    }
    for (int32_t i = index.ends.Find(taken.firstEnd);
         i < index.ends.Count() && index.ends.PositionOf(i) <= int64_t{end} + 3;
         i = index.ends.NextLive(i)) {
        index.ends.Kill(i);
    }
    // Candidates near the cut may have read bytes inside it: a key whose tested
    // bytes (the '(' and 1, 3 and 6 before it) were zeroed, or a pair text that
    // ran into the cut. Zeros never make a key appear, so a candidate without
    // one keeps having none.
    auto reevaluate = [start, end](int32_t i) {
        Candidate& candidate = index.candidates[i];
        if (candidate.dead || candidate.key == kNone) {
            return;
        }
        const bool keyTouched =
            candidate.key >= start && candidate.key <= int64_t{end} + kReachAfter;
        const bool pairTouched = candidate.key < start && candidate.stop >= start;
        if (keyTouched || pairTouched) {
            ++statistics.reevaluations;
            PairFields fields;
            Evaluate(candidate, fields);
            Refile(i);
        }
    };
    for (int32_t i = cut - 1; i >= 0 && index.candidates[i].position >= int64_t{start} - kReachBefore; --i) {
        reevaluate(i);
    }
    for (int32_t i = after; i < index.liveCandidates.Count() &&
                            index.liveCandidates.PositionOf(i) <= int64_t{end} + kReachAfter;
         i = index.liveCandidates.NextLive(i)) {
        reevaluate(i);
    }
}

} // namespace gridmint
