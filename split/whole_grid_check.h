// SPDX-License-Identifier: MIT
// Listens to a tile's conversion for the objects whose outcome differs from
// the whole map's only because the tile's grid is not the whole map's:
//  - a first pair beyond the tile's grid that a cell of the whole map's grid
//    holds. A tile's grid covers the points of interest and polylines of the
//    tile alone, so a polygon reaching beyond them, or a tile of polygons
//    only, loses objects that the whole map would have written (left out
//    beyond the grid, or taken into a neighbour's cut that the whole map's
//    walk may have reached after it); counted.
//  - a first pair that the two grids place in different cells, or that one
//    of them places and the other leaves on a cell edge. A tile's grid is
//    stepped from its own corner, and its lines may lie a float away from
//    the whole map's; such objects, where the tile wrote them or left them
//    out on an edge, are named by their line in the tile's map.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/byte_view.h"

#include "engine/build_outcomes.h"
#include "engine/grid_geometry.h"

namespace gridmint::split {

class WholeGridCheck : public BuildListener {
public:
    explicit WholeGridCheck(GridLines wholeGrid) : wholeGrid_(std::move(wholeGrid)) {}

    // Before the build, with the tile's map loaded and its grid known: notes
    // the objects whose first pair the two grids place apart, or that lie
    // beyond the tile's grid in a cell of the whole map's.
    void Prepare(const ByteView& text, const GridLines& tileGrid);

    void OnObject(const ObjectOutcome& outcome) override;
    LeftOutDetail LeftOutWanted() const override { return LeftOutDetail::kEverything; }

    int64_t leftOutByTileExtent() const { return leftOutByTileExtent_; }
    // Lines (1-based, of the tile's map, in text order) of the objects the
    // grids placed apart that the tile wrote or left out on an edge.
    std::vector<int64_t> placedApartLines() const;

private:
    struct PlacedApart {
        int64_t line = 0;
        bool beyondTile = false; // beyond the tile's grid: its extent
        bool told = false;
    };
    GridLines wholeGrid_;
    GridLines tileGrid_;
    int64_t leftOutByTileExtent_ = 0;
    std::unordered_map<int64_t, PlacedApart> placedApart_; // by the position of the "["
};

// The whole map's grid edges as a child's environment carries them: four
// floats in hexadecimal, exact, separated by commas (top, left, bottom,
// right), and back; nothing for edges that no map's grid has (beyond the globe
// by more than a degree, or no number).
std::string WholeGridArgument(float top, float left, float bottom, float right);
std::optional<GridLines> ParseWholeGridArgument(const std::string& text);

} // namespace gridmint::split
