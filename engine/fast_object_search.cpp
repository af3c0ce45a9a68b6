// SPDX-License-Identifier: MIT
// The fast object search.
//
// The plain search restarts at position 0 for every search and tests every
// "[PO" against the current text: its coordinate key is the first key in its
// 200-byte window, its first pair the pair behind that key, and it is taken
// in the first cell whose test that pair passes, up to the first "END]"
// behind the pair. This search gets the same answers from an index of the
// text that it keeps up to date as the walk cuts objects out.
//
// Keys, not objects, carry the work: every object whose first live key is K
// reads the same pair, lies in the same cells and ends at the same "END]".
// Those objects are the live ones in [max(previous live key + 1, K - 200), K),
// a run in text order, and the first of them is the one the walk takes. So a
// map with thousands of "[PO" in a label costs what its keys cost.
//
// Phases
//   1. Index (Begin): one pass over the text, on two threads for large maps,
//      collects every "[PO" below the search limit (objects), every coordinate
//      key ('(' of KeyOpensAt), every "END]" and every run of zero bytes. The
//      bounds scan makes that pass for the search (pattern_matches.h);
//      Begin passes over the text itself only when no scan of this text
//      kept its matches.
//   2. Evaluate (Begin, two threads): each key some object reads gets its pair
//      (the same copy and parser as the plain search), its cells
//      (CellsHolding) and its end; the record of its first object is measured
//      ahead of the walk when no other "[PO" stands inside that object.
//   3. File (Begin): evaluated keys grouped by cell in text order, by a
//      counting sort, so that an empty cell costs O(1).
//   4. Walk (FindInCell, TakeFound): the keys filed under the current cell and
//      those filed anew after cuts are merged in text order; the first key
//      whose pair still passes the cell test, with a live end behind it and an
//      object reading it, gives the object found. Taking an object measured
//      ahead reserves its record's place in the output and leaves the
//      encoding to a second thread behind the walk (the walk settles that work
//      before it reads the text itself); any other is encoded from the text at
//      once, passing over zeroed blocks.
//   5. End: the objects still alive are announced as left in the text.
//
// Data (FastSearchIndex): objects, keys and ends as sorted positions with
// chains to the next live one (and, for keys, the previous); evaluations of
// keys; the filing (cellFirst, cellEntries) and a min-heap of keys filed anew
// (refiled) for cells from the current one on; the records laid out and still
// to be encoded, each with all its encoding reads but the text (jobs, a ring);
// ZeroBlocks, the 64-byte blocks known to be zero.
//
// Invariants
//   - A cut only turns bytes into zeros, and zeros never create a match: a cut
//     only kills objects, keys and ends, and only changes the evaluations of
//     keys whose pair copy reads bytes inside it.
//   - A match dies when a byte its pattern tests lies in the cut: a pattern
//     anchored at a reading [a - behind, a + ahead] (PatternReach) dies for a
//     cut [start, end] when a lies in [start - ahead, end + behind].
//   - Every evaluation is that of the current text: a cut evaluates again each
//     key before it whose pair copy (at most kPairTextLimit bytes behind its
//     '(') reached into it. Objects before the cut that read a key it killed
//     now read the next live key behind it, which is evaluated and filed if it
//     had not been. A key filed anew goes under cells from the current one on:
//     an earlier cell is never visited again, as the plain search would not
//     find it there either.
//   - A key examined in a cell and passed over stays passed over unless it is
//     filed anew: it was dead (for good), had no end (ends only die), read into
//     no cell (changes only with a new evaluation, which files it anew) or had
//     no object (which changes only when the key before it dies, and then it is
//     filed anew as that key's successor).
//   - A record measured ahead is used only when the object is cut exactly as
//     measured: its text is then unchanged, since no other "[PO" stands inside
//     it (a cut inside it would need one) and it held no zero byte, and stays
//     so until it is encoded behind the walk.
#include "engine/internal/fast_object_search.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <system_error>
#include <thread>
#include <cstring>
#include <vector>

#include "engine/coordinate_parser.h"
#include "engine/internal/grid_walk.h"
#include "engine/internal/indexed_output.h"
#include "engine/object_patterns.h"
#include "engine/internal/outcome_announcer.h"
#include "engine/internal/pair_copy.h"
#include "engine/parallel_work.h"
#include "engine/internal/pattern_matches.h"
#include "engine/internal/record_encoder.h"
#include "engine/internal/record_encoding.h"
#include "engine/internal/workspace.h"
#include "platform/assertion.h"

