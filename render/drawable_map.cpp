// SPDX-License-Identifier: MIT
#include "render/drawable_map.h"

#include <algorithm>
#include <cmath>

namespace gridmint::render {

// Grows boxes in degrees and tells which pairs lie on the globe; the first point sets all four
// edges, so an empty box's zeros never count as a place.
void GeoBox::Include(double latitude, double longitude) {
    if (empty) {
        south = north = latitude;
        west = east = longitude;
        empty = false;
        return;
    }
    south = std::min(south, latitude);
    north = std::max(north, latitude);
    west = std::min(west, longitude);
    east = std::max(east, longitude);
}

// An empty box's zero corners would stretch this one to 0, 0, so it is skipped.
void GeoBox::Include(const GeoBox& other) {
    if (!other.empty) {
        Include(other.south, other.west);
        Include(other.north, other.east);
    }
}

bool OnTheGlobe(float latitude, float longitude) {
    // Written so that NaN fails every comparison and is left out.
    return std::fabs(latitude) <= 90.0f && std::fabs(longitude) <= 180.0f;
}

} // namespace gridmint::render
