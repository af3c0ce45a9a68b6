// SPDX-License-Identifier: MIT
// The layers of the map's frame: objects, grid, what was left out.
#pragma once

#include <cairo.h>

#include "render/drawable_map.h"
#include "render/map_projection.h"

namespace gridmint::render {

// Sizes in pixels, which grow with the picture's width.
struct DrawingSizes {
    double lineWidth;    // polylines
    double markRadius;   // points of interest
    double leftOutRadius;
    double gridWidth;    // cell borders
    // A pair of a line or an area that lies closer than this to the last
    // one drawn is skipped (the last pair of each run is always drawn); 0
    // draws every pair, as a picture that can be enlarged wants.
    double minimumStep;
};

// For a raster picture of `width` pixels.
DrawingSizes DrawingSizesForWidth(int width);

// Areas first, then lines, then marks, each family in a fixed order; the
// areas of a family, and all marks, fill one path each. A line
// breaks where a pair lies off the globe; areas and marks skip such pairs.
// Returns how many objects had a pair to draw.
int64_t DrawObjects(cairo_t* cr, const DrawableMap& map, const MapProjection& projection,
                    const DrawingSizes& sizes);

// Placed cells shaded by their size in bytes (darker is larger), their
// borders, and the largest cell (`largest`, an index into map.cells, or -1)
// outlined.
void DrawGrid(cairo_t* cr, const DrawableMap& map, const MapProjection& projection,
              const DrawingSizes& sizes, int64_t largest);

// A red mark at the first pair of every object left out that has one.
void DrawLeftOut(cairo_t* cr, const DrawableMap& map, const MapProjection& projection,
                 const DrawingSizes& sizes);

// A cell is shaded in kCellShadeColour at an opacity of kDarkestCellShade
// times its share of the largest cell's bytes.
constexpr double kDarkestCellShade = 0.55;
constexpr Colour kCellShadeColour{0.10, 0.16, 0.42};
constexpr Colour kCellBorderColour{0.28, 0.32, 0.48};
constexpr Colour kLargestCellColour{0.98, 0.55, 0.0};

} // namespace gridmint::render
