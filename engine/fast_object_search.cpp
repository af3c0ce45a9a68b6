// SPDX-License-Identifier: MIT
// The fast object search.
//
// The plain search restarts at position 0 for every search and tests every
// "[PO" against the current text. This search gets the same answers from an
// index of the text that it keeps up to date as the walk cuts objects out.
//
// Phases
//   1. Index (Begin): one pass over the text, on two threads for large maps,
//      collects the candidates (every "[PO" below the search limit), every
//      coordinate key ('(' matching KeyOpensAt), every "END]" and every zero
//      byte of the loaded text.
//   2. Evaluate (Begin, two threads): each candidate's key (the first live key
//      in its window), its first pair (the same copy and parser as the plain
//      search), the cells whose test that pair passes (CellsHolding), and its
//      record encoded ahead of the walk, as it would be cut now.
//   3. File (Begin): candidate indices grouped by cell in text order, by a
//      counting sort, so that an empty cell costs O(1).
//   4. Walk (FindInCell, TakeFound): the candidates filed under the current
//      cell and those filed anew after cuts are merged in text order; the
//      first that still passes the cell test and has a live end behind its
//      pair is the object found. Taking it appends its record encoded ahead
//      when that record still holds, else cuts and encodes it the ordinary way.
//   5. End: the candidates still alive are announced as left in the text.
//
// Data
//   candidates: in text order, each with its current and its loaded
//     evaluation; liveCandidates, keys, ends: sorted positions with next-alive
//     chains (first live match at or after an index in near O(1)).
//   cellFirst/cellEntries: the filing; refiled: a min-heap of (cell,
//     candidate) for candidates evaluated anew, cells at or after the current.
//   arenas: the records encoded ahead, one arena per worker thread.
//
// Invariants
//   - A cut only turns bytes into zeros, and zeros never create a match: a
//     cut only kills candidates, keys and ends, and only changes evaluations
//     that read bytes inside it.
//   - Every live candidate's evaluation is that of the current text: a cut
//     kills the matches whose tested bytes it zeroes (their reach, from
//     engine/object_patterns.h) and evaluates again every live candidate whose
//     key bytes or pair text it touches; such a candidate can move to the
//     current cell, a later one, or none, and is filed under cells from the
//     current one on (an earlier cell is never visited again).
//   - A candidate without a key keeps having none (zeros make no key), so it is
//     never evaluated again.
//   - The end of an object is looked up only when it is taken, among the live
//     "END]", so objects without one stay in the text as the plain search
//     leaves them.
//   - A record encoded ahead is used only when the object is cut exactly as
//     encoded and its text is unchanged; a change is always to zero and can
//     only come from a cut inside it, which needs another "[PO" inside it.
//
// Reach (FastSearchCutReach): a candidate's evaluation reads its key window,
// each key reading kKeyOpeningReach.behind bytes before its '(' and the pair
// copy kPairTextLimit bytes behind it; so a cut can change the evaluation of
// a candidate starting up to kKeyWindow + kKeyOpeningReach.ahead +
// kPairTextLimit bytes before it, or kKeyOpeningReach.behind bytes after its
// end. Keys and ends die when a tested byte lies in the cut: those standing
// up to their pattern's look-behind after the cut's end.
#include "engine/fast_object_search.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "engine/coordinate_parser.h"
#include "engine/grid_walk.h"
#include "engine/object_patterns.h"
#include "engine/outcome_announcer.h"
#include "engine/pair_copy.h"
#include "engine/parallel_work.h"
#include "engine/record_encoder.h"
#include "engine/record_encoding.h"
#include "engine/workspace.h"

