// SPDX-License-Identifier: MIT
// Degrees to pixels: an equirectangular projection whose longitudes are
// scaled by the cosine of the middle latitude, so that a map far from the
// equator is not stretched from east to west.
#pragma once

#include "render/drawable_map.h"

namespace gridmint::render {

class MapProjection {
public:
    // Fits `bounds` into a frame `frameWidth` pixels wide and at most
    // `maxFrameHeight` tall, keeping its proportions: the frame is as tall
    // as the proportions ask, or, when that is too tall, narrower and
    // centred. A span under kMinimumSpan degrees (a single point, a line
    // running due east) is widened to it around its middle.
    MapProjection(GeoBox bounds, double frameWidth, double maxFrameHeight);

    double X(double longitude) const { return left_ + (longitude - west_) * pixelsPerLongitude_; }
    double Y(double latitude) const { return (north_ - latitude) * pixelsPerLatitude_; }
    double Longitude(double x) const { return west_ + (x - left_) / pixelsPerLongitude_; }
    double Latitude(double y) const { return north_ - y / pixelsPerLatitude_; }

    // The frame the map fills, from (left, 0).
    double left() const { return left_; }
    double width() const { return width_; }
    double height() const { return height_; }

    // Along a meridian, which the projection does not scale.
    double MetresPerPixel() const;
    double middleLatitude() const { return middleLatitude_; }

    static constexpr double kMinimumSpan = 0.0005;

private:
    double west_ = 0;
    double north_ = 0;
    double middleLatitude_ = 0;
    double pixelsPerLatitude_ = 1;
    double pixelsPerLongitude_ = 1;
    double left_ = 0;
    double width_ = 0;
    double height_ = 0;
};

} // namespace gridmint::render
