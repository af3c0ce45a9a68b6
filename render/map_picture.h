// SPDX-License-Identifier: MIT
// Draws a map into a PNG or SVG picture with Cairo, from one drawing code:
// the map's name above, the map's frame, a scale bar and the legend below.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/drawable_map.h"
#include "render/picture_limits.h"

namespace gridmint::render {

enum class PictureFormat { kPng, kSvg };

struct PictureOptions {
    int width = kDefaultWidth; // pixels, kMinimumWidth to kMaximumSide
    PictureFormat format = PictureFormat::kPng;
    bool grid = false;     // shade and outline the cells, name the largest
    bool leftOut = false;  // mark what the conversion left out (map.leftOut)
};

struct PictureSummary {
    int width = 0;
    int height = 0;
    int64_t objectsDrawn = 0;
    // The legend's notes (cells, what was left out, pairs off the globe), one
    // line each.
    std::vector<std::string> notes;
};

// Draws `map` and writes the picture to `path`, replacing it only once it is
// written whole. Raises gridmint::Exception with a message that names `path`
// when the picture cannot be drawn or written; then nothing is left behind.
PictureSummary WriteMapPicture(const DrawableMap& map, const PictureOptions& options, const std::string& path);

} // namespace gridmint::render
