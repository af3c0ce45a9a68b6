// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "engine/map_survey.h"

namespace gridmint {

// FindMapName, ScanBounds and ComputeGridEdges, in this order.
void ScanNameAndBounds();

// Copies the rest of the first "Nam" line into mapName, or "ERROR".
void FindMapName();

// Widens the bounds over every point-of-interest and polyline pair.
void ScanBounds();

// The workspace's four bounds and their flags, as a MapBounds, and back.
MapBounds WorkspaceBounds();
void SetWorkspaceBounds(const MapBounds& bounds);

// Sets gridTop, gridLeft, gridBottom and gridRight from the bounds.
void ComputeGridEdges();

} // namespace gridmint