namespace gridmint {

namespace {

constexpr int32_t kEvaluationReadsBefore = kKeyOpeningReach.behind;
constexpr int32_t kEvaluationReadsAfter = kKeyWindow + kKeyOpeningReach.ahead + kPairTextLimit;
constexpr CutReach kCutReach{kEvaluationReadsAfter, kEvaluationReadsBefore, kKeyOpeningReach.behind,
                             kObjectClosingReach.behind};

FastSearchIndex& searchIndex = fastSearchIndex;

// Private fields for a pair copy and parse, one set per thread.
struct PairFields {
    unsigned char pair[32];
};

// Whether the loaded text held a zero byte in [from, to].
bool HadZeroBetween(int32_t from, int32_t to) {
    const auto it = std::lower_bound(searchIndex.zeros.begin(), searchIndex.zeros.end(), from);
    return it != searchIndex.zeros.end() && *it <= to;
}

void LocateCells(Candidate& candidate) {
    const CellSpan span = CellsHolding(searchIndex.grid, candidate.latitude, candidate.longitude);
    candidate.rowFirst = static_cast<int16_t>(span.rowFirst);
    candidate.rowEnd = static_cast<int16_t>(span.rowEnd);
    candidate.columnFirst = static_cast<int16_t>(span.columnFirst);
    candidate.columnEnd = static_cast<int16_t>(span.columnEnd);
}

// Works out a candidate's key, first pair and cells from the current text.
void Evaluate(Candidate& candidate, PairFields& fields) {
    candidate.key = kNoKey;
    candidate.rowFirst = candidate.rowEnd = candidate.columnFirst = candidate.columnEnd = 0;
    const int32_t k = searchIndex.keys.Find(candidate.firstKey);
    if (k == searchIndex.keys.Count() || searchIndex.keys.PositionOf(k) > candidate.position + kKeyWindow) {
        return;
    }
    candidate.key = searchIndex.keys.PositionOf(k);
    candidate.stop = static_cast<int32_t>(CopyPair(MapTextView(), candidate.key, fields.pair));
    ParsePairText(fields.pair, nullptr, nullptr, candidate.latitude, candidate.longitude);
    int32_t end = candidate.firstEnd;
    while (end < searchIndex.ends.Count() && searchIndex.ends.PositionOf(end) < candidate.stop) {
        ++end;
    }
    candidate.endFrom = end;
    LocateCells(candidate);
}

// Encodes the record the candidate gives if it is cut as it stands now.
void EncodeAhead(Candidate& candidate, int32_t worker, PairFields& fields) {
    candidate.recordLength = -1;
    if (candidate.key == kNoKey || candidate.endFrom == searchIndex.ends.Count()) {
        return;
    }
    const int32_t end = searchIndex.ends.PositionOf(candidate.endFrom);
    const int32_t length = end - candidate.position + 1;
    if (HadZeroBetween(candidate.position, end)) {
        return;
    }
    RecordArena& arena = searchIndex.arenas[worker];
    const size_t offset = arena.size();
    const int64_t room = RecordEncoder::RoomFor(length);
    unsigned char* out = arena.Room(static_cast<size_t>(room));
    RecordEncoder encoder(mapText + candidate.position, length, out, room, fields.pair, nullptr, nullptr);
    const int32_t recordLength = encoder.Encode();
    arena.Commit(static_cast<size_t>(recordLength));
    candidate.recordEnd = end;
    const Candidate* next = &candidate + 1;
    candidate.nested = next < searchIndex.candidates.data() + searchIndex.candidates.size() && next->position <= end;
    candidate.recordLength = recordLength;
    candidate.recordWorker = static_cast<uint8_t>(worker);
    candidate.recordOffset = static_cast<int32_t>(offset);
}

template <typename Visit>
void ForEachCell(const Candidate& candidate, Visit visit) {
    for (int32_t row = candidate.rowFirst; row < candidate.rowEnd; ++row) {
        for (int32_t column = candidate.columnFirst; column < candidate.columnEnd; ++column) {
            visit(int64_t{row} * searchIndex.grid.columns() + column);
        }
    }
}

// The positions of "[PO" (below `limit`), of coordinate keys, of ends and of
// zero bytes whose anchor byte lies in [from, to).
struct Matches {
    LargeVector<int32_t> objects;
    LargeVector<int32_t> keys;
    LargeVector<int32_t> ends;
    LargeVector<int32_t> zeros; // zero bytes inside the text: rare, mostly none
};

void CollectMatches(int32_t from, int32_t to, int32_t limit, Matches& matches) {
    const ByteView text = MapTextView();
    ForEachByte(text, from, std::min(to, limit), '[', [&](int64_t p) {
        if (ObjectOpensAt(text, p)) {
            matches.objects.push_back(static_cast<int32_t>(p));
        }
    });
    // A key's '(' follows an '=', and '=' is far rarer than '(' in a map.
    ForEachByte(text, from, to, '=', [&](int64_t equals) {
        if (KeyOpensAt(text, equals + 1)) {
            matches.keys.push_back(static_cast<int32_t>(equals + 1));
        }
    });
    ForEachByte(text, from, to, ']', [&](int64_t q) {
        if (ObjectClosesAt(text, q)) {
            matches.ends.push_back(static_cast<int32_t>(q));
        }
    });
    ForEachByte(text, from, to, 0, [&](int64_t z) { matches.zeros.push_back(static_cast<int32_t>(z)); });
}

void IndexPatterns(int32_t limit, bool parallel) {
    searchIndex.candidates.clear();
    searchIndex.liveCandidates.Reset();
    searchIndex.keys.Reset();
    searchIndex.ends.Reset();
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
    searchIndex.candidates.reserve(halves[0].objects.size() + halves[1].objects.size());
    searchIndex.liveCandidates.Reserve(halves[0].objects.size() + halves[1].objects.size());
    searchIndex.keys.Reserve(halves[0].keys.size() + halves[1].keys.size());
    searchIndex.ends.Reserve(halves[0].ends.size() + halves[1].ends.size());
    searchIndex.zeros.clear();
    for (const Matches& half : halves) {
        searchIndex.zeros.insert(searchIndex.zeros.end(), half.zeros.begin(), half.zeros.end());
        for (int32_t p : half.objects) {
            Candidate candidate{};
            candidate.position = p;
            searchIndex.candidates.push_back(candidate);
            searchIndex.liveCandidates.Add(p);
        }
        for (int32_t e : half.keys) {
            searchIndex.keys.Add(e);
        }
        for (int32_t q : half.ends) {
            searchIndex.ends.Add(q);
        }
    }
    searchIndex.liveCandidates.Seal();
    searchIndex.keys.Seal();
    searchIndex.ends.Seal();
    int32_t key = 0;
    int32_t end = 0;
    for (Candidate& candidate : searchIndex.candidates) {
        while (key < searchIndex.keys.Count() && searchIndex.keys.PositionOf(key) < candidate.position) {
            ++key;
        }
        while (end < searchIndex.ends.Count() && searchIndex.ends.PositionOf(end) < candidate.position) {
            ++end;
        }
        candidate.firstKey = key;
        candidate.firstEnd = end;
    }
}

// Files every candidate under its cells, in text order, with a counting sort.
void FileCandidates() {
    const int64_t cells = int64_t{searchIndex.grid.rows()} * searchIndex.grid.columns();
    searchIndex.cellFirst.assign(static_cast<size_t>(cells + 1), 0);
    for (const Candidate& candidate : searchIndex.candidates) {
        ForEachCell(candidate, [](int64_t cell) { ++searchIndex.cellFirst[cell + 1]; });
    }
    for (int64_t cell = 0; cell < cells; ++cell) {
        searchIndex.cellFirst[cell + 1] += searchIndex.cellFirst[cell];
    }
    searchIndex.cellEntries.resize(static_cast<size_t>(searchIndex.cellFirst[cells]));
    LargeVector<int32_t>& fill = searchIndex.cellEntries;
    LargeVector<int32_t> next(searchIndex.cellFirst.begin(), searchIndex.cellFirst.end() - 1);
    for (int32_t i = 0; i < static_cast<int32_t>(searchIndex.candidates.size()); ++i) {
        ForEachCell(searchIndex.candidates[i], [&](int64_t cell) { fill[next[cell]++] = i; });
    }
}

void Refile(int32_t candidateIndex) {
    ForEachCell(searchIndex.candidates[candidateIndex], [candidateIndex](int64_t cell) {
        if (cell >= searchIndex.currentCell) {
            searchIndex.refiled.push((static_cast<uint64_t>(cell) << 32) | static_cast<uint32_t>(candidateIndex));
        }
    });
}

void CountStatistics() {
    fastSearchStatistics = {};
    fastSearchStatistics.candidates = static_cast<int64_t>(searchIndex.candidates.size());
    for (const Candidate& candidate : searchIndex.candidates) {
        if (candidate.key == kNoKey) {
            continue;
        }
        const int64_t rows = candidate.rowEnd - candidate.rowFirst;
        const int64_t columns = candidate.columnEnd - candidate.columnFirst;
        if (rows <= 0 || columns <= 0) {
            ++fastSearchStatistics.inNoCell;
        } else if (rows * columns > 1) {
            ++fastSearchStatistics.inSeveralCells;
        }
    }
}

FirstPairReading CurrentReading(const Candidate& candidate) {
    return FirstPairReading{candidate.key, candidate.latitude, candidate.longitude};
}

// Tells the index that the object found, mapText[start..end], has just been cut.
void NoteCut(int32_t start, int32_t end) {
    const int32_t cut = searchIndex.found;
    const Candidate& taken = searchIndex.candidates[cut];
    int32_t after = cut;
    while (after < searchIndex.liveCandidates.Count() && searchIndex.liveCandidates.PositionOf(after) <= end) {
        searchIndex.candidates[after].dead = true;
        searchIndex.liveCandidates.Kill(after);
        after = searchIndex.liveCandidates.NextLive(after);
    }
    for (int32_t i = searchIndex.keys.Find(taken.firstKey);
         i < searchIndex.keys.Count() && searchIndex.keys.PositionOf(i) <= int64_t{end} + kCutReach.keysAfter;
         i = searchIndex.keys.NextLive(i)) {
        searchIndex.keys.Kill(i);
    }
    for (int32_t i = searchIndex.ends.Find(taken.firstEnd);
         i < searchIndex.ends.Count() && searchIndex.ends.PositionOf(i) <= int64_t{end} + kCutReach.endsAfter;
         i = searchIndex.ends.NextLive(i)) {
        searchIndex.ends.Kill(i);
    }
    auto reevaluate = [start, end](int32_t i) {
        Candidate& candidate = searchIndex.candidates[i];
        if (candidate.dead || candidate.key == kNoKey) {
            return;
        }
        const bool keyTouched = candidate.key >= start && candidate.key <= int64_t{end} + kCutReach.keysAfter;
        const bool pairTouched = candidate.key < start && candidate.stop >= start;
        if (keyTouched || pairTouched) {
            ++fastSearchStatistics.reevaluations;
            PairFields fields;
            Evaluate(candidate, fields);
            Refile(i);
        }
    };
    for (int32_t i = cut - 1;
         i >= 0 && searchIndex.candidates[i].position >= int64_t{start} - kCutReach.evaluationsBefore; --i) {
        reevaluate(i);
    }
    for (int32_t i = after; i < searchIndex.liveCandidates.Count() &&
                            searchIndex.liveCandidates.PositionOf(i) <= int64_t{end} + kCutReach.evaluationsAfter;
         i = searchIndex.liveCandidates.NextLive(i)) {
        reevaluate(i);
    }
}

class FastFinder final : public ObjectFinder {
public:
    void Begin(const GridLines& grid) override {
        searchIndex.grid = grid;
        const int32_t limit = scanLimit < mapTextLength ? scanLimit : mapTextLength;
        const bool parallel = limit >= parallelFromBytes;
        IndexPatterns(limit, parallel);
        // Candidates are evaluated and their records encoded independently of
        // each other (nothing is cut yet), so two threads share them.
        auto work = [](int32_t worker, size_t from, size_t to) {
            PairFields fields;
            const size_t textBytes =
                to > from ? static_cast<size_t>(searchIndex.candidates[to - 1].position - searchIndex.candidates[from].position)
                          : 0;
            searchIndex.arenas[worker].Clear(textBytes + (size_t{1} << 16));
            for (size_t i = from; i < to; ++i) {
                Candidate& candidate = searchIndex.candidates[i];
                Evaluate(candidate, fields);
                candidate.loadedKey = candidate.key;
                candidate.loadedLatitude = candidate.latitude;
                candidate.loadedLongitude = candidate.longitude;
                EncodeAhead(candidate, worker, fields);
            }
        };
        const size_t count = searchIndex.candidates.size();
        if (parallel && count >= 2) {
            RunBoth([&] { work(0, 0, count / 2); }, [&] { work(1, count / 2, count); });
        } else {
            searchIndex.arenas[1].Clear(0);
            work(0, 0, count);
        }
        CountStatistics();
        FileCandidates();
        searchIndex.refiled = {};
        searchIndex.currentCell = -1;
        searchIndex.cursor = 0;
    }

