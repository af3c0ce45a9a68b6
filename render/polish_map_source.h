// SPDX-License-Identifier: MIT
// Converts a Polish map (.mp) in memory with the engine, exactly as
// `gridmint convert` does, and reads the result into drawable form. Nothing
// is written to disk.
#pragma once

#include <string>

#include "render/drawable_map.h"

namespace gridmint::render {

// The cells are placed on the grid the conversion walked (DrawableMap::grid),
// empty cells included. With `withLeftOut`, the objects the conversion left
// out come along with their reasons. Raises the engine's exceptions (the map
// cannot be read, is too large, its indexed map would not fit); their
// messages name the file.
DrawableMap ConvertForDrawing(const std::string& path, bool withLeftOut);

} // namespace gridmint::render
