// SPDX-License-Identifier: MIT
// Reads an indexed map (.mpi) into drawable form with the reader library,
// which checks every promise of the format on the way.
#pragma once

#include <span>

#include "reader/indexed_map_reader.h"
#include "render/drawable_map.h"

namespace gridmint::render {

// Fills `map` from the bytes of a whole indexed map. Returns the reader's
// result; when it is not valid, `map` is left empty.
//
// The file does not store where its grid lies, so a cell is placed from its
// records: it is taken to be the 0.1-degree square, on the whole-tenth
// lattice of the globe, that holds the middle of its records' first pairs
// (the conversion's grid edges sit on that lattice up to float rounding).
// A cell without records stays unplaced.
reader::ReadResult ReadDrawableMap(std::span<const unsigned char> file, DrawableMap& map);

} // namespace gridmint::render
