// SPDX-License-Identifier: MIT
#include "render/ink_mask.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace gridmint::render {

namespace {

// Cairo's A1 puts the first pixel in the word's most significant bit on a
// big-endian machine.
uint32_t PixelBit(int x) {
    const int bit = x & 31;
    if constexpr (std::endian::native == std::endian::little) {
        return uint32_t{1} << bit;
    } else {
        return uint32_t{1} << (31 - bit);
    }
}

} // namespace

bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double w, double h) {
    double t0 = 0;
    double t1 = 1;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0, w - x0, y0, h - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) {
                return false;
            }
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) {
            return false;
        }
    }
    const double sx = x0;
    const double sy = y0;
    x0 = sx + t0 * dx;
    y0 = sy + t0 * dy;
    x1 = sx + t1 * dx;
    y1 = sy + t1 * dy;
    return true;
}

InkMask::InkMask(int width, int height, int scale)
    : scale_(std::max(1, scale)), width_(std::max(1, (width + scale_ - 1) / scale_)),
      height_(std::max(1, (height + scale_ - 1) / scale_)), stride_(((width_ + 31) / 32) * 4),
      wordsPerRow_(stride_ / 4), bits_(static_cast<size_t>(wordsPerRow_) * static_cast<size_t>(height_), 0) {}

void InkMask::Set(int x, int y) {
    bits_[static_cast<size_t>(y) * static_cast<size_t>(wordsPerRow_) + static_cast<size_t>(x >> 5)] |= PixelBit(x);
}

bool InkMask::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return false;
    }
    return (bits_[static_cast<size_t>(y) * static_cast<size_t>(wordsPerRow_) + static_cast<size_t>(x >> 5)] &
            PixelBit(x)) != 0;
}

void InkMask::Segment(double x0, double y0, double x1, double y1) {
    // NaN fails every comparison of the clip and is dropped there. The clip
    // leaves the ends within [0, width] x [0, height]; the far edge belongs
    // to the last pixel.
    x0 /= scale_;
    y0 /= scale_;
    x1 /= scale_;
    y1 /= scale_;
    if (!ClipSegment(x0, y0, x1, y1, width_, height_)) {
        return;
    }
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const int steps = static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
    // 16.16 fixed point: the walk is the hot loop of a tangled line.
    constexpr double kOne = 65536.0;
    int64_t x = static_cast<int64_t>(x0 * kOne);
    int64_t y = static_cast<int64_t>(y0 * kOne);
    const int64_t sx = steps > 0 ? static_cast<int64_t>(dx / steps * kOne) : 0;
    const int64_t sy = steps > 0 ? static_cast<int64_t>(dy / steps * kOne) : 0;
    const int64_t maxX = width_ - 1;
    const int64_t maxY = height_ - 1;
    uint32_t* bits = bits_.data();
    const auto words = static_cast<int64_t>(wordsPerRow_);
    // Pixels of one word are gathered before they are stored: a line that
    // runs along a row would otherwise wait on its own last store.
    int64_t word = -1;
    uint32_t gathered = 0;
    for (int i = 0; i <= steps; ++i) {
        const int64_t px = std::clamp<int64_t>(x >> 16, 0, maxX);
        const int64_t py = std::clamp<int64_t>(y >> 16, 0, maxY);
        const int64_t at = py * words + (px >> 5);
        if (at != word) {
            if (word >= 0) {
                bits[word] |= gathered;
            }
            word = at;
            gathered = 0;
        }
        gathered |= PixelBit(static_cast<int>(px));
        x += sx;
        y += sy;
    }
    if (word >= 0) {
        bits[word] |= gathered;
    }
}