namespace gridmint {

namespace {

constexpr int32_t kNone = -1;

// Which matches a cut [start, end] kills, from the patterns' reaches, and how
// far before it a key's pair copy can reach into it.
struct CutReach {
    int32_t before;
    int32_t after;
};
constexpr CutReach kObjectsKilled{kObjectOpeningReach.ahead, kObjectOpeningReach.behind};
constexpr CutReach kKeysKilled{kKeyOpeningReach.ahead, kKeyOpeningReach.behind};
constexpr CutReach kEndsKilled{kObjectClosingReach.ahead, kObjectClosingReach.behind};
constexpr int32_t kPairReadsBehindKey = kPairTextLimit + 1; // the copy stops at most this far behind '('

FastSearchIndex& searchIndex = fastSearchIndex;

void SettleText();

KeyEvaluation& EvaluationOf(int32_t key) {
    return searchIndex.evaluations[searchIndex.keyEvaluation[key]];
}

// The object whose record was measured ahead for the evaluation, or kNone.
int32_t RecordObjectOf(const KeyEvaluation& evaluation) {
    return evaluation.recordObjectAfterFirst == KeyEvaluation::kNoRecord
               ? kNone
               : evaluation.firstObjectFrom + evaluation.recordObjectAfterFirst;
}

// Reads the pair behind key `key` in the current text and places it.
// `endHint`, when given, is the index of an end at or before the first one
// behind the pair (keys evaluated in text order pass the last one found).
void Evaluate(int32_t key, KeyEvaluation& evaluation, int32_t* endHint = nullptr) {
    const int32_t position = searchIndex.keys.PositionOf(key);
    const PairReading pair = ReadPairAt(MapTextView(), position);
    evaluation.latitude = pair.latitude;
    evaluation.longitude = pair.longitude;
    evaluation.stopOffset = static_cast<uint8_t>(pair.stop - position);
    if (endHint != nullptr) {
        const LiveMatches& ends = searchIndex.ends;
        while (*endHint < ends.Count() && ends.PositionOf(*endHint) < pair.stop) {
            ++*endHint;
        }
        evaluation.endFrom = *endHint;
    } else {
        evaluation.endFrom = searchIndex.ends.LowerBound(pair.stop);
    }
    const CellSpan span = CellsHolding(searchIndex.grid, pair.latitude, pair.longitude);
    evaluation.rowFirst = static_cast<int16_t>(span.rowFirst);
    evaluation.rowEnd = static_cast<int16_t>(span.rowEnd);
    evaluation.columnFirst = static_cast<int16_t>(span.columnFirst);
    evaluation.columnEnd = static_cast<int16_t>(span.columnEnd);
}

template <typename Visit>
void ForEachCell(const KeyEvaluation& evaluation, Visit visit) {
    for (int32_t row = evaluation.rowFirst; row < evaluation.rowEnd; ++row) {
        for (int32_t column = evaluation.columnFirst; column < evaluation.columnEnd; ++column) {
            visit(int64_t{row} * searchIndex.grid.columns() + column);
        }
    }
}

void Refile(int32_t key) {
    const int32_t entry = searchIndex.keyEvaluation[key];
    ForEachCell(searchIndex.evaluations[entry], [entry](int64_t cell) {
        if (cell >= searchIndex.currentCell) {
            searchIndex.refiled.push((static_cast<uint64_t>(cell) << 32) | static_cast<uint32_t>(entry));
        }
    });
}

// The key's evaluation, made now from the current text (and filed) if it has
// none yet.
KeyEvaluation& EnsureEvaluated(int32_t key) {
    if (searchIndex.keyEvaluation[key] < 0) {
        SettleText();
        searchIndex.keyEvaluation[key] = static_cast<int32_t>(searchIndex.evaluations.size());
        KeyEvaluation evaluation{};
        evaluation.key = key;
        evaluation.firstObjectFrom =
            searchIndex.objects.LowerBound(int64_t{searchIndex.keys.PositionOf(key)} - kKeyWindow);
        evaluation.recordObjectAfterFirst = KeyEvaluation::kNoRecord;
        Evaluate(key, evaluation);
        searchIndex.evaluations.push_back(evaluation);
        ++fastSearchStatistics.keysEvaluated;
        Refile(key);
    }
    return EvaluationOf(key);
}

// The first live object that reads the live key of `evaluation`, or kNone:
// the first live one in its window behind the previous live key.
int32_t FirstObjectOf(const KeyEvaluation& evaluation) {
    LiveMatches& objects = searchIndex.objects;
    const int32_t position = searchIndex.keys.PositionOf(evaluation.key);
    const int32_t previous = searchIndex.keys.PreviousLive(evaluation.key);
    const int64_t after = previous >= 0 ? searchIndex.keys.PositionOf(previous) : -1;
    int32_t object = objects.Find(evaluation.firstObjectFrom);
    // Objects between the window's start and the previous live key read that
    // key; at most a window's worth of them.
    while (object < objects.Count() && objects.PositionOf(object) <= after) {
        object = objects.NextLive(object);
    }
    return object < objects.Count() && objects.PositionOf(object) < position ? object : kNone;
}

// The walk takes the filed entries in order, cell after cell, and the tests
// of each one read memory anywhere in the index: its evaluation, then the
// slots of its key, its end and its first object, and the key before it
// (whose pair copy a cut may have read into). On a large map each of those is
// a cache miss, so they are asked for ahead of the walk, in steps: the
// evaluation far ahead, then, once it is there, what it names, and last the
// zero blocks where its first object's cut begins.
constexpr int32_t kFetchEvaluationAhead = 8;
constexpr int32_t kFetchSlotsAhead = 4;
constexpr int32_t kFetchBlocksAhead = 2;

// Always inlined: a function of prefetches alone has no effect the compiler
// keeps, and a call to it would be dropped.
[[gnu::always_inline]] inline void PrefetchFiled(int32_t cursor) {
    const auto filed = static_cast<int32_t>(searchIndex.cellEntries.size());
    if (cursor + kFetchEvaluationAhead < filed) {
        const KeyEvaluation* evaluation =
            &searchIndex.evaluations[searchIndex.cellEntries[cursor + kFetchEvaluationAhead]];
        __builtin_prefetch(evaluation);
        __builtin_prefetch(reinterpret_cast<const char*>(evaluation + 1) - 1);
    }
    if (cursor + kFetchSlotsAhead < filed) {
        const int32_t entry = searchIndex.cellEntries[cursor + kFetchSlotsAhead];
        const KeyEvaluation& evaluation = searchIndex.evaluations[entry];
        searchIndex.keys.Prefetch(evaluation.key);
        searchIndex.ends.Prefetch(evaluation.endFrom);
        searchIndex.objects.Prefetch(evaluation.firstObjectFrom);
        if (evaluation.key > 0) {
            __builtin_prefetch(&searchIndex.keyEvaluation[evaluation.key - 1]);
        }
        // Keys evaluated before the walk stand in text order: the key before
        // is mostly the entry before.
        if (entry > 0) {
            __builtin_prefetch(&searchIndex.evaluations[entry - 1].stopOffset);
        }
    }
    if (cursor + kFetchBlocksAhead < filed) {
        const KeyEvaluation& evaluation =
            searchIndex.evaluations[searchIndex.cellEntries[cursor + kFetchBlocksAhead]];
        searchIndex.zeroBlocks.Prefetch(searchIndex.objects.PositionOf(evaluation.firstObjectFrom));
    }
}

bool HadZeroBetween(int32_t first, int32_t last) {
    const auto& runs = searchIndex.zeroRuns;
    const auto run = std::lower_bound(runs.begin(), runs.end(), std::make_pair(first, INT32_MIN),
                                      [](const auto& a, const auto& b) { return a.second < b.first; });
    return run != runs.end() && run->first <= last;
}

// Measures the record of the key's first object as it would be cut now, when
// no other object stands inside it (then no cut can change it before it is
// taken). Spans that hold others are left to the walk: doing each of them
// ahead could cost far more than the text.
void MeasureAhead(KeyEvaluation& evaluation, int32_t object) {
    evaluation.recordObjectAfterFirst = KeyEvaluation::kNoRecord;
    evaluation.recordHoldsOnlyKeyPair = false;
    if (object == kNone || evaluation.endFrom == searchIndex.ends.Count() ||
        object - evaluation.firstObjectFrom >= KeyEvaluation::kNoRecord) {
        return;
    }
    const int32_t start = searchIndex.objects.PositionOf(object);
    const int32_t end = searchIndex.ends.PositionOf(evaluation.endFrom);
    const bool nested = object + 1 < searchIndex.objects.Count() && searchIndex.objects.PositionOf(object + 1) <= end;
    if (nested || HadZeroBetween(start, end)) {
        return;
    }
    RecordEncoder encoder(mapText + start, end - start + 1, nullptr, 0, nullptr, nullptr, nullptr);
    evaluation.recordObjectAfterFirst = static_cast<uint8_t>(object - evaluation.firstObjectFrom);
    const int64_t key = int64_t{searchIndex.keys.PositionOf(evaluation.key)} - start;
    evaluation.recordLength = encoder.MeasureWithKeyAt(key);
    evaluation.recordHoldsOnlyKeyPair = encoder.HoldsOnlyPairAt(key, evaluation.recordLength);
}

// Encodes a record laid out by the walk into its place, from the text that is
// still unchanged, then zeroes that text. Runs on either thread.
void EncodeJob(const FastSearchIndex::RecordJob& job) {
    // The key and its pair lie inside the object: its end was found behind
    // the pair's stop.
    GRIDMINT_ASSERT(job.keyOffset > 0 && job.keyOffset < job.stopOffset && job.stopOffset <= job.length);
    if (job.onlyKeyPair) {
        RecordEncoder::EncodeOnlyPair(mapText + job.start, job.keyOffset, job.latitude, job.longitude,
                                      indexedMap + job.offset, job.recordLength);
    } else if (job.recordLength > 0) {
        RecordEncoder encoder(mapText + job.start, job.length, indexedMap + job.offset, job.recordLength, nullptr,
                              nullptr, nullptr);
        // The key's pair is read already; mostly it is the record's first.
        encoder.KnowPair(job.keyOffset, job.latitude, job.longitude, job.stopOffset);
        encoder.Encode();
    }
    std::memset(mapText + job.start, 0, static_cast<size_t>(job.length));
}

FastSearchIndex::RecordJob& JobAt(int32_t ordinal) {
    return searchIndex.jobs[static_cast<size_t>(ordinal) & (FastSearchIndex::kJobRing - 1)];
}

// Encodes one job published and not yet claimed; false when there is none.
bool EncodeOneJob() {
    int32_t claimed = searchIndex.jobsClaimed.load(std::memory_order_relaxed);
    int32_t published;
    while (claimed < (published = searchIndex.jobsPublished.load(std::memory_order_acquire))) {
        if (searchIndex.jobsClaimed.compare_exchange_weak(claimed, claimed + 1, std::memory_order_acq_rel)) {
            // The records lie anywhere in the text: the next one's is asked
            // for while this one is encoded.
            if (claimed + 1 < published) {
                const FastSearchIndex::RecordJob& next = JobAt(claimed + 1);
                __builtin_prefetch(mapText + next.start, 1);
                __builtin_prefetch(mapText + next.start + next.length - 1, 1);
            }
            EncodeJob(JobAt(claimed));
            searchIndex.jobsDone.fetch_add(1, std::memory_order_release);
            return true;
        }
    }
    return false;
}

// Brings the text up to date: every record laid out so far is encoded and its
// text zeroed. The walk calls it before it reads the text itself.
void SettleText() {
    while (searchIndex.jobsDone.load(std::memory_order_acquire) <
           searchIndex.jobsPublished.load(std::memory_order_relaxed)) {
        if (!EncodeOneJob()) {
            std::this_thread::yield();
        }
    }
}

// How far past an object's "[" the headers announced of left-out objects
// are read (with room to spare).
constexpr int64_t kHeaderReadReach = 64;

// Whether a job published and not yet done zeroes any byte of [from, to].
// Only the walk writes the jobs, and outside SettleText only the encoder
// thread does them, in order: the ones not done are those from jobsDone on.
// A look through more pending jobs than kPendingJobsLooked at counts as a
// touch: the walk then waits, as it would without the look, and a cut never
// costs more than a bounded look however far the encoder lags.
constexpr int32_t kPendingJobsLooked = 64;

bool PendingJobTouches(int64_t from, int64_t to) {
    const int32_t published = searchIndex.jobsPublished.load(std::memory_order_relaxed);
    const int32_t done = searchIndex.jobsDone.load(std::memory_order_acquire);
    if (published - done > kPendingJobsLooked) {
        return true;
    }
    for (int32_t ordinal = done; ordinal < published; ++ordinal) {
        const FastSearchIndex::RecordJob& job = JobAt(ordinal);
        if (job.start <= to && int64_t{job.start} + job.length > from) {
            return true;
        }
    }
    return false;
}

// The walk wakes the encoder once per this many jobs: a wake is a system
// call, and the walk lays out records far faster than one call each.
constexpr int32_t kJobsPerWake = 64;

void EncodeBehindTheWalk() {
    for (;;) {
        if (EncodeOneJob()) {
            continue;
        }
        // Read before looking for work, so that a wake after the look ends
        // the wait at once.
        const uint32_t seen = searchIndex.encoderWake.load();
        if (searchIndex.jobsClaimed.load() < searchIndex.jobsPublished.load()) {
            continue;
        }
        if (searchIndex.walkDone.load()) {
            return;
        }
        searchIndex.encoderWake.wait(seen);
    }
}

// Ends the second thread, if one runs, once every record is encoded.
void FinishEncoding() {
    searchIndex.walkDone.store(true, std::memory_order_release);
    searchIndex.WakeEncoder();
    SettleText();
    if (searchIndex.encoderOnWorker) {
        worker::Wait();
        searchIndex.encoderOnWorker = false;
    } else if (searchIndex.encoder.joinable()) {
        searchIndex.encoder.join();
    }
}

// Indexes the matches of the loaded text: those the bounds scan collected in
// its pass, or, when it kept none, those of a pass made here.
void IndexPatterns(bool parallel) {
    FastSearchIndex::ScannedMatches& scanned = searchIndex.scanned;
    PatternMatches* halves = scanned.halves;
    if (!scanned.kept || scanned.textLength != mapTextLength) {
        scanned.Drop();
        const ByteView text = MapTextView();
        const auto none = [](int64_t) {};
        // Keys and ends may stand anywhere in the text, also behind the last "[PO".
        if (parallel) {
            const int32_t middle = mapTextLength / 2;
            RunBoth([&] { CollectMatches(text, 0, middle, halves[0], none); },
                    [&] { CollectMatches(text, middle, mapTextLength, halves[1], none); });
        } else {
            CollectMatches(text, 0, mapTextLength, halves[0], none);
        }
    }
    searchIndex.objects.Reset(false);
    searchIndex.keys.Reset(true);
    searchIndex.ends.Reset(false);
    // Sized once: growing by doubling would touch (and have the system clear)
    // nearly twice the memory.
    searchIndex.objects.Reserve(halves[0].objects.size() + halves[1].objects.size());
    searchIndex.keys.Reserve(halves[0].keys.size() + halves[1].keys.size());
    searchIndex.ends.Reserve(halves[0].ends.size() + halves[1].ends.size());
    searchIndex.zeroRuns.clear();
    for (PatternMatches& half : scanned.halves) {
        for (const int32_t p : half.objects) {
            searchIndex.objects.Add(p);
        }
        for (const int32_t e : half.keys) {
            searchIndex.keys.Add(e);
        }
        for (const int32_t q : half.ends) {
            searchIndex.ends.Add(q);
        }
        for (const auto& run : half.zeroRuns) {
            if (!searchIndex.zeroRuns.empty() && searchIndex.zeroRuns.back().second + 1 == run.first) {
                searchIndex.zeroRuns.back().second = run.second;
            } else {
                searchIndex.zeroRuns.push_back(run);
            }
        }
        half = PatternMatches{};
    }
    scanned.Drop();
    searchIndex.objects.Seal();
    searchIndex.keys.Seal();
    searchIndex.ends.Seal();
}

// Evaluates every key some object reads in the loaded text, and encodes the
// record of each such key's first object ahead.
void EvaluateKeysRead(bool parallel) {
    struct KeyRead {
        int32_t key;
        int32_t firstObject;
    };
    const LiveMatches& objects = searchIndex.objects;
    LargeVector<KeyRead> read;
    read.reserve(static_cast<size_t>(objects.Count())); // at most one key for each object
    const LiveMatches& keys = searchIndex.keys;
    int32_t key = 0;
    for (int32_t object = 0; object < objects.Count(); ++object) {
        const int32_t position = objects.PositionOf(object);
        while (key < keys.Count() && keys.PositionOf(key) < position) {
            ++key;
        }
        if (key < keys.Count() && keys.PositionOf(key) <= position + kKeyWindow &&
            (read.empty() || read.back().key != key)) {
            read.push_back({key, object});
        }
    }
    searchIndex.keyEvaluation.assign(static_cast<size_t>(keys.Count()), kNone);
    // Room for an evaluation of every key, so that evaluations made during the
    // walk never move the others, which the second thread reads.
    searchIndex.evaluations.clear();
    searchIndex.evaluations.reserve(static_cast<size_t>(keys.Count()));
    searchIndex.evaluations.resize(read.size());
    searchIndex.evaluatedBeforeWalk = static_cast<int32_t>(read.size());
    searchIndex.loadedPairs.clear();
    // The first object of each key's window, found in one pass for all.
    int32_t windowStart = 0;
    for (size_t i = 0; i < read.size(); ++i) {
        searchIndex.keyEvaluation[read[i].key] = static_cast<int32_t>(i);
        const int64_t from = int64_t{keys.PositionOf(read[i].key)} - kKeyWindow;
        while (windowStart < objects.Count() && objects.PositionOf(windowStart) < from) {
            ++windowStart;
        }
        searchIndex.evaluations[i].key = read[i].key;
        searchIndex.evaluations[i].firstObjectFrom = windowStart;
    }
    // Nothing is cut yet: the keys are evaluated and the records measured
    // independently of each other, so two threads share them.
    auto work = [&read](size_t from, size_t to) {
        int32_t endHint = from < to ? searchIndex.ends.LowerBound(searchIndex.keys.PositionOf(read[from].key)) : 0;
        for (size_t i = from; i < to; ++i) {
            KeyEvaluation& evaluation = searchIndex.evaluations[i];
            Evaluate(read[i].key, evaluation, &endHint);
            MeasureAhead(evaluation, read[i].firstObject);
        }
    };
    const size_t count = read.size();
    if (parallel && count >= 2) {
        RunBoth([&] { work(0, count / 2); }, [&] { work(count / 2, count); });
    } else {
        work(0, count);
    }
}

// Files every evaluation under its cells, in text order of the keys, by a
// counting sort (evaluations made before the walk stand in key order). Each
// cell's count becomes the end of its group, and the entries, placed last to
// first, move it down to the group's start: no second array the size of the
// grid, which can have hundreds of thousands of cells.
void FileKeys() {
    const int64_t cells = int64_t{searchIndex.grid.rows()} * searchIndex.grid.columns();
    LargeVector<int32_t>& cellFirst = searchIndex.cellFirst;
    cellFirst.assign(static_cast<size_t>(cells + 1), 0);
    const auto count = static_cast<int32_t>(searchIndex.evaluations.size());
    for (int32_t entry = 0; entry < count; ++entry) {
        ForEachCell(searchIndex.evaluations[entry], [&cellFirst](int64_t cell) { ++cellFirst[cell]; });
    }
    for (int64_t cell = 1; cell <= cells; ++cell) {
        cellFirst[cell] += cellFirst[cell - 1];
    }
    searchIndex.cellEntries.resize(static_cast<size_t>(cellFirst[cells]));
    for (int32_t entry = count - 1; entry >= 0; --entry) {
        ForEachCell(searchIndex.evaluations[entry],
                    [&cellFirst, entry](int64_t cell) { searchIndex.cellEntries[--cellFirst[cell]] = entry; });
    }
}

void CountStatistics() {
    fastSearchStatistics = {};
    fastSearchStatistics.objects = searchIndex.objects.Count();
    fastSearchStatistics.keysEvaluated = static_cast<int64_t>(searchIndex.evaluations.size());
    for (const KeyEvaluation& evaluation : searchIndex.evaluations) {
        const int64_t rows = evaluation.rowEnd - evaluation.rowFirst;
        const int64_t columns = evaluation.columnEnd - evaluation.columnFirst;
        if (rows <= 0 || columns <= 0) {
            ++fastSearchStatistics.inNoCell;
        } else if (rows * columns > 1) {
            ++fastSearchStatistics.inSeveralCells;
        }
        fastSearchStatistics.laidOut += RecordObjectOf(evaluation) != kNone ? 1 : 0;
    }
}

// The index of the first match at or after `position`, found by walking back
// from `index`, a match at or after it: a cut's matches lie near the object
// found, whose own indices are known.
int32_t WalkBackTo(const LiveMatches& matches, int32_t index, int64_t position) {
    while (index > 0 && matches.PositionOf(index - 1) >= position) {
        --index;
    }
    return index;
}

// Tells the index that the object found, mapText[start..end], has just been cut.
void NoteCut(int32_t start, int32_t end) {
    LiveMatches& objects = searchIndex.objects;
    LiveMatches& keys = searchIndex.keys;
    LiveMatches& ends = searchIndex.ends;
    GRIDMINT_ASSERT(start < end && searchIndex.keyEvaluation[searchIndex.foundKey] == searchIndex.foundEntry);
    const KeyEvaluation& found = searchIndex.evaluations[searchIndex.foundEntry];
    const int32_t firstObject = WalkBackTo(objects, searchIndex.foundObject, int64_t{start} - kObjectsKilled.before);
    for (int32_t i = objects.Find(firstObject);
         i < objects.Count() && objects.PositionOf(i) <= int64_t{end} + kObjectsKilled.after; i = objects.NextLive(i)) {
        objects.Kill(i);
    }
    const int32_t firstKeyFromCut = WalkBackTo(keys, searchIndex.foundKey, int64_t{start} - kKeysKilled.before);
    for (int32_t i = keys.Find(firstKeyFromCut);
         i < keys.Count() && keys.PositionOf(i) <= int64_t{end} + kKeysKilled.after; i = keys.NextLive(i)) {
        keys.Kill(i);
    }
    const int32_t firstEnd = WalkBackTo(ends, found.endFrom, int64_t{start} - kEndsKilled.before);
    for (int32_t i = ends.Find(firstEnd); i < ends.Count() && ends.PositionOf(i) <= int64_t{end} + kEndsKilled.after;
         i = ends.NextLive(i)) {
        ends.Kill(i);
    }
    // Keys before the cut whose pair copy read into it.
    for (int32_t key = keys.PreviousLive(firstKeyFromCut);
         key >= 0 && keys.PositionOf(key) >= int64_t{start} - kPairReadsBehindKey; key = keys.PreviousLive(key)) {
        if (searchIndex.keyEvaluation[key] >= 0 &&
            keys.PositionOf(key) + EvaluationOf(key).stopOffset >= start) {
            ++fastSearchStatistics.reevaluations;
            SettleText();
            KeyEvaluation& evaluation = EvaluationOf(key);
            if (searchIndex.keyEvaluation[key] < searchIndex.evaluatedBeforeWalk) {
                searchIndex.loadedPairs.push_back({key, evaluation.latitude, evaluation.longitude});
            }
            Evaluate(key, evaluation);
            // The record measured ahead ends at the end the key read before
            // the walk, which this evaluation may have moved.
            evaluation.recordObjectAfterFirst = KeyEvaluation::kNoRecord;
            Refile(key);
        }
    }
    // Objects before the cut that read a key it killed read the next live key.
    const int32_t successor = keys.Find(firstKeyFromCut);
    if (successor < keys.Count() && keys.PositionOf(successor) - kKeyWindow < start) {
        EnsureEvaluated(successor);
    }
}

// The pair key `key` read in the loaded text; zero for one first evaluated
// during the walk. Needs loadedPairs sorted by key, stably.
FirstPairReading LoadedReadingOf(int32_t key) {
    const int32_t entry = searchIndex.keyEvaluation[key];
    const int64_t position = searchIndex.keys.PositionOf(key);
    if (entry < 0 || entry >= searchIndex.evaluatedBeforeWalk) {
        return FirstPairReading{position, 0.0f, 0.0f};
    }
    const auto& saved = searchIndex.loadedPairs;
    const auto first = std::lower_bound(saved.begin(), saved.end(), key,
                                        [](const FastSearchIndex::LoadedPair& pair, int32_t k) { return pair.key < k; });
    if (first != saved.end() && first->key == key) {
        return FirstPairReading{position, first->latitude, first->longitude};
    }
    const KeyEvaluation& evaluation = searchIndex.evaluations[entry];
    return FirstPairReading{position, evaluation.latitude, evaluation.longitude};
}

FirstPairReading ReadingOf(int32_t key) {
    if (key == kNone) {
        return {};
    }
    const KeyEvaluation& evaluation = EnsureEvaluated(key);
    return FirstPairReading{searchIndex.keys.PositionOf(key), evaluation.latitude, evaluation.longitude};
}

class FastFinder final : public ObjectFinder {
public:
    void Begin(const GridLines& grid) override {
        searchIndex.grid = grid;
        const bool parallel = mapTextLength >= parallelFromBytes;
        IndexPatterns(parallel);
        searchIndex.zeroBlocks.Reset(mapText, mapTextLength);
        for (const auto& run : searchIndex.zeroRuns) {
            searchIndex.zeroBlocks.MarkZero(run.first, run.second);
        }
        EvaluateKeysRead(parallel);
        CountStatistics();
        FileKeys();
        searchIndex.refiled = {};
        searchIndex.currentCell = -1;
        searchIndex.cursor = 0;
        searchIndex.jobs.resize(FastSearchIndex::kJobRing);
        searchIndex.jobsPublished = searchIndex.jobsClaimed = searchIndex.jobsDone = 0;
        searchIndex.walkDone = false;
        if (parallel && fastSearchStatistics.laidOut > 0) {
            searchIndex.encoderOnWorker = worker::Start([](void*) { EncodeBehindTheWalk(); }, nullptr);
            if (!searchIndex.encoderOnWorker) {
                try {
                    searchIndex.encoder = std::thread(EncodeBehindTheWalk);
                } catch (const std::system_error&) {
                    // No second thread: the walk encodes each record as it goes.
                }
            }
        }
    }

