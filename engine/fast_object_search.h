// SPDX-License-Identifier: MIT
// The fast object search: the walk's ObjectFinder that finds, cell by cell,
// exactly the objects the plain search finds, in the same order, without
// passing over the whole text once per cell and once per object. How it works
// is told at the top of engine/fast_object_search.cpp.
#pragma once

#include "engine/object_finder.h"

namespace gridmint {

// Reach of a cut (bytes zeroed in [start, end]) into the fast search's
// evaluations; exposed so that tests can check them against the patterns.
struct CutReach {
    int32_t evaluationsBefore; // a candidate starting this far before a cut can read into it
    int32_t evaluationsAfter;  // ... and this far behind its end
    int32_t keysAfter;         // a key whose '(' stands this far behind a cut's end dies with it
    int32_t endsAfter;         // an "END]" whose ']' stands this far behind it dies with it
};
CutReach FastSearchCutReach();

} // namespace gridmint
