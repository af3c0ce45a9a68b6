// SPDX-License-Identifier: MIT
// How the walk and the object searches tell the build's listeners what became
// of each object (engine/build_outcomes.h). The reasons are decided here, from
// what the search read, so that both searches give the same ones.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/byte_view.h"
#include "engine/grid_geometry.h"

namespace gridmint {

// An object's first pair as the text gives it at some moment: the '(' of its
// coordinate key (or -1) and the pair parsed behind it.
struct FirstPairReading {
    int64_t key = -1;
    float latitude = 0.0f;
    float longitude = 0.0f;
};

// The walk's first and last steps. Between them, LeftOutWanted() says whether
// any listener wants to hear of left-out objects, and LeftOutDetailsWanted()
// whether one wants their headers and pairs too.
void BeginAnnouncing();
void EndAnnouncing();
bool LeftOutWanted();
bool LeftOutDetailsWanted();

// The header of the section at `position`: up to 40 bytes, ending before a
// line end or zero byte, or with its "]".
std::string_view SectionHeaderAt(const ByteView& text, int64_t position);

void AnnounceWritten(int32_t position, int32_t row, int32_t column, int32_t recordOffset,
                     int32_t recordLength);

// An object inside the cut of the object at `cutStart`, announced while its
// text is still there. `cutKeyOfAnother`: the key that placed the cut lies
// behind another object's "[" (the object cut had no key of its own).
// `ownPair` is its own first pair, or null when the first key behind it is
// another object's or none (or when no details are wanted).
void AnnounceTakenAlong(int32_t position, int32_t cutStart, bool cutKeyOfAnother,
                        const FirstPairReading* ownPair);

// Objects inside the same cut, one after the other with no pair of their own
// (what AnnounceTakenAlong with no pair says of each), `count` positions in
// text order: those on one line go to the listeners as objects alike.
void AnnounceTakenAlongWithoutPairs(const int32_t* positions, int32_t count, int32_t cutStart, bool cutKeyOfAnother);

// The object cut itself gave no pair before its end. Its header must have been
// noted with NoteHeaderOfCut before its text left the map.
void NoteHeaderOfCut(int32_t position);
void AnnounceNoPairOfItsOwn(int32_t position);

// An object never cut: how its first pair read in the loaded text and reads
// now, and whether an "END]" stands behind its pair now. `nowCells`, when the
// search has them at hand, are the cells holding the pair read now (objects
// left in the text often come by the thousand behind one key).
void AnnounceLeftInText(int32_t position, const FirstPairReading& loaded, const FirstPairReading& now,
                        bool endBehindPair, const GridLines& grid, const CellSpan* nowCells = nullptr);
// The same for `count` objects (positions in text order) that read the same
// key, loaded and now: those on one line go to the listeners as objects alike.
// Without `readNow`, they read no key now, and `now` and what follows it
// are not looked at.
void AnnounceLeftInText(const int32_t* positions, int32_t count, const FirstPairReading& loaded,
                        const FirstPairReading& now, bool endBehindPair, const GridLines& grid,
                        const CellSpan* nowCells, bool readNow);

} // namespace gridmint
