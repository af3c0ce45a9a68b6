// SPDX-License-Identifier: MIT
#include "render/map_projection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gridmint::render {

namespace {

// The length of one degree along a meridian on a sphere of the Earth's mean
// radius (6,371,008.8 m).
constexpr double kMetresPerDegree = 6'371'008.8 * std::numbers::pi / 180.0;

void Widen(double& low, double& high, double minimum) {
    if (high - low < minimum) {
        const double middle = (low + high) / 2;
        low = middle - minimum / 2;
        high = middle + minimum / 2;
    }
}

} // namespace

MapProjection::MapProjection(GeoBox bounds, double frameWidth, double maxFrameHeight) {
    if (bounds.empty) {
        bounds.Include(0, 0);
    }
    middleLatitude_ = (bounds.south + bounds.north) / 2;
    // Near a pole the factor would vanish; a floor keeps the frame finite.
    const double factor = std::max(0.01, std::cos(middleLatitude_ * std::numbers::pi / 180.0));
    Widen(bounds.south, bounds.north, kMinimumSpan);
    Widen(bounds.west, bounds.east, kMinimumSpan / factor);
    west_ = bounds.west;
    north_ = bounds.north;

    const double spanX = (bounds.east - bounds.west) * factor;
    const double spanY = bounds.north - bounds.south;
    // Whole pixels of height; the scales follow from them, so the frame's
    // proportions are those of the map to within half a pixel.
    width_ = frameWidth;
    height_ = std::max(1.0, std::round(frameWidth * spanY / spanX));
    if (height_ > maxFrameHeight) {
        height_ = std::max(1.0, std::floor(maxFrameHeight));
        width_ = height_ * spanX / spanY;
    }
    left_ = (frameWidth - width_) / 2;
    pixelsPerLatitude_ = height_ / spanY;
    pixelsPerLongitude_ = width_ / (bounds.east - bounds.west);
}

double MapProjection::MetresPerPixel() const { return kMetresPerDegree / pixelsPerLatitude_; }

} // namespace gridmint::render
