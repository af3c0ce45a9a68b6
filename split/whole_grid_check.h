// SPDX-License-Identifier: MIT
// Listens to a tile's conversion for the objects it leaves out only because
// the tile's grid is not the whole map's: a first pair beyond the tile's grid
// or on one of its cell edges that a cell of the whole map's grid holds. A
// tile's grid covers the points of interest and polylines of the tile alone,
// so a polygon reaching beyond them, or a tile of polygons only, loses objects
// that the whole map would have written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/build_outcomes.h"
#include "engine/grid_geometry.h"

namespace gridmint::split {

class WholeGridCheck : public BuildListener {
public:
    explicit WholeGridCheck(GridLines wholeGrid) : wholeGrid_(std::move(wholeGrid)) {}

    void OnObject(const ObjectOutcome& outcome) override;
    LeftOutDetail LeftOutWanted() const override { return LeftOutDetail::kEverything; }

    int64_t leftOutByTileExtent() const { return leftOutByTileExtent_; }

private:
    GridLines wholeGrid_;
    int64_t leftOutByTileExtent_ = 0;
};

// The whole map's grid edges as a child's command line carries them: four
// floats in hexadecimal, exact, separated by commas (top, left, bottom,
// right), and back.
std::string WholeGridArgument(float top, float left, float bottom, float right);
std::optional<GridLines> ParseWholeGridArgument(const std::string& text);

} // namespace gridmint::split
