// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace gridmint {

// FindMapName, ScanBounds and ComputeGridEdges, in this order.
void ScanNameAndBounds();

// Copies the rest of the first "Nam" line into mapName, or "ERROR".
void FindMapName();

// Widens the bounds over every point-of-interest and polyline pair.
void ScanBounds();

// Tests position p of mapText and reads the pairs of a point of interest or
// a polyline that starts there.
void ScanSectionAt(int32_t p);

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
