// SPDX-License-Identifier: MIT
// Draws a map into a PNG or SVG picture, from one drawing code: the map's
// name above, the map's frame with latitudes and longitudes on it, a scale
// bar and the legend below.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "reader/code_page.h"
#include "render/drawable_map.h"
#include "render/picture_limits.h"

namespace gridmint::render {

enum class PictureFormat { kPng, kSvg };

struct PictureOptions {
    int width = kDefaultWidth;     // pixels, kMinimumWidth to kMaximumSide
    int maxHeight = kMaximumSide;  // the picture is at most this tall
    bool heightAsked = false;      // maxHeight came from the user
    PictureFormat format = PictureFormat::kPng;
    bool grid = false;     // hatch and outline the cells, name the largest
    bool leftOut = false;  // mark what the conversion left out (map.leftOut)
    bool labels = true;
    std::optional<GeoBox> zoom; // draw only this part of the globe
    reader::CodePageChoice codePage;
};

struct PictureSummary {
    int width = 0;
    int height = 0;
    int64_t objectsDrawn = 0;
    int64_t labelsDrawn = 0;
    // The legend's notes (cells, what was left out, pairs off the globe), one
    // line each.
    std::vector<std::string> notes;
    // What the user should know about the picture: the size cut down to the
    // limit, a code page iconv does not know.
    std::vector<std::string> warnings;
};

// Draws `map` and writes the picture to `path`, replacing it only once it is
// written whole. Raises gridmint::Exception with a message that names `path`
// when the picture cannot be drawn or written; then nothing is left behind.
PictureSummary WriteMapPicture(const DrawableMap& map, const PictureOptions& options, const std::string& path);

} // namespace gridmint::render