    bool FindInCell(int32_t row, int32_t column) override {
        const int64_t cell = int64_t{row} * searchIndex.grid.columns() + column;
        if (cell != searchIndex.currentCell) {
            searchIndex.currentCell = cell;
            searchIndex.cursor = searchIndex.cellFirst[cell];
        }
        const int32_t filedEnd = searchIndex.cellFirst[cell + 1];
        constexpr int32_t kExhausted = INT32_MAX;
        for (;;) {
            while (!searchIndex.refiled.empty() && static_cast<int64_t>(searchIndex.refiled.top() >> 32) < cell) {
                searchIndex.refiled.pop();
            }
            const int32_t fromFiled = searchIndex.cursor < filedEnd ? searchIndex.cellEntries[searchIndex.cursor] : kExhausted;
            const int32_t fromRefiled =
                (!searchIndex.refiled.empty() && static_cast<int64_t>(searchIndex.refiled.top() >> 32) == cell)
                    ? static_cast<int32_t>(searchIndex.refiled.top() & 0xFFFFFFFFu)
                    : kExhausted;
            const int32_t next = std::min(fromFiled, fromRefiled);
            if (next == kExhausted) {
                return false;
            }
            if (fromFiled == next) {
                ++searchIndex.cursor;
                if (searchIndex.cursor < filedEnd) {
                    __builtin_prefetch(&searchIndex.candidates[searchIndex.cellEntries[searchIndex.cursor]]);
                }
            }
            if (fromRefiled == next) {
                searchIndex.refiled.pop();
            }
            const Candidate& candidate = searchIndex.candidates[next];
            if (candidate.dead || candidate.key == kNoKey ||
                !LiesInCurrentCell(candidate.latitude, candidate.longitude)) {
                continue;
            }
            const int32_t end = searchIndex.ends.Find(candidate.endFrom);
            if (end == searchIndex.ends.Count()) {
                ++fastSearchStatistics.withoutEnd;
                continue; // no end behind its pair: it stays in the text
            }
            objectStart = candidate.position;
            objectEnd = searchIndex.ends.PositionOf(end);
            objectKey = candidate.key;
            searchIndex.found = next;
            searchIndex.foundEncoded =
                candidate.recordLength >= 0 && objectEnd == candidate.recordEnd &&
                (!candidate.nested || std::memchr(mapText + objectStart, 0,
                                                  static_cast<size_t>(objectEnd - objectStart + 1)) == nullptr);
            return true;
        }
    }