    bool FindInCell(int32_t row, int32_t column) override {
        const int64_t cell = int64_t{row} * searchIndex.grid.columns() + column;
        if (cell != searchIndex.currentCell) {
            searchIndex.currentCell = cell;
            searchIndex.cursor = searchIndex.cellFirst[cell];
        }
        const int32_t filedEnd = searchIndex.cellFirst[cell + 1];
        constexpr int32_t kExhausted = INT32_MAX;
        auto& refiled = searchIndex.refiled;
        for (;;) {
            while (!refiled.empty() && static_cast<int64_t>(refiled.top() >> 32) < cell) {
                refiled.pop();
            }
            const int32_t fromFiled =
                searchIndex.cursor < filedEnd ? searchIndex.cellEntries[searchIndex.cursor] : kExhausted;
            const int32_t fromRefiled = (!refiled.empty() && static_cast<int64_t>(refiled.top() >> 32) == cell)
                                            ? static_cast<int32_t>(refiled.top() & 0xFFFFFFFFu)
                                            : kExhausted;
            const int32_t entry = std::min(fromFiled, fromRefiled);
            if (entry == kExhausted) {
                return false;
            }
            if (fromFiled == entry) {
                ++searchIndex.cursor;
                PrefetchFiled(searchIndex.cursor);
            }
            if (fromRefiled == entry) {
                refiled.pop();
            }
            const KeyEvaluation& evaluation = searchIndex.evaluations[entry];
            if (!searchIndex.keys.IsLive(evaluation.key) ||
                !LiesInCurrentCell(evaluation.latitude, evaluation.longitude)) {
                continue;
            }
            const int32_t end = searchIndex.ends.Find(evaluation.endFrom);
            if (end == searchIndex.ends.Count()) {
                ++fastSearchStatistics.withoutEnd;
                continue; // no end behind its pair: its objects stay in the text
            }
            const int32_t object = FirstObjectOf(evaluation);
            if (object == kNone) {
                continue;
            }
            objectStart = searchIndex.objects.PositionOf(object);
            objectEnd = searchIndex.ends.PositionOf(end);
            objectKey = searchIndex.keys.PositionOf(evaluation.key);
            searchIndex.foundObject = object;
            searchIndex.foundKey = evaluation.key;
            searchIndex.foundEntry = entry;
            return true;
        }
    }

