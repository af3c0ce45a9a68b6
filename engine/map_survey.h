// SPDX-License-Identifier: MIT
// The second door into the engine: the rules by which a conversion reads map
// text, for a program that must read a map larger than the workspace holds,
// piece by piece, and still find what a conversion of the whole map would
// find (the split). Nothing here reads or writes the workspace: every rule
// takes the text it looks at, so that a stretch of a file read in pieces and
// the loaded map are judged alike.
//
//   bounds_scan.h        the bounds, over any stretch of text (BoundsScanner)
//   object_patterns.h    an object's "[PO", its coordinate key and its "END]"
//   coordinate_parser.h  a pair behind a '(' and where its copy stops
//   line_ends.h          bare line feeds read as CR LF
//   parallel_work.h      two threads for one job, on the engine's worker
//
// and below, the map's name, the grid over given bounds and the length of an
// object's record.
#pragma once

#include <cstdint>

#include "engine/bounds_scan.h"
#include "engine/byte_view.h"
#include "engine/coordinate_parser.h"
#include "engine/line_ends.h"
#include "engine/object_patterns.h"
#include "engine/parallel_work.h"

namespace gridmint {

// The most bytes of a map's name that a conversion keeps.
constexpr int32_t kNameLimit = 63;

// Where the name that a conversion keeps begins in `text` (five bytes behind
// the 'N' of the first "Nam"), or -1 when the map has none.
int64_t MapNameStart(const ByteView& text);

// The edges of the grid over the given bounds, as a conversion finds them.
struct GridEdges {
    float top, left, bottom, right;
};
GridEdges GridEdgesFor(float minLatitude, float maxLatitude, float minLongitude, float maxLongitude);

// The length of the record a conversion writes for `object` (from its '['
// to its end; nothing behind it is read), or 0 when it meets its end before
// any pair, found without reading the pairs' values or writing anything.
int32_t MeasureRecord(const ByteView& object);

} // namespace gridmint
