// SPDX-License-Identifier: MIT
// The matches the fast object search indexes ("[PO", coordinate keys, "END]"
// and runs of zero bytes), as one pass over a stretch of the loaded text
// finds them. The bounds scan makes that pass for the search while it looks
// for its own sections, so that the text is read once before the walk; the
// search collects them itself when no scan kept them for it.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

#include "engine/internal/byte_block.h"
#include "engine/byte_view.h"
#include "engine/huge_page_allocator.h"
#include "engine/object_patterns.h"

namespace gridmint {

// The matches whose anchor lies in one stretch of the text, in text order.
struct PatternMatches {
    LargeVector<int32_t> objects; // each "[PO"'s '['
    LargeVector<int32_t> keys;    // each coordinate key's '('
    LargeVector<int32_t> ends;    // each "END]"'s ']'
    LargeVector<std::pair<int32_t, int32_t>> zeroRuns; // [first, last]
    // Each '[' of a section that is neither an object nor an end, for the
    // announcing of left-out sections before the walk (its own pass over
    // every '[' would read the text once more).
    LargeVector<int32_t> otherSections;
};

// A section that begins a line and is neither "[PO" nor "[END".
inline bool OtherSectionOpensAt(const ByteView& text, int64_t p) {
    const bool object = text[p + 1] == 'P' && text[p + 2] == 'O';
    const bool end = text[p + 1] == 'E' && text[p + 2] == 'N' && text[p + 3] == 'D';
    return !object && !end && (p == 0 || text[p - 1] == '\n');
}

// Notes the match anchored at `at`, if any, and calls `atSection(at)` when
// `at` holds a '['. Every position of the text lies below the search limit,
// so every "[PO" counts as an object. Inline in the pass: a map may hold an
// anchor byte at every other position (a comment of "=" signs).
template <typename AtSection>
[[gnu::always_inline]] inline void NoteMatch(const ByteView& text, int64_t at, PatternMatches& matches,
                                             AtSection& atSection) {
    switch (text.bytes[at]) {
    case '[':
        if (ObjectOpensAt(text, at)) {
            matches.objects.push_back(static_cast<int32_t>(at));
        } else if (OtherSectionOpensAt(text, at)) {
            matches.otherSections.push_back(static_cast<int32_t>(at));
        }
        atSection(at);
        break;
    case '=': // a key's '(' follows an '=', and '=' is far rarer than '('
        if (KeyOpensAt(text, at + 1)) {
            matches.keys.push_back(static_cast<int32_t>(at + 1));
        }
        break;
    case ']':
        if (ObjectClosesAt(text, at)) {
            matches.ends.push_back(static_cast<int32_t>(at));
        }
        break;
    case 0:
        if (!matches.zeroRuns.empty() && matches.zeroRuns.back().second + 1 == at) {
            matches.zeroRuns.back().second = static_cast<int32_t>(at);
        } else {
            matches.zeroRuns.emplace_back(static_cast<int32_t>(at), static_cast<int32_t>(at));
        }
        break;
    default:
        break;
    }
}

// One pass over [from, to) of `text` (the whole loaded map) for the four
// anchor bytes at once, sixteen bytes at a time; `atSection(p)` is called at
// every '[', in text order, after its match is noted.
template <typename AtSection>
void CollectMatches(const ByteView& text, int64_t from, int64_t to, PatternMatches& matches, AtSection atSection) {
    from = std::max<int64_t>(from, 0);
    to = std::min(to, text.length);
    int64_t at = from;
    for (; at + ByteBlock::kSize <= to; at += ByteBlock::kSize) {
        uint32_t mask = ByteBlock(text.bytes + at).EqualAny('[', '=', ']', 0);
        while (mask != 0) {
            NoteMatch(text, at + std::countr_zero(mask), matches, atSection);
            mask &= mask - 1;
        }
    }
    for (; at < to; ++at) {
        NoteMatch(text, at, matches, atSection);
    }
}

} // namespace gridmint
