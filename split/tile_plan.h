// SPDX-License-Identifier: MIT
// Chooses a map's tiles: rectangles of whole cells of the whole map's grid,
// each holding the objects whose first pair lies in one of its cells, each
// small enough that its map stays within the size asked for and its indexed
// map within the format. The busiest rectangle is cut in two, across its
// longer side where the bytes divide evenly, again and again until every part
// fits. A tile list of an earlier run can be kept: its tiles stay as they
// were, and only a tile that no longer fits is cut further.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/grid_geometry.h"
#include "engine/map_survey.h"
#include "platform/exceptions.h"

namespace gridmint::split {

// A cell that alone holds more than a tile may.
class ECellTooLargeError : public Exception {
    using Exception::Exception;
};

// What the objects placed in one cell bring to a tile.
struct CellLoad {
    int64_t mapBytes = 0;    // their text, line ends as CR LF
    int64_t recordBytes = 0; // their records, as the encoding measures them
    int64_t objects = 0;
    // Their first pairs: the grid of a tile's map covers at least these. The
    // other pairs of its polylines widen it further, but only a polyline
    // reaching across much of the globe makes a grid too large for the
    // format, and the tile's conversion then says so.
    MapBounds extent;
    int32_t tile = -1;       // set by PlanTiles
};

// The occupied cells of the whole map's grid, by row * columns + column.
struct CellLoads {
    std::unordered_map<int64_t, CellLoad> cells;
    int32_t columns = 0;

    int64_t KeyOf(int32_t row, int32_t column) const { return int64_t{row} * columns + column; }
    CellLoad& At(int32_t row, int32_t column) { return cells[KeyOf(row, column)]; }
};

struct TileLimits {
    int64_t maxMapBytes = 0;
    int64_t headerBytes = 0;  // the header, which every tile's map begins with
};

struct TileExtent {
    float south = 0, west = 0, north = 0, east = 0;
};

struct Tile {
    std::string name;
    TileExtent extent;
    int64_t mapBytes = 0; // header included
    int64_t recordBytes = 0;
    int64_t objects = 0;
    std::string cutFrom;  // the listed tile it was cut from, if one was cut
};

// A tile as an earlier run listed it.
struct ListedTile {
    std::string name;
    TileExtent extent;
    bool keptMap = false; // its map was kept beside it (NAME.mp)
};

struct TilePlan {
    std::vector<Tile> tiles;
    // What became of a reused list, one sentence each.
    std::vector<std::string> notes;
};

// Sets every cell's tile. Raises ECellTooLargeError for a cell that no tile can hold.
TilePlan PlanTiles(CellLoads& loads, const GridLines& grid, const TileLimits& limits,
                   const std::vector<ListedTile>* listed);

// "N55.3E036.8-N55.9E037.4": the south-west corner, then the north-east one,
// each rounded to the nearest tenth of a degree.
std::string TileName(const TileExtent& extent);

// Whether a tile may be named so: a file name in OUTDIR that shows as it is
// on a terminal (at most 251 bytes of printable ASCII, no '/', '\\' or
// leading '.' or '-'), to which ".mpi" can be added.
bool IsTileName(const std::string& name);

// The tile list as OUTDIR/tiles.txt holds it, and back; lines have no length
// limit. `keptMaps` says that each tile's map was kept as NAME.mp beside it.
// ReadTileList raises EStreamError for a line it cannot read, naming
// `source` and the line.
std::string WriteTileList(const std::vector<Tile>& tiles, bool keptMaps);
std::vector<ListedTile> ReadTileList(const std::string& text, const std::string& source);

} // namespace gridmint::split
