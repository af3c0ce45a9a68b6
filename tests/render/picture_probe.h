// SPDX-License-Identifier: MIT
// Looks into the pictures `gridmint render` writes: the pixels of a PNG, the
// map's frame in it, and the shapes of an SVG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/object_style.h"

namespace gridmint::rendertest {

struct Rgb {
    int red;
    int green;
    int blue;
};

// The 8-bit value of each channel of a colour as Cairo draws it.
Rgb ToRgb(const render::Colour& colour);
// Within `tolerance` on every channel.
bool Near(const Rgb& a, const Rgb& b, int tolerance = 2);

struct Frame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // The pixel at a fraction of the frame's width and height from its
    // top-left corner.
    int X(double fraction) const { return left + static_cast<int>(fraction * width); }
    int Y(double fraction) const { return top + static_cast<int>(fraction * height); }
};

class PngPicture {
public:
    // Raises std::runtime_error when the file is not a PNG.
    explicit PngPicture(const std::string& path);
    int width() const { return width_; }
    int height() const { return height_; }
    Rgb At(int x, int y) const;
    // Whether the pixel at (x, y) or one beside it (up to `reach` pixels
    // away) has `colour`.
    bool HasNear(int x, int y, const Rgb& colour, int reach = 1) const;
    // The frame the map is drawn in: the paper around it is pure white, the
    // frame never is. Found by walking from the middle of the picture's top
    // down, then sideways through the frame's middle.
    Frame FindFrame() const;
    // The smallest rectangle that holds every pixel of `colour` in `within`
    // (the legend shows the same colours beside the frame).
    Frame BoxOf(const Rgb& colour, const Frame& within) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb> pixels_;
};

// One <path> of an SVG.
struct SvgPath {
    std::string style;
    std::string data;
    // Closed subpaths: each area and each mark closes its own.
    int ClosedParts() const;
};

std::vector<SvgPath> ReadSvgPaths(const std::string& svg);

// The look the style table gives a kind and type.
render::Colour StyleColour(render::ObjectKind kind, uint32_t type);

} // namespace gridmint::rendertest