void InkMask::Widen(double width) {
    const int extra = static_cast<int>(std::lround(width / scale_)) - 1;
    if (extra <= 0) {
        return;
    }
    const int before = extra / 2;
    const int after = extra - before;
    // Along each row: every set pixel spreads `before` to the left and
    // `after` to the right, done by shifting whole rows of bits.
    std::vector<uint32_t> row(static_cast<size_t>(wordsPerRow_));
    auto pixel = [&](const std::vector<uint32_t>& r, int x) {
        return x >= 0 && x < width_ && (r[static_cast<size_t>(x >> 5)] & PixelBit(x)) != 0;
    };
    for (int y = 0; y < height_; ++y) {
        uint32_t* line = &bits_[static_cast<size_t>(y) * static_cast<size_t>(wordsPerRow_)];
        bool any = false;
        for (int w = 0; w < wordsPerRow_; ++w) {
            row[static_cast<size_t>(w)] = line[w];
            any = any || line[w] != 0;
        }
        if (!any) {
            continue;
        }
        // A run-length pass: how far back the last set pixel lies.
        int lastSet = -1'000'000;
        for (int x = 0; x < width_ + before; ++x) {
            if (x < width_ && pixel(row, x)) {
                lastSet = x;
            }
            if (x - lastSet <= after && x < width_) {
                line[x >> 5] |= PixelBit(x);
            }
        }
        int nextSet = 1'000'000;
        for (int x = width_ - 1; x >= 0; --x) {
            if (pixel(row, x)) {
                nextSet = x;
            }
            if (nextSet - x <= before) {
                line[x >> 5] |= PixelBit(x);
            }
        }
    }
    // Down each column: a row takes the rows above and below it, word by word.
    std::vector<uint32_t> copy = bits_;
    for (int y = 0; y < height_; ++y) {
        for (int k = -after; k <= before; ++k) {
            const int from = y + k;
            if (k == 0 || from < 0 || from >= height_) {
                continue;
            }
            const uint32_t* source = &copy[static_cast<size_t>(from) * static_cast<size_t>(wordsPerRow_)];
            uint32_t* target = &bits_[static_cast<size_t>(y) * static_cast<size_t>(wordsPerRow_)];
            for (int w = 0; w < wordsPerRow_; ++w) {
                target[w] |= source[w];
            }
        }
    }
}

void InkMask::AreaEdge(double x0, double y0, double x1, double y1) {
    x0 /= scale_;
    y0 /= scale_;
    x1 /= scale_;
    y1 /= scale_;
    if (!(y0 != y1) || !std::isfinite(x0 + y0 + x1 + y1)) {
        return; // a level edge crosses no square's middle
    }
    if (winding_.empty()) {
        winding_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    }
    const uint16_t direction = y1 > y0 ? 1 : 0xFFFF;
    const double low = std::min(y0, y1);
    const double high = std::max(y0, y1);
    // The rows whose middle, row + 0.5, lies in [low, high).
    const double first = std::max(0.0, std::ceil(low - 0.5));
    const double end = std::min(static_cast<double>(height_), std::ceil(high - 0.5));
    const double slope = (x1 - x0) / (y1 - y0);
    for (double row = first; row < end; ++row) {
        const double x = x0 + (row + 0.5 - y0) * slope;
        // The first square whose middle lies right of the crossing.
        const double column = std::max(0.0, std::ceil(x - 0.5));
        if (column < width_) {
            uint16_t& square =
                winding_[static_cast<size_t>(row) * static_cast<size_t>(width_) + static_cast<size_t>(column)];
            square = static_cast<uint16_t>(square + direction);
        }
    }
}

void InkMask::FillAreas() {
    if (winding_.empty()) {
        return;
    }
    for (int y = 0; y < height_; ++y) {
        uint16_t* row = &winding_[static_cast<size_t>(y) * static_cast<size_t>(width_)];
        uint16_t winding = 0;
        for (int x = 0; x < width_; ++x) {
            winding = static_cast<uint16_t>(winding + row[x]);
            row[x] = 0;
            if (winding != 0) {
                Set(x, y);
            }
        }
    }
}

int AreaInkScale(int width, int height) {
    constexpr double kMostSquares = 1'048'576;
    const double squares = static_cast<double>(width) * static_cast<double>(height);
    return std::max(1, static_cast<int>(std::ceil(std::sqrt(squares / kMostSquares))));
}

} // namespace gridmint::render
