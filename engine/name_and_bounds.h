// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "engine/byte_view.h"

namespace gridmint {

// FindMapName, ScanBounds and ComputeGridEdges, in this order.
void ScanNameAndBounds();

// The most bytes of a map's name that a conversion keeps.
constexpr int32_t kNameLimit = 63;

// Copies the rest of the first "Nam" line into mapName, or "ERROR".
void FindMapName();

// Where the name that FindMapName copies begins in `text` (five bytes behind
// the 'N' of the first "Nam"), or -1 when the map has none.
int64_t MapNameStart(const ByteView& text);

// Widens the bounds over every point-of-interest and polyline pair.
void ScanBounds();

struct MapBounds;
// The workspace's four bounds and their flags, as a MapBounds, and back.
MapBounds WorkspaceBounds();
void SetWorkspaceBounds(const MapBounds& bounds);

// Sets gridTop, gridLeft, gridBottom and gridRight from the bounds.
void ComputeGridEdges();

// The edges of the grid over the given bounds, as ComputeGridEdges finds them.
struct GridEdges {
    float top, left, bottom, right;
};
GridEdges GridEdgesFor(float minLatitude, float maxLatitude, float minLongitude, float maxLongitude);

} // namespace gridmint
