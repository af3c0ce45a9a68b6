// SPDX-License-Identifier: MIT
// Cuts a map of any size into tile maps, reading it twice as a stream: once
// for the whole map's bounds (and so its grid), noting each object's first
// pair and size in a temporary file, and, once the cells are weighed from the
// notes and the tiles chosen, once more to write each object into its tile's
// map. Objects are placed by the engine's own key, pair, cut and cell rules on
// the whole map's text: pieces that a cut or a key window joins stay together
// in one tile's map, in the tile of the first of them that a cell holds, so
// that the tile's conversion meets them as the whole map's did. Pieces joined
// so that no cell holds any of them are written by no conversion of the map;
// they go into no tile and are counted. Every section that is not an object
// travels with the object before it. The header goes into every tile's map.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "engine/build_outcomes.h"
#include "engine/grid_geometry.h"
#include "engine/map_survey.h"
#include "split/map_stream.h"
#include "split/object_notes.h"
#include "split/piece_checksum.h"
#include "split/tile_plan.h"

namespace gridmint::split {

// What the first reading found.
struct MapSurvey {
    MapBounds bounds;      // of the whole map, as a conversion would find them
    GridLines grid;        // the whole map's grid
    float gridTop = 0, gridLeft = 0, gridBottom = 0, gridRight = 0;
    int64_t objects = 0;   // pieces that begin with "[PO"
    int64_t placed = 0;    // of them, those a cell of the grid holds
    int64_t headerBytes = 0;
    std::string header;    // the header's text, line ends as CR LF
    int64_t headerLines = 0;
    CellLoads loads;
    // Objects, joined to no object a cell holds, that no cell of the whole
    // map's grid holds: the direct conversion writes none of them.
    int64_t stray = 0;
    int64_t strayBytes = 0;
    // Why the conversion leaves each of them out, by its own first pair:
    // beyond the grid, on an edge, or no pair at all.
    std::map<LeftOutReason, int64_t> strayByReason;
};

// Follows, piece by piece in map order, which objects' cuts may still reach
// further: an object found in its cell cuts from its "[PO" to the first
// "END]" behind its pair that is still there, and an "END]" inside the cut
// of an object the walk takes earlier is gone by then. The walk takes the
// cells in order (row by row from the north, each row from the west) and,
// within a cell, objects in map order; an object no cell holds is never
// taken. Told the cell of each piece's object, it says whether the piece
// must share a tile with the next one.
class CutTracker {
public:
    bool JoinsNext(const ObjectNote& note, int64_t cell);

private:
    // The open cuts, by the walk's order: cell, then map order.
    std::set<std::pair<int64_t, int64_t>> open_;
    int64_t pieces_ = 0;
};

// Where the second reading writes a tile's map: a descriptor open for
// writing, left open (the caller hands it on), and the name messages give it.
struct TileMapFile {
    int fd = -1;
    std::string name;
};

class MapSplitter {
public:
    // Called between windows with the reading under way (1 or 2) and the
    // bytes it has read: for a progress line, and so that an interruption
    // ends a reading soon (the hook raises whatever should end the split).
    using WindowHook = std::function<void(int reading, int64_t bytesRead)>;

    // The notes go to an unnamed file in `notesFolder`.
    MapSplitter(const std::string& mapPath, int64_t maxMapBytes, WindowHook hook, const std::string& notesFolder,
                int64_t readBlock = MapStream::kReadBlock);

    // The first reading, and the cells weighed from its notes. PlanTiles
    // then sets the tile of every cell, which the second reading follows.
    // Raises ECellTooLargeError for a run of joined pieces that no tile's map
    // can hold.
    MapSurvey& Survey();

    // The second reading: writes every tile's map to tileMaps[tile] (CR LF
    // line ends, as the conversion reads them), each beginning with
    // tileHeaders[tile] in place of the map's header when given. Raises
    // EStreamError naming the file that failed, and EMapChangedError when any
    // piece reads otherwise than the first time; the caller removes what
    // was written.
    void WriteTileMaps(const TilePlan& plan, const std::vector<TileMapFile>& tileMaps,
                       const std::vector<std::string>& tileHeaders = {});

    // The lines of the map at which the objects that begin at `tileLines`
    // (1-based, sorted) of a tile's map begin, once the tiles' maps were
    // written; `tileHeader` is the header the tile's map begins with.
    std::vector<int64_t> MapLinesOf(int32_t tile, const std::string& tileHeader,
                                    const std::vector<int64_t>& tileLines);

    const MapStream& stream() const { return stream_; }

private:
    // Where the second reading puts each piece, in map order: the tile of
    // its run of joined pieces, or -1.
    struct Placement {
        CutTracker cuts;
        size_t joined = 0;
        int32_t tile = -1;
        bool inRun = false; // the piece before joins this one
    };
    // Raises EMapChangedError when the runs differ from the survey's.
    int32_t Place(Placement& placement, const ObjectNote& note) const;

    void ReadAndNote();
    // Notes the window's objects into `notes` (in map order) but for their
    // sizes as records and their line feeds, which MeasurePieces gives.
    void NoteObjects(const StreamWindow& window, std::vector<ObjectNote>& notes);
    void WeighCells();
    int64_t CellOf(const ObjectNote& note) const;

    std::string mapPath_;
    int64_t maxMapBytes_;
    MapStream stream_;
    RunningChecksum headerChecksum_;
    // The cell (or -1) of each run of joined pieces, in map order.
    std::vector<int64_t> joinedCells_;
    WindowHook hook_;
    ObjectNotes notes_;
    MapSurvey survey_;
    bool surveyed_ = false;
};

} // namespace gridmint::split
