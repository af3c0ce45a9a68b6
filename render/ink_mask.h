// SPDX-License-Identifier: MIT
// The pixels a line covers, walked by hand. Cairo strokes about a few
// million pixels of line a second, so a line of a million pairs that
// crosses the frame at every pair would take minutes; walking its pixels
// into a bitmap costs a nanosecond or two each, and widening the bitmap to
// the line's width costs what the frame's area costs, whatever the line.
// The line is drawn without anti-aliasing, which on such a tangle shows
// nothing less.
#pragma once

#include <cstdint>
#include <vector>

namespace gridmint::render {

class InkMask {
public:
    // A frame of width x height pixels, all clear, walked in squares of
    // `scale` pixels on a side: a line `scale` pixels wide loses nothing by
    // it, and the walk takes `scale` times fewer steps.
    InkMask(int width, int height, int scale = 1);

    // Marks the squares the segment crosses, clipped to the frame; in the
    // frame's pixels.
    void Segment(double x0, double y0, double x1, double y1);
    // Widens every mark to a square about `width` pixels on a side.
    void Widen(double width);

    // An edge of an area's outline, in the frame's pixels. FillAreas then
    // marks every square whose middle the outlines given since the last call
    // wind around (the nonzero rule, as areas are filled), at a cost of one
    // step per row an edge crosses and one per square of the frame.
    void AreaEdge(double x0, double y0, double x1, double y1);
    void FillAreas();

    // In squares.
    int width() const { return width_; }
    int height() const { return height_; }
    int scale() const { return scale_; }
    // Rows of 32-bit words, as Cairo's CAIRO_FORMAT_A1 keeps them: the first
    // pixel of a word in its lowest bit on a little-endian machine.
    int stride() const { return stride_; }
    const uint32_t* data() const { return bits_.data(); }
    bool At(int x, int y) const;

private:
    void Set(int x, int y);

    int scale_;
    int width_;
    int height_;
    int stride_;      // bytes
    int wordsPerRow_;
    std::vector<uint32_t> bits_;
    // Per square: the winding number's change from the square before, kept
    // modulo 65,536, which could only take a winding number of a multiple of
    // 65,536 for zero: two bytes a square keep the rows an edge crosses in
    // the processor's cache.
    std::vector<uint16_t> winding_;
};

// Liang-Barsky: cuts the segment to the box [0, w] x [0, h]; false when
// nothing of it is inside.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double w, double h);

// The scale of an InkMask for areas: at most about a million squares,
// whatever the picture's size, so that their winding numbers stay in the
// cache while a tangle of a million edges is walked.
int AreaInkScale(int width, int height);

} // namespace gridmint::render