    void TakeFound(int32_t row, int32_t column) override {
        if (LeftOutWanted()) {
            // The headers and pairs are read from the text, which the encoder
            // thread may still be zeroing where earlier cuts lie. Only an
            // object inside this cut (taken along, or cut before and nested
            // in it) or one within a header's reach of its start can lie
            // there; without one, or when no job still pending zeroes text
            // the headers can reach, the walk need not wait for the encoder.
            if (LeftOutDetailsWanted()) {
                const LiveMatches& objects = searchIndex.objects;
                const int32_t after = searchIndex.foundObject + 1;
                const int64_t reach = std::max<int64_t>(objectEnd, int64_t{objectStart} + sizeof cutHeader);
                if (after < objects.Count() && objects.PositionOf(after) <= reach &&
                    PendingJobTouches(objectStart, reach + kHeaderReadReach)) {
                    SettleText();
                }
            }
            AnnounceObjectsInsideCut();
            NoteHeaderOfCut(objectStart);
        }
        const KeyEvaluation& evaluation = searchIndex.evaluations[searchIndex.foundEntry];
        objectLength = objectEnd - objectStart + 1;
        int32_t offset = outputLength;
        int32_t length = 0;
        if (RecordObjectOf(evaluation) == searchIndex.foundObject &&
            searchIndex.ends.PositionOf(evaluation.endFrom) == objectEnd) {
            // Its place in the output is all the walk needs now; the record
            // is encoded behind it.
            length = evaluation.recordLength;
            if (length > 0) {
                offset = ReserveOutput(length);
                ++recordCount;
            }
            searchIndex.zeroBlocks.MarkZero(objectStart, objectEnd);
            const int32_t key = searchIndex.keys.PositionOf(evaluation.key);
            const FastSearchIndex::RecordJob job{objectStart, objectLength,        offset,
                                                 length,      evaluation.latitude, evaluation.longitude,
                                                 key - objectStart, key + evaluation.stopOffset - objectStart,
                                                 evaluation.recordHoldsOnlyKeyPair};
            if (searchIndex.EncoderRuns()) {
                const int32_t published = searchIndex.jobsPublished.load(std::memory_order_relaxed);
                // A job's slot comes round again kJobRing jobs later. Jobs are
                // claimed in order and only the other thread has one under way
                // here (a settling ends with none), so with fewer than
                // kJobRing - 1 not done, the one kJobRing back is done.
                if (published - searchIndex.jobsDone.load(std::memory_order_acquire) >=
                    FastSearchIndex::kJobRing - 1) {
                    SettleText();
                }
                GRIDMINT_ASSERT(published - searchIndex.jobsDone.load() < FastSearchIndex::kJobRing - 1);
                JobAt(published) = job;
                searchIndex.jobsPublished.store(published + 1, std::memory_order_release);
                if ((published + 1) % kJobsPerWake == 0) {
                    searchIndex.WakeEncoder();
                }
            } else {
                EncodeJob(job);
            }
        } else {
            // Encoded from the text in place, passing over zeroed blocks: the
            // record is the one CutObject and EncodeRecord would give.
            SettleText();
            ++fastSearchStatistics.cutAndEncoded;
            RecordEncoder encoder(mapText + objectStart, objectLength, encodedRecord, kIndexedMapSize, pairText,
                                  latText, lonText, &searchIndex.zeroBlocks, objectStart);
            recordWritePos = encoder.Encode();
            latValue = encoder.lastLatitude();
            lonValue = encoder.lastLongitude();
            if (recordWritePos > 0) {
                AppendEncodedRecord(encodedRecord, recordWritePos);
                length = recordWritePos;
            }
            searchIndex.zeroBlocks.ZeroOut(mapText, objectStart, objectEnd);
            searchIndex.zeroBlocks.MarkZero(objectStart, objectEnd);
        }
        AnnounceFoundObject(row, column, offset, length);
        NoteCut(objectStart, objectEnd);
    }

