// SPDX-License-Identifier: MIT
// The seam between the grid walk and an object search. The walk visits the
// cells; the search finds, cell by cell, the objects the walk takes, takes
// them out of the text into the output, and announces what became of every
// object. The plain search (engine/plain_object_search.cpp) does it the way
// the format's rules are written and is the reference; the fast search
// (engine/fast_object_search.cpp) finds exactly the same objects in the same
// order with an index.
#pragma once

#include <cstdint>

#include "engine/grid_geometry.h"

namespace gridmint {

class ObjectFinder {
public:
    virtual ~ObjectFinder() = default;
    // Before the walk, over the loaded text and the grid the walk will visit.
    virtual void Begin(const GridLines& grid) = 0;
    // The next object the walk takes in the cell (row, column), whose edges are
    // cellTop and cellLeft: sets objectStart, objectEnd and objectKey.
    virtual bool FindInCell(int32_t row, int32_t column) = 0;
    // Moves the object found into the output and announces its outcome and
    // those of the objects its cut takes along.
    virtual void TakeFound(int32_t row, int32_t column) = 0;
    // After the walk: announces the objects left in the text.
    virtual void End(const GridLines& grid) = 0;
    // When the walk stops on a failure: leaves nothing running.
    virtual void Abandon() {}
};

ObjectFinder& PlainObjectFinder();
ObjectFinder& FastObjectFinder();

// What both searches do to take an object the ordinary way: CutObject and
// EncodeRecord on the object found. Returns the length of the record appended
// (0 when its text gave no pair).
int32_t CutAndEncodeFound();

// Announces the object found and cut: written into the cell with the record
// appended at `recordOffset`, or left out when its text gave no pair.
void AnnounceFoundObject(int32_t row, int32_t column, int32_t recordOffset, int32_t recordLength);

} // namespace gridmint
