// SPDX-License-Identifier: MIT
// What the picture says around the map: its name above it, a scale bar and
// the legend below it.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "render/drawable_map.h"
#include "render/map_projection.h"

namespace gridmint::render {

enum class Swatch { kArea, kLine, kMark, kCellShades, kLargestCell, kLeftOut, kNone };

struct LegendItem {
    Swatch swatch;
    Colour colour;
    std::string text; // UTF-8
};

// The families drawn, in one row whose items flow from left to right, and
// below it one note per row: with `grid`, the cell shading and the largest
// cell (`largest` indexes map.cells, -1 when there is none); with `leftOut`,
// each reason with its count; and how many pairs lay off the globe.
struct Legend {
    std::vector<LegendItem> families;
    std::vector<LegendItem> notes;
};

Legend BuildLegend(const DrawableMap& map, bool grid, bool leftOut, int64_t largest);

// The font every text of the picture is set in; `size` in pixels.
void UseFont(cairo_t* cr, double size, bool bold = false);

// The legend laid out for a width: where each item goes, in lines.
struct PlacedLegendItem {
    const LegendItem* item;
    double x;
    int line;
    std::vector<std::string> lines; // the text, broken to fit
};

struct LegendLayout {
    std::vector<PlacedLegendItem> items;
    int lines = 0;
};

// `cr` measures the text, in the font the legend is drawn in.
LegendLayout LayOutLegend(cairo_t* cr, const Legend& legend, double width, double fontSize);

void DrawLegend(cairo_t* cr, const LegendLayout& layout, double x, double y, double fontSize,
                double lineHeight);

// A bar of a round length (1, 2 or 5 times a power of ten metres) about a
// fifth of `maxWidth` long, with its length written beside it.
void DrawScaleBar(cairo_t* cr, const MapProjection& projection, double x, double y, double maxWidth,
                  double fontSize);

// The map's name, and on the right how much it holds.
void DrawTitle(cairo_t* cr, const DrawableMap& map, double x, double baseline, double width,
               double fontSize);

} // namespace gridmint::render