    void Abandon() override { FinishEncoding(); }

    void End(const GridLines& grid) override {
        FinishEncoding();
        if (!LeftOutWanted()) {
            return;
        }
        LiveMatches& objects = searchIndex.objects;
        LiveMatches& keys = searchIndex.keys;
        std::stable_sort(searchIndex.loadedPairs.begin(), searchIndex.loadedPairs.end(),
                         [](const auto& a, const auto& b) { return a.key < b.key; });
        // Objects and keys both in text order: the first key at or after each
        // object only moves forward. Runs of objects share their keys (a label
        // can hold thousands of "[PO" before one key): what a key reads is
        // looked up once for the run.
        int32_t loadedKey = 0;
        int32_t loadedOf = kNone; // the key `loadedReading` and `live` belong to
        FirstPairReading loadedReading;
        int32_t live = kNone;
        int32_t nowOf = kNone; // the key `nowReading`, `endBehindPair` and `cells` belong to
        FirstPairReading nowReading;
        bool endBehindPair = false;
        CellSpan cells;
        // Objects that read the same keys wait to be announced together (the
        // key `nowOf` reads for them is `waitingKey`): a label can hold
        // millions of objects, and their reasons are decided once a run.
        constexpr int32_t kWaitingMost = 256;
        int32_t alike[kWaitingMost];
        int32_t waiting = 0;
        FirstPairReading waitingLoaded;
        int32_t waitingKey = kNone;
        // Each header, read only when details are wanted, is text the walk
        // left long ago, a miss each time: the text of an object some objects
        // ahead is fetched early.
        const bool details = LeftOutDetailsWanted();
        constexpr int kHeadersAhead = 8;
        int32_t ahead = objects.Find(0);
        for (int i = 0; details && i < kHeadersAhead && ahead < objects.Count(); ++i) {
            ahead = objects.NextLive(ahead);
        }
        for (int32_t object = objects.Find(0); object < objects.Count(); object = objects.NextLive(object)) {
            const int32_t position = objects.PositionOf(object);
            if (details && ahead < objects.Count()) {
                const unsigned char* header = mapText + objects.PositionOf(ahead);
                __builtin_prefetch(header);
                __builtin_prefetch(header + 47);
                ahead = objects.NextLive(ahead);
            }
            while (loadedKey < keys.Count() && keys.PositionOf(loadedKey) < position) {
                ++loadedKey;
            }
            const bool loadedInWindow =
                loadedKey < keys.Count() && keys.PositionOf(loadedKey) <= int64_t{position} + kKeyWindow;
            if (loadedKey != loadedOf) {
                loadedOf = loadedKey;
                live = keys.Find(loadedKey);
                loadedReading = {};
            }
            // The key it read in the loaded text: the first of all keys in its
            // window, which was evaluated before any cut. Objects come closer
            // to their first key, never farther, so once in the window it stays.
            if (loadedInWindow && loadedReading.key < 0) {
                loadedReading = LoadedReadingOf(loadedKey);
            }
            const FirstPairReading loaded = loadedInWindow ? loadedReading : FirstPairReading{};
            const int32_t key =
                live < keys.Count() && keys.PositionOf(live) <= int64_t{position} + kKeyWindow ? live : kNone;
            if (waiting > 0 && (key != waitingKey || loaded.key != waitingLoaded.key || waiting == kWaitingMost)) {
                AnnounceLeftInText(alike, waiting, waitingLoaded, nowReading, endBehindPair, grid, &cells,
                                   waitingKey != kNone);
                waiting = 0;
            }
            if (waiting == 0) {
                waitingKey = key;
                waitingLoaded = loaded;
            }
            alike[waiting++] = position;
            if (key != kNone && key != nowOf) {
                nowOf = key;
                nowReading = ReadingOf(key);
                // The evaluation is that of the current text, and its cells
                // those of the pair it read, on this walk's grid.
                const KeyEvaluation& evaluation = EvaluationOf(key);
                endBehindPair = searchIndex.ends.Find(evaluation.endFrom) < searchIndex.ends.Count();
                cells = CellSpan{evaluation.rowFirst, evaluation.rowEnd, evaluation.columnFirst,
                                 evaluation.columnEnd};
            }
        }
        if (waiting > 0) {
            AnnounceLeftInText(alike, waiting, waitingLoaded, nowReading, endBehindPair, grid, &cells,
                               waitingKey != kNone);
        }
    }

private:
    // The live objects after the one found, up to the end of its cut, go with
    // the cut; announced while their text is still there.
    static void AnnounceObjectsInsideCut() {
        LiveMatches& objects = searchIndex.objects;
        LiveMatches& keys = searchIndex.keys;
        int32_t next = objects.NextLive(searchIndex.foundObject);
        const bool cutKeyOfAnother = next < objects.Count() && objects.PositionOf(next) < objectKey;
        const bool details = LeftOutDetailsWanted();
        // Found when first needed: most cuts take nothing along, and a search
        // of all keys per cut is a string of cache misses.
        int32_t keyFrom = -1;
        // Where keyFrom and the first live key from it stand (past every
        // position when none): a label's run of objects all look up the same
        // key, and nothing dies while they are announced.
        constexpr int64_t kPastAll = INT64_MAX;
        int64_t keyFromPosition = kPastAll;
        int32_t live = kNone;
        int64_t livePosition = kPastAll;
        // Objects with no pair of their own wait to be announced together (a
        // label holds thousands of "[PO"), in text order with the others.
        constexpr int32_t kWaitingMost = 256;
        int32_t withoutPairs[kWaitingMost];
        int32_t waiting = 0;
        while (next < objects.Count() && objects.PositionOf(next) <= objectEnd) {
            const int32_t position = objects.PositionOf(next);
            next = objects.NextLive(next);
            // Without details no object's own pair is told: all are alike.
            bool ownKey = false;
            if (details) {
                if (keyFrom < 0 || keyFromPosition < position) {
                    if (keyFrom < 0) {
                        keyFrom = keys.LowerBound(position);
                    }
                    while (keyFrom < keys.Count() && keys.PositionOf(keyFrom) < position) {
                        ++keyFrom;
                    }
                    keyFromPosition = keyFrom < keys.Count() ? keys.PositionOf(keyFrom) : kPastAll;
                    live = keys.Find(keyFrom);
                    livePosition = live < keys.Count() ? keys.PositionOf(live) : kPastAll;
                }
                ownKey = livePosition <= int64_t{position} + kKeyWindow &&
                         (next == objects.Count() || objects.PositionOf(next) > livePosition);
            }
            if (!ownKey) {
                withoutPairs[waiting++] = position;
                if (waiting == kWaitingMost) {
                    AnnounceTakenAlongWithoutPairs(withoutPairs, waiting, objectStart, cutKeyOfAnother);
                    waiting = 0;
                }
                continue;
            }
            if (waiting > 0) {
                AnnounceTakenAlongWithoutPairs(withoutPairs, waiting, objectStart, cutKeyOfAnother);
                waiting = 0;
            }
            const FirstPairReading own = ReadingOf(live);
            AnnounceTakenAlong(position, objectStart, cutKeyOfAnother, &own);
        }
        if (waiting > 0) {
            AnnounceTakenAlongWithoutPairs(withoutPairs, waiting, objectStart, cutKeyOfAnother);
        }
    }
};

} // namespace

ObjectFinder& FastObjectFinder() {
    static FastFinder finder;
    return finder;
}

} // namespace gridmint
