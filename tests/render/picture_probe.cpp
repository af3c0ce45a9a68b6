// SPDX-License-Identifier: MIT
#include "tests/render/picture_probe.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace gridmint::rendertest {

namespace {

// Reads drawn PNG and SVG output back into plain values that can be compared with expected
// colours. A PNG is copied once into a row-by-row pixel list, and the colour searches and
// measurements then go through one bounds-checked lookup. The frame found by following its borders
// can serve as the area in which a colour's bounding box is sought. SVG is searched as text for
// path elements, without an XML parser.
int Channel(double value) {
    // Cairo keeps 16 bits per channel and draws the top 8.
    return static_cast<int>(std::lround(value * 65535.0)) >> 8;
}

// The match is exact, so even a faintly tinted pixel counts as drawn.
bool IsWhite(const Rgb& c) { return c.red == 255 && c.green == 255 && c.blue == 255; }

} // namespace

// Dropping the low byte differs from rounding to 255 steps: 0.1 becomes 6554 and then 25, where
// 0.1 of 255 would round to 26.
Rgb ToRgb(const render::Colour& colour) {
    return Rgb{Channel(colour.red), Channel(colour.green), Channel(colour.blue)};
}

bool Near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

PngPicture::PngPicture(const std::string& path) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        // Cairo reports failure through an error surface, not a null pointer, and that is
        // destroyed like any other.
        cairo_surface_destroy(image);
        throw std::runtime_error(path + " is not a readable PNG");
    }
    width_ = cairo_image_surface_get_width(image);
    height_ = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    pixels_.reserve(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    for (int y = 0; y < height_; ++y) {
        // The stride is in bytes and may include padding, so rows are located by it and not by the
        // width. Shifts on the whole 32-bit word give the channels whatever the byte order.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < width_; ++x) {
            pixels_.push_back(Rgb{static_cast<int>((row[x] >> 16) & 0xFF), static_cast<int>((row[x] >> 8) & 0xFF),
                                  static_cast<int>(row[x] & 0xFF)});
        }
    }
    cairo_surface_destroy(image);
}

Rgb PngPicture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        // No stored pixel has negative channels, so this marks a place outside the picture.
        return Rgb{-1, -1, -1};
    }
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

// Searches a square of 2 * reach + 1 pixels a side; a reach of 0 tests the one pixel.
bool PngPicture::HasNear(int x, int y, const Rgb& colour, int reach) const {
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            if (Near(At(x + dx, y + dy), colour)) {
                return true;
            }
        }
    }
    return false;
}

// Needs the middle column to be white above the frame. A wholly white picture gives top equal to
// the picture's height, the full width and a height of 0.
Frame PngPicture::FindFrame() const {
    // Down the middle to the frame's top border, which runs along its whole
    // width; along it to either end. Beside the frame, its latitudes stand a
    // few white pixels away, and the right margin is bare.
    Frame frame;
    const int middle = width_ / 2;
    int y = 0;
    while (y < height_ && IsWhite(At(middle, y))) {
        ++y;
    }
    frame.top = y;
    int left = middle;
    // The bounds test must stay: a point outside is not white, so the colour alone would not stop
    // the walk.
    while (left > 0 && !IsWhite(At(left - 1, frame.top))) {
        --left;
    }
    int right = middle;
    while (right + 1 < width_ && !IsWhite(At(right + 1, frame.top))) {
        ++right;
    }
    frame.left = left;
    frame.width = right - left + 1;
    // Down the frame's right border, the column just inside its right edge.
    y = frame.top;
    while (y < height_ && !IsWhite(At(right, y))) {
        ++y;
    }
    // y is already one past the border, so no 1 is added: rows 50 to 649 end with y at 650 and
    // give 600.
    frame.height = y - frame.top;
    return frame;
}

Frame PngPicture::BoxOf(const Rgb& colour, const Frame& within) const {
    // The limits start inverted, so the first match sets all four; right still at -1 means no
    // match and gives an empty frame.
    int left = width_;
    int top = height_;
    int right = -1;
    int bottom = -1;
    for (int y = within.top; y < within.top + within.height; ++y) {
        for (int x = within.left; x < within.left + within.width; ++x) {
            if (Near(At(x, y), colour)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? Frame{} : Frame{left, top, right - left + 1, bottom - top + 1};
}

int SvgPath::ClosedParts() const { return static_cast<int>(std::count(data.begin(), data.end(), 'Z')); }

std::vector<SvgPath> ReadSvgPaths(const std::string& svg) {
    std::vector<SvgPath> paths;
    // Shapes inside defs are drawn only where something refers to them, so reading starts after
    // the first such block.
    const size_t defsEnd = svg.find("</defs>");
    size_t at = defsEnd == std::string::npos ? 0 : defsEnd;
    while ((at = svg.find("<path", at)) != std::string::npos) {
        const size_t end = svg.find("/>", at);
        if (end == std::string::npos) {
            break;
        }
        const std::string element = svg.substr(at, end - at);
        SvgPath path;
        // The leading space keeps the search for d from matching the end of id. A missing
        // attribute leaves its text empty.
        for (const auto& [name, value] : {std::pair<const char*, std::string*>{" style=\"", &path.style},
                                          std::pair<const char*, std::string*>{" d=\"", &path.data}}) {
            const size_t start = element.find(name);
            if (start != std::string::npos) {
                const size_t from = start + std::string(name).size();
                *value = element.substr(from, element.find('"', from) - from);
            }
        }
        paths.push_back(path);
        at = end;
    }
    return paths;
}

render::Colour StyleColour(render::ObjectKind kind, uint32_t type) {
    return render::Style(render::StyleOf(kind, type)).colour;
}

} // namespace gridmint::rendertest
