// SPDX-License-Identifier: MIT
// The layers of the map's frame, each a group of its own: areas, lines,
// points, labels, and the diagnostic grid and left-out marks over them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reader/code_page.h"
#include "render/drawable_map.h"
#include "render/map_projection.h"
#include "render/painter.h"

namespace gridmint::render {

// Sizes in pixels, which grow with the picture's width.
struct DrawingSizes {
    double lineWidth;    // a line whose style has size 1
    double markRadius;   // a point whose style has size 1
    double leftOutRadius;
    double gridWidth;    // cell borders
    double labelSize;    // the font size of map labels
    // A pair of a line or an area that lies closer than this to the last
    // one drawn is skipped (the last pair of each run is always drawn); 0
    // draws every pair, as a picture that can be enlarged wants.
    double minimumStep;
};

// For a raster picture of `width` pixels.
DrawingSizes DrawingSizesForWidth(int width);

// A stroke takes at most this many segments: Cairo's work on one path grows
// faster than its length where the path crosses itself.
constexpr int kSegmentsPerStroke = 256;
// A line or an area of more than kSegmentsPerStroke pairs and longer, in
// pixels within the frame, than this many times the frame's width and height
// together is walked into an InkMask on a raster picture instead of stroked
// or filled by Cairo.
constexpr double kInkLengthFactor = 16;
// Paths handed to Cairo, all together, are at most this many times the
// frame's width and height together long; past that, on a raster picture,
// every further line and area is walked into an InkMask. Thousands of lines
// each too short for the limit above still add up: 3,300 lines of 255
// scattered pairs, 96 million pixels of line, took 14 s of processor time.
// The 17,000,000-byte benchmark map's paths are about 750,000 pixels long
// at 1600 pixels wide, a quarter of this.
constexpr double kStrokeBudgetFactor = 1000;

// The frame the map is drawn in, in pixels from its top-left corner.
struct FrameSize {
    double width;
    double height;
};

// Areas, then lines, each in the order of the style table, then points,
// towns first; a point whose symbol would lie on one placed before it is
// left out and counted in `pointsHidden`. A line breaks where a pair lies off
// the globe; areas and points skip such pairs. Returns how many objects had a
// pair to draw.
int64_t DrawObjects(Painter& painter, const DrawableMap& map, const MapProjection& projection,
                    const DrawingSizes& sizes, FrameSize frame, int64_t* pointsHidden = nullptr);

// Labels of points beside their symbol, of lines along their longest
// straight stretch where they fit, of areas at their middle where it lies
// inside them; a label that would overlap one placed before it is left out.
// Towns first, then by the rank of their style. Returns how many were drawn.
int64_t DrawLabels(Painter& painter, const DrawableMap& map, const MapProjection& projection,
                   const DrawingSizes& sizes, FrameSize frame, reader::TextDecoder& decoder);

// Placed cells hatched by their size in bytes (denser is larger), their
// borders, and the largest cell (`largest`, an index into map.cells, or -1)
// outlined: the map stays readable under them.
void DrawGrid(Painter& painter, const DrawableMap& map, const MapProjection& projection,
              const DrawingSizes& sizes, FrameSize frame, int64_t largest);

// A red mark at the first pair of every object left out that has one; when
// there are at most kNumberedLeftOut, each is numbered as the legend lists
// them.
void DrawLeftOut(Painter& painter, const DrawableMap& map, const MapProjection& projection,
                 const DrawingSizes& sizes, FrameSize frame);
constexpr size_t kNumberedLeftOut = 30;

// Hatching: a cell holding the largest cell's bytes is hatched every
// kDensestHatch pixels; one holding a share s of them every kDensestHatch / s,
// in kHatchSteps steps.
constexpr double kDensestHatch = 5;
constexpr int kHatchSteps = 8;
constexpr Colour kCellShadeColour{0.10, 0.16, 0.42};
constexpr Colour kCellBorderColour{0.28, 0.32, 0.48};
constexpr Colour kLargestCellColour{0.98, 0.55, 0.0};

} // namespace gridmint::render
