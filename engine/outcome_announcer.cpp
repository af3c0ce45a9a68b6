// SPDX-License-Identifier: MIT
#include "engine/internal/outcome_announcer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/build_outcomes.h"
#include "engine/internal/byte_block.h"
#include "engine/internal/fast_search_index.h"
#include "engine/internal/pattern_matches.h"
#include "engine/internal/workspace.h"

namespace gridmint {

namespace {

constexpr int64_t kHeaderLimit = 40;
// How far a header is read: past its 40 bytes, its end search looks at whole
// sixteen-byte blocks where the text has them.
constexpr int64_t kHeaderReach = 48;

// How far past a position a line look-up seeks the line's end, in words of
// 64 bytes: far enough for any line a label's run of objects stands on, and
// a bounded cost where a line is longer.
constexpr size_t kLineSpanWords = 4;

int32_t LineOf(int64_t position) {
    if (!lineNumbersWanted) {
        return 0;
    }
    LineFeedIndex& index = lineFeedIndex;
    if (position >= index.spanFrom && position < index.spanTo) {
        return index.spanLine;
    }
    const auto word = static_cast<size_t>(position >> 6);
    if (word >= index.words.size()) {
        return 1 + (index.before.empty() ? 0 : index.before.back());
    }
    const uint64_t bits = index.words[word];
    const uint64_t earlierMask = (uint64_t{1} << (position & 63)) - 1;
    const uint64_t earlier = bits & earlierMask;
    const int32_t line = 1 + index.before[word] + CountBits(earlier);
    // The stretch around it without a line feed shares its line; the line
    // feed that ends it is still on it.
    const int64_t wordStart = static_cast<int64_t>(word) * 64;
    index.spanFrom = earlier != 0 ? wordStart + 64 - std::countl_zero(earlier) : wordStart;
    uint64_t later = bits & ~earlierMask;
    size_t at = word;
    const size_t last = std::min(index.words.size() - 1, word + kLineSpanWords);
    while (later == 0 && at < last) {
        later = index.words[++at];
    }
    index.spanTo = static_cast<int64_t>(at) * 64 + (later != 0 ? std::countr_zero(later) + 1 : 64);
    index.spanLine = line;
    return line;
}

int32_t CutLineOf(int64_t cutStart) {
    if (cutStart != lineFeedIndex.cutStart) {
        lineFeedIndex.cutStart = cutStart;
        lineFeedIndex.cutLine = LineOf(cutStart);
    }
    return lineFeedIndex.cutLine;
}

// Which of the sixteen bytes at `at` are line feeds, one bit each.
inline uint64_t LineFeedsAt(const unsigned char* at) {
    return ByteBlock(at).Equal('\n');
}

// One word of line feeds per 64 bytes of the loaded text, and one count per
// word; the last count, past the text, is the total. Each word is written
// once: zeroing them all first would pass over the memory twice. They go to
// the index a stretch at a time, from a small buffer that stays in cache.
void IndexLineFeeds(const ByteView& text) {
    const auto wordCount = static_cast<size_t>((text.length + 63) / 64);
    LineFeedIndex& index = lineFeedIndex;
    index.words.reserve(wordCount);
    index.before.reserve(wordCount + 1);
    constexpr size_t kStretch = 256;
    uint64_t words[kStretch];
    int32_t before[kStretch];
    int32_t count = 0;
    for (size_t first = 0; first < wordCount; first += kStretch) {
        const size_t stretch = std::min(kStretch, wordCount - first);
        for (size_t i = 0; i < stretch; ++i) {
            const int64_t start = static_cast<int64_t>(first + i) * 64;
            uint64_t bits = 0;
            if (start + 64 <= text.length) {
                const unsigned char* at = text.bytes + start;
                bits = LineFeedsAt(at) | LineFeedsAt(at + 16) << 16 | LineFeedsAt(at + 32) << 32 |
                       LineFeedsAt(at + 48) << 48;
            } else {
                for (int64_t p = start; p < text.length && p < start + 64; ++p) {
                    bits |= uint64_t{text.bytes[p] == '\n'} << (p - start);
                }
            }
            words[i] = bits;
            before[i] = count;
            count += CountBits(bits);
        }
        index.words.insert(index.words.end(), words, words + stretch);
        index.before.insert(index.before.end(), before, before + stretch);
    }
    index.before.push_back(count);
}

void Tell(ObjectOutcome& outcome) {
    if (outcome.written) {
        for (BuildListener* listener : buildListeners) {
            listener->OnObject(outcome);
        }
        return;
    }
    outcome.line = LineOf(outcome.position);
    outcome.cutLine = outcome.cutStart >= 0 ? CutLineOf(outcome.cutStart) : 0;
    for (BuildListener* listener : leftOutListeners) {
        listener->OnObject(outcome);
    }
}

// The outcome's header is read from the loaded text, from its "[" on, when a
// listener asks for it.
void PointAtHeader(ObjectOutcome& outcome, int32_t position) {
    const ByteView text = MapTextView();
    if (position >= 0 && position < text.length) {
        outcome.headerText = text.bytes + position;
        outcome.headerReach = static_cast<int32_t>(std::min<int64_t>(text.length - position, kHeaderReach));
    }
}

// Objects left out whose outcomes differ only in their positions (given in
// text order): those on one line go to a listener that joins them as objects
// alike, and to the others one by one.
void TellAlike(ObjectOutcome& outcome, const int32_t* positions, int32_t count) {
    outcome.cutLine = outcome.cutStart >= 0 ? CutLineOf(outcome.cutStart) : 0;
    const LineFeedIndex& lines = lineFeedIndex;
    for (int32_t first = 0; first < count;) {
        outcome.position = positions[first];
        outcome.line = LineOf(outcome.position);
        // LineOf leaves the stretch of its line it knows: the objects in it
        // share the line.
        int32_t end = first + 1;
        while (end < count &&
               (!lineNumbersWanted || (positions[end] >= lines.spanFrom && positions[end] < lines.spanTo))) {
            ++end;
        }
        for (BuildListener* listener : leftOutListeners) {
            if (listener->JoinsObjectsAlike()) {
                outcome.position = positions[first];
                if (leftOutDetailsWanted) {
                    PointAtHeader(outcome, outcome.position);
                }
                listener->OnObjectsAlike(outcome, end - first);
                continue;
            }
            for (int32_t i = first; i < end; ++i) {
                outcome.position = positions[i];
                if (leftOutDetailsWanted) {
                    PointAtHeader(outcome, outcome.position);
                }
                listener->OnObject(outcome);
            }
        }
        first = end;
    }
}

} // namespace

bool LeftOutWanted() { return leftOutWanted; }

bool LeftOutDetailsWanted() { return leftOutDetailsWanted; }

std::string_view SectionHeaderAt(const ByteView& text, int64_t position) {
    // Reports name thousands of objects: the header's end is found in three
    // blocks at once, where the text holds them.
    if (position >= 0 && position + 48 <= text.length) {
        const unsigned char* at = text.bytes + position;
        uint64_t stops = 0;
        for (int block = 0; block < 3; ++block) {
            const ByteBlock bytes(at + ByteBlock::kSize * block);
            stops |= uint64_t{bytes.EqualAny('\r', '\n', 0, ']')} << (ByteBlock::kSize * block);
        }
        stops &= (uint64_t{1} << kHeaderLimit) - 1;
        int64_t length = kHeaderLimit;
        if (stops != 0) {
            length = std::countr_zero(stops);
            length += at[length] == ']' ? 1 : 0;
        }
        return {reinterpret_cast<const char*>(at), static_cast<size_t>(length)};
    }
    int64_t end = position;
    while (end < text.length && end - position < kHeaderLimit) {
        const unsigned char byte = text[end];
        if (byte == '\r' || byte == '\n' || byte == 0) {
            break;
        }
        ++end;
        if (byte == ']') {
            break;
        }
    }
    return {reinterpret_cast<const char*>(text.bytes + position), static_cast<size_t>(end - position)};
}

void BeginAnnouncing() {
    leftOutWanted = leftOutDetailsWanted = lineNumbersWanted = false;
    leftOutListeners.clear();
    for (BuildListener* listener : buildListeners) {
        const LeftOutDetail detail = listener->LeftOutWanted();
        if (detail != LeftOutDetail::kNothing) {
            leftOutListeners.push_back(listener);
        }
        leftOutWanted = leftOutWanted || detail != LeftOutDetail::kNothing;
        leftOutDetailsWanted = leftOutDetailsWanted || detail == LeftOutDetail::kEverything;
        lineNumbersWanted = lineNumbersWanted || (detail == LeftOutDetail::kEverything && listener->WantsLineNumbers());
    }
    lineFeedIndex = LineFeedIndex{};
    if (!leftOutWanted) {
        return;
    }
    const ByteView text = MapTextView();
    if (lineNumbersWanted) {
        IndexLineFeeds(text);
    }
    const auto announce = [&text](int64_t p) {
        const std::string_view header = SectionHeaderAt(text, p);
        const int32_t line = LineOf(p);
        for (BuildListener* listener : leftOutListeners) {
            listener->OnOtherSection(static_cast<int32_t>(p), line, header);
        }
    };
    // The bounds scan noted them in its pass, when it kept its matches of
    // this text; otherwise every '[' is looked at here.
    const FastSearchIndex::ScannedMatches& scanned = fastSearchIndex.scanned;
    if (scanned.kept && scanned.textLength == text.length) {
        for (const PatternMatches& half : scanned.halves) {
            for (const int32_t p : half.otherSections) {
                announce(p);
            }
        }
        return;
    }
    ForEachByte(text, 0, text.length, '[', [&text, &announce](int64_t p) {
        if (OtherSectionOpensAt(text, p)) {
            announce(p);
        }
    });
}

void EndAnnouncing() {
    lineFeedIndex = LineFeedIndex{};
    leftOutListeners.clear();
    leftOutWanted = leftOutDetailsWanted = lineNumbersWanted = false;
}

void AnnounceWritten(int32_t position, int32_t row, int32_t column, int32_t recordOffset,
                     int32_t recordLength) {
    if (buildListeners.empty()) {
        return;
    }
    ObjectOutcome outcome;
    outcome.position = position;
    outcome.written = true;
    outcome.row = row;
    outcome.column = column;
    outcome.recordOffset = recordOffset;
    outcome.recordLength = recordLength;
    Tell(outcome);
}

void AnnounceTakenAlong(int32_t position, int32_t cutStart, bool cutKeyOfAnother,
                        const FirstPairReading* ownPair) {
    ObjectOutcome outcome;
    outcome.position = position;
    outcome.reason = cutKeyOfAnother ? LeftOutReason::kTakenIntoCut : LeftOutReason::kInsideObject;
    outcome.cutStart = cutStart;
    if (ownPair != nullptr && leftOutDetailsWanted) {
        outcome.hasPair = true;
        outcome.latitude = ownPair->latitude;
        outcome.longitude = ownPair->longitude;
    }
    if (leftOutDetailsWanted) {
        PointAtHeader(outcome, position);
    }
    Tell(outcome);
}

void AnnounceTakenAlongWithoutPairs(const int32_t* positions, int32_t count, int32_t cutStart, bool cutKeyOfAnother) {
    ObjectOutcome outcome;
    outcome.reason = cutKeyOfAnother ? LeftOutReason::kTakenIntoCut : LeftOutReason::kInsideObject;
    outcome.cutStart = cutStart;
    TellAlike(outcome, positions, count);
}

void NoteHeaderOfCut(int32_t position) {
    if (!leftOutDetailsWanted) {
        cutHeaderLength = 0;
        return;
    }
    // The bytes the header can reach, as they stand before the cut; which of
    // them make the header is worked out only if a listener asks.
    const ByteView text = MapTextView();
    cutHeaderLength = static_cast<int32_t>(std::clamp<int64_t>(text.length - position, 0, kHeaderLimit));
    std::memcpy(cutHeader, text.bytes + position, static_cast<size_t>(cutHeaderLength));
}

void AnnounceNoPairOfItsOwn(int32_t position) {
    ObjectOutcome outcome;
    outcome.position = position;
    outcome.reason = LeftOutReason::kNoPairOfItsOwn;
    if (leftOutDetailsWanted) {
        outcome.headerText = cutHeader;
        outcome.headerReach = cutHeaderLength;
    }
    Tell(outcome);
}

namespace {

// Inlined into both announcements: the plain search makes the single one for
// every object left in the text, and a call per object shows in its cost.
[[gnu::always_inline]] inline void DecideLeftInText(ObjectOutcome& outcome, const FirstPairReading& loaded,
                                                  const FirstPairReading& now, bool endBehindPair,
                                                  const GridLines& grid, const CellSpan* nowCells) {
    if (loaded.key >= 0 && leftOutDetailsWanted) {
        outcome.hasPair = true;
        outcome.latitude = loaded.latitude;
        outcome.longitude = loaded.longitude;
    }
    // A cut only turns bytes into zeros. Where the key and the first pair read
    // the same now as in the loaded text, they read the same all through the
    // walk; where not, a neighbour's cut changed them (a pair text without its
    // ")" runs on into the next object).
    if (now.key != loaded.key ||
        (now.key >= 0 && !(SameBits(now.latitude, loaded.latitude) && SameBits(now.longitude, loaded.longitude)))) {
        outcome.reason = LeftOutReason::kChangedByCut;
    } else if (now.key < 0) {
        outcome.reason = LeftOutReason::kNoCoordinateKey;
    } else if ((nowCells != nullptr ? *nowCells : CellsHolding(grid, now.latitude, now.longitude)).empty()) {
        outcome.reason = LiesOutsideGrid(grid, now.latitude, now.longitude) ? LeftOutReason::kOutsideGrid
                                                                            : LeftOutReason::kOnCellEdge;
    } else {
        // In a cell, with an end: the walk would have taken it.
        outcome.reason = endBehindPair ? LeftOutReason::kUnexplained : LeftOutReason::kNoEnd;
    }
}

} // namespace

void AnnounceLeftInText(int32_t position, const FirstPairReading& loaded, const FirstPairReading& now,
                        bool endBehindPair, const GridLines& grid, const CellSpan* nowCells) {
    ObjectOutcome outcome;
    outcome.position = position;
    DecideLeftInText(outcome, loaded, now, endBehindPair, grid, nowCells);
    if (leftOutDetailsWanted) {
        PointAtHeader(outcome, position);
    }
    Tell(outcome);
}

void AnnounceLeftInText(const int32_t* positions, int32_t count, const FirstPairReading& loaded,
                        const FirstPairReading& now, bool endBehindPair, const GridLines& grid,
                        const CellSpan* nowCells, bool readNow) {
    ObjectOutcome outcome;
    if (readNow) {
        DecideLeftInText(outcome, loaded, now, endBehindPair, grid, nowCells);
    } else {
        DecideLeftInText(outcome, loaded, FirstPairReading{}, false, grid, nullptr);
    }
    TellAlike(outcome, positions, count);
}

} // namespace gridmint