    void TakeFound(int32_t row, int32_t column) override {
        if (LeftOutWanted()) {
            AnnounceObjectsInsideCut();
            NoteHeaderOfCut(objectStart);
        }
        const int32_t offset = outputLength;
        int32_t length = 0;
        if (searchIndex.foundEncoded) {
            // Its record is ready: only its text has to leave the map.
            const Candidate& candidate = searchIndex.candidates[searchIndex.found];
            objectLength = objectEnd - objectStart + 1;
            std::memset(mapText + objectStart, 0, static_cast<size_t>(objectLength));
            if (candidate.recordLength > 0) {
                AppendEncodedRecord(searchIndex.arenas[candidate.recordWorker].data() + candidate.recordOffset,
                                    candidate.recordLength);
                length = candidate.recordLength;
            }
        } else {
            length = CutAndEncodeFound();
        }
        AnnounceFoundObject(row, column, offset, length);
        NoteCut(objectStart, objectEnd);
    }

    void End(const GridLines& /*grid*/) override {
        if (!LeftOutWanted()) {
            return;
        }
        for (int32_t i = searchIndex.liveCandidates.Find(0); i < searchIndex.liveCandidates.Count();
             i = searchIndex.liveCandidates.NextLive(i)) {
            const Candidate& candidate = searchIndex.candidates[i];
            const FirstPairReading loaded{candidate.loadedKey, candidate.loadedLatitude, candidate.loadedLongitude};
            const bool endBehindPair =
                candidate.key != kNoKey && searchIndex.ends.Find(candidate.endFrom) != searchIndex.ends.Count();
            AnnounceLeftInText(candidate.position, loaded, CurrentReading(candidate), endBehindPair, searchIndex.grid);
        }
    }

private:
    // The live candidates after the one found, up to the end of its cut, go
    // with the cut.
    static void AnnounceObjectsInsideCut() {
        const Candidate& taken = searchIndex.candidates[searchIndex.found];
        int32_t next = searchIndex.liveCandidates.NextLive(searchIndex.found);
        const int32_t count = searchIndex.liveCandidates.Count();
        const bool cutKeyOfAnother = next < count && searchIndex.liveCandidates.PositionOf(next) < taken.key;
        while (next < count && searchIndex.liveCandidates.PositionOf(next) <= objectEnd) {
            const Candidate& candidate = searchIndex.candidates[next];
            next = searchIndex.liveCandidates.NextLive(next);
            const bool hasOwnPair = candidate.key != kNoKey &&
                                    (next == count || searchIndex.liveCandidates.PositionOf(next) > candidate.key);
            const FirstPairReading own = CurrentReading(candidate);
            AnnounceTakenAlong(candidate.position, objectStart, cutKeyOfAnother, hasOwnPair ? &own : nullptr);
        }
    }
};

} // namespace

CutReach FastSearchCutReach() { return kCutReach; }

ObjectFinder& FastObjectFinder() {
    static FastFinder finder;
    return finder;
}

} // namespace gridmint
