// SPDX-License-Identifier: MIT
#include "engine/outcome_announcer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/build_outcomes.h"
#include "engine/workspace.h"

namespace gridmint {

namespace {

constexpr int64_t kHeaderLimit = 40;

int32_t LineOf(int64_t position) {
    if (!lineNumbersWanted) {
        return 0;
    }
    const auto word = static_cast<size_t>(position >> 6);
    if (word >= lineFeedIndex.words.size()) {
        return 1 + (lineFeedIndex.before.empty() ? 0 : lineFeedIndex.before.back());
    }
    const uint64_t earlier = lineFeedIndex.words[word] & ((uint64_t{1} << (position & 63)) - 1);
    return 1 + lineFeedIndex.before[word] + std::popcount(earlier);
}

#if defined(__SSE2__)
// Which of the sixteen bytes at `at` equal `byte`, one bit each.
inline uint64_t Matching(const unsigned char* at, __m128i byte) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, byte)));
}
#endif

// One word of line feeds per 64 bytes of the loaded text, and one count per
// word; the last count, one word past the text, is the total.
void IndexLineFeeds(const ByteView& text) {
    const auto wordCount = static_cast<size_t>((text.length + 63) / 64);
    lineFeedIndex.words.assign(wordCount, 0);
    lineFeedIndex.before.assign(wordCount + 1, 0);
    int32_t count = 0;
    for (size_t word = 0; word < wordCount; ++word) {
        const int64_t start = static_cast<int64_t>(word) * 64;
        uint64_t bits = 0;
#if defined(__SSE2__)
        if (start + 64 <= text.length) {
            const __m128i feed = _mm_set1_epi8('\n');
            const unsigned char* at = text.bytes + start;
            bits = Matching(at, feed) | Matching(at + 16, feed) << 16 | Matching(at + 32, feed) << 32 |
                   Matching(at + 48, feed) << 48;
        } else
#endif
        {
            for (int64_t p = start; p < text.length && p < start + 64; ++p) {
                bits |= uint64_t{text.bytes[p] == '\n'} << (p - start);
            }
        }
        lineFeedIndex.words[word] = bits;
        lineFeedIndex.before[word] = count;
        count += std::popcount(bits);
    }
    lineFeedIndex.before[wordCount] = count;
}

void Tell(ObjectOutcome& outcome) {
    if (!outcome.written) {
        outcome.line = LineOf(outcome.position);
        outcome.cutLine = outcome.cutStart >= 0 ? LineOf(outcome.cutStart) : 0;
    }
    for (BuildListener* listener : buildListeners) {
        if (outcome.written || listener->LeftOutWanted() != LeftOutDetail::kNothing) {
            listener->OnObject(outcome);
        }
    }
}

} // namespace

bool LeftOutWanted() { return leftOutWanted; }

bool LeftOutDetailsWanted() { return leftOutDetailsWanted; }

std::string_view SectionHeaderAt(const ByteView& text, int64_t position) {
#if defined(__SSE2__)
    // Reports name thousands of objects: the header's end is found in three
    // blocks at once, where the text holds them.
    if (position >= 0 && position + 48 <= text.length) {
        const unsigned char* at = text.bytes + position;
        const __m128i carriageReturn = _mm_set1_epi8('\r');
        const __m128i lineFeed = _mm_set1_epi8('\n');
        const __m128i zero = _mm_setzero_si128();
        const __m128i close = _mm_set1_epi8(']');
        uint64_t stops = 0;
        for (int block = 0; block < 3; ++block) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * block));
            const __m128i lineEnd =
                _mm_or_si128(_mm_cmpeq_epi8(bytes, carriageReturn), _mm_cmpeq_epi8(bytes, lineFeed));
            const __m128i found =
                _mm_or_si128(lineEnd, _mm_or_si128(_mm_cmpeq_epi8(bytes, zero), _mm_cmpeq_epi8(bytes, close)));
            stops |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(found))} << (16 * block);
        }
        stops &= (uint64_t{1} << kHeaderLimit) - 1;
        int64_t length = kHeaderLimit;
        if (stops != 0) {
            length = std::countr_zero(stops);
            length += at[length] == ']' ? 1 : 0;
        }
        return {reinterpret_cast<const char*>(at), static_cast<size_t>(length)};
    }
#endif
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
    for (const BuildListener* listener : buildListeners) {
        const LeftOutDetail detail = listener->LeftOutWanted();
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
    // Sections that begin a line and are not objects ("[PO") nor ends ("[END").
    ForEachByte(text, 0, text.length, '[', [&text](int64_t p) {
        const bool object = text[p + 1] == 'P' && text[p + 2] == 'O';
        const bool end = text[p + 1] == 'E' && text[p + 2] == 'N' && text[p + 3] == 'D';
        if (!object && !end && (p == 0 || text[p - 1] == '\n')) {
            const std::string_view header = SectionHeaderAt(text, p);
            for (BuildListener* listener : buildListeners) {
                if (listener->LeftOutWanted() != LeftOutDetail::kNothing) {
                    listener->OnOtherSection(static_cast<int32_t>(p), LineOf(p), header);
                }
            }
        }
    });
}

void EndAnnouncing() {
    lineFeedIndex = LineFeedIndex{};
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
        outcome.header = SectionHeaderAt(MapTextView(), position);
    }
    Tell(outcome);
}

void NoteHeaderOfCut(int32_t position) {
    if (!leftOutDetailsWanted) {
        cutHeaderLength = 0;
        return;
    }
    const std::string_view header = SectionHeaderAt(MapTextView(), position);
    cutHeaderLength = static_cast<int32_t>(header.size());
    std::memcpy(cutHeader, header.data(), header.size());
}

void AnnounceNoPairOfItsOwn(int32_t position) {
    ObjectOutcome outcome;
    outcome.position = position;
    outcome.reason = LeftOutReason::kNoPairOfItsOwn;
    outcome.header = std::string_view(reinterpret_cast<const char*>(cutHeader), static_cast<size_t>(cutHeaderLength));
    Tell(outcome);
}

void AnnounceLeftInText(int32_t position, const FirstPairReading& loaded, const FirstPairReading& now,
                        bool endBehindPair, const GridLines& grid, const CellSpan* nowCells) {
    ObjectOutcome outcome;
    outcome.position = position;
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
    if (leftOutDetailsWanted) {
        outcome.header = SectionHeaderAt(MapTextView(), position);
    }
    Tell(outcome);
}

} // namespace gridmint
