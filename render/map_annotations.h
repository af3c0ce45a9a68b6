// SPDX-License-Identifier: MIT
// What the picture says around the map: its name above it, latitudes and
// longitudes on its frame, a scale bar and the legend below it.
#pragma once

#include <string>
#include <vector>

#include "render/drawable_map.h"
#include "render/map_projection.h"
#include "render/painter.h"

namespace gridmint::render {

enum class Swatch { kArea, kLine, kMark, kCellShades, kLargestCell, kLeftOut, kNone };

struct LegendItem {
    Swatch swatch;
    StyleIndex style = 0; // for kArea, kLine and kMark
    Colour colour{0, 0, 0};
    std::string text; // UTF-8
};

// The styles drawn, in one row whose items flow from left to right, and
// below it one note per row: with `grid`, the cell hatching and the largest
// cell (`largest` indexes map.cells, -1 when there is none); with `leftOut`,
// each reason with its count and, when there are few, each numbered mark
// with its line in the map; and how many pairs lay off the globe.
struct Legend {
    std::vector<LegendItem> styles;
    std::vector<LegendItem> notes;
};

Legend BuildLegend(const DrawableMap& map, bool grid, bool leftOut, int64_t largest);

// The style of every text around the map; `size` in pixels.
TextStyle AnnotationText(double size, bool bold = false);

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

LegendLayout LayOutLegend(TextShaper& shaper, const Legend& legend, double width, double fontSize);

void DrawLegend(Painter& painter, const LegendLayout& layout, double x, double y, double fontSize, double lineHeight);

// A bar of a round length (1, 2 or 5 times a power of ten metres) about a
// fifth of `maxWidth` long, with its length written beside it.
void DrawScaleBar(Painter& painter, const MapProjection& projection, double x, double y, double maxWidth,
                  double fontSize);

// The map's name (`name`, decoded), and on the right how much it holds.
void DrawTitle(Painter& painter, const DrawableMap& map, const std::string& name, double x, double baseline, double width,
               double fontSize);

// Ticks on the four sides of the frame (`width` x `height` pixels, its
// top-left corner at the origin, the projection's origin at `inset` pixels
// from it each way) at round latitudes and longitudes, their values written
// outside it: longitudes below, latitudes turned along the left side.
// kTickBand times the font size is the room they need.
void DrawFrameTicks(Painter& painter, const MapProjection& projection, double inset, double width, double height,
                    double fontSize);
constexpr double kTickBand = 1.6;

// A latitude or longitude as the frame writes it, "47.25°N", "8.1°E", with
// as many decimals as `step` needs.
std::string FormatDegrees(double value, bool latitude, double step);

} // namespace gridmint::render
