// SPDX-License-Identifier: MIT
#include "split/tile_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <sstream>
#include <unordered_set>
#include <utility>

#include "engine/engine_limits.h"
#include "engine/map_survey.h"
#include "platform/assertion.h"
#include "text/words.h"

namespace gridmint::split {

namespace {

// "\r\nName=" and the longest name a map header can carry, and its "\r\n".
constexpr int64_t kMapHeaderRoom = 7 + 63 + 2;

struct Entry {
    int32_t row;
    int32_t column;
    CellLoad* load;
};
using Entries = std::vector<Entry>;
using EntryIt = Entries::iterator;

struct Rect {
    int32_t rowFirst, rowEnd, columnFirst, columnEnd;
};

struct Sum {
    int64_t mapBytes = 0;
    int64_t recordBytes = 0;
    int64_t objects = 0;
    MapBounds extent;
};

int64_t CellsOfGrid(const MapBounds& bounds) {
    const GridEdges edges =
        GridEdgesFor(bounds.minLatitude, bounds.maxLatitude, bounds.minLongitude, bounds.maxLongitude);
    const GridLines lines = StepGridLines(edges.top, edges.left, edges.bottom, edges.right);
    return int64_t{lines.rows()} * lines.columns();
}

TileExtent ExtentOf(const Rect& rect, const GridLines& grid) {
    const auto row = [&](int32_t r) { return r < grid.rows() ? grid.rowTops[static_cast<size_t>(r)] : grid.rowsEnd; };
    const auto column = [&](int32_t c) {
        return c < grid.columns() ? grid.columnLefts[static_cast<size_t>(c)] : grid.columnsEnd;
    };
    return TileExtent{row(rect.rowEnd), column(rect.columnFirst), row(rect.rowFirst), column(rect.columnEnd)};
}

Rect BoxOf(EntryIt first, EntryIt last) {
    Rect box{first->row, first->row + 1, first->column, first->column + 1};
    for (auto e = first; e != last; ++e) {
        box.rowFirst = std::min(box.rowFirst, e->row);
        box.rowEnd = std::max(box.rowEnd, e->row + 1);
        box.columnFirst = std::min(box.columnFirst, e->column);
        box.columnEnd = std::max(box.columnEnd, e->column + 1);
    }
    return box;
}

std::string Corner(float latitude, float longitude) {
    const auto tenths = [](float value) { return static_cast<long>(std::lround(static_cast<double>(value) * 10.0)); };
    const long lat = tenths(latitude);
    const long lon = tenths(longitude);
    char text[64];
    std::snprintf(text, sizeof text, "%c%02ld.%ld%c%03ld.%ld", lat < 0 ? 'S' : 'N', std::labs(lat) / 10,
                  std::labs(lat) % 10, lon < 0 ? 'W' : 'E', std::labs(lon) / 10, std::labs(lon) % 10);
    return text;
}

class Planner {
public:
    Planner(const GridLines& grid, const TileLimits& limits) : grid_(grid), limits_(limits) {}

    Sum SumOf(EntryIt first, EntryIt last) const {
        Sum sum;
        sum.mapBytes = limits_.headerBytes;
        for (auto e = first; e != last; ++e) {
            sum.mapBytes += e->load->mapBytes;
            sum.recordBytes += e->load->recordBytes;
            sum.objects += e->load->objects;
            sum.extent.Widen(e->load->extent);
        }
        return sum;
    }

    bool Fits(const Sum& sum) const {
        if (sum.mapBytes > limits_.maxMapBytes) {
            return false;
        }
        const int64_t cells = CellsOfGrid(sum.extent);
        return cells <= kMaxCellHeaders &&
               kMapHeaderRoom + cells * kCellHeaderSize + sum.recordBytes + kTrailingBytes <= kIndexedMapSize;
    }

    // Makes a tile of the entries, or cuts them in two until each part fits.
    // Returns how many tiles they became.
    int Cut(EntryIt first, EntryIt last, Rect rect, const std::string& cutFrom) {
        const Sum sum = SumOf(first, last);
        if (Fits(sum)) {
            // The tile's borders are those of its part of the cut, which
            // may reach far into empty cells; its name says where its
            // objects are: the cells that hold them.
            Add(first, last, sum, TileName(ExtentOf(BoxOf(first, last), grid_)), ExtentOf(rect, grid_), cutFrom);
            return 1;
        }
        const Rect box = BoxOf(first, last);
        if (box.rowEnd - box.rowFirst == 1 && box.columnEnd - box.columnFirst == 1) {
            const TileExtent cell = ExtentOf(box, grid_);
            throw ECellTooLargeError("the cell " + TileName(cell) + " alone holds " +
                                     std::to_string(first->load->objects) + " objects of " +
                                     std::to_string(sum.mapBytes - limits_.headerBytes) +
                                     " bytes; with the header, its map would exceed " +
                                     (sum.mapBytes > limits_.maxMapBytes
                                          ? std::to_string(limits_.maxMapBytes) + " bytes (--max-bytes)"
                                          : std::string("what an indexed map can hold")));
        }
        const bool byRow = box.rowEnd - box.rowFirst >= box.columnEnd - box.columnFirst;
        const auto key = [byRow](const Entry& e) { return byRow ? e.row : e.column; };
        std::sort(first, last, [&](const Entry& a, const Entry& b) { return key(a) < key(b); });
        // Where the bytes divide most evenly, between two rows (or columns).
        const int64_t total = sum.mapBytes - limits_.headerBytes;
        int64_t below = 0;
        EntryIt cut = last;
        int64_t best = -1;
        for (auto e = first; e != last; ++e) {
            if (e != first && key(*e) != key(*(e - 1))) {
                const int64_t imbalance = std::llabs(2 * below - total);
                if (best < 0 || imbalance < best) {
                    best = imbalance;
                    cut = e;
                }
            }
            below += e->load->mapBytes;
        }
        // More than one row (or column) is occupied: the cut falls between two.
        GRIDMINT_ASSERT(cut != first && cut != last);
        const int32_t lowLast = key(*(cut - 1));
        const int32_t highFirst = key(*cut);
        const int32_t line = lowLast + 1 + (highFirst - lowLast - 1) / 2;
        Rect low = rect;
        Rect high = rect;
        if (byRow) {
            low.rowEnd = line;
            high.rowFirst = line;
        } else {
            low.columnEnd = line;
            high.columnFirst = line;
        }
        return Cut(first, cut, low, cutFrom) + Cut(cut, last, high, cutFrom);
    }

    void Add(EntryIt first, EntryIt last, const Sum& sum, const std::string& name, const TileExtent& extent,
             const std::string& cutFrom) {
        const auto index = static_cast<int32_t>(tiles_.size());
        for (auto e = first; e != last; ++e) {
            e->load->tile = index;
        }
        tiles_.push_back(Tile{name, extent, sum.mapBytes, sum.recordBytes, sum.objects, cutFrom});
    }

    std::vector<Tile> TakeTiles() { return std::move(tiles_); }

private:
    const GridLines& grid_;
    const TileLimits& limits_;
    std::vector<Tile> tiles_;
};

} // namespace

std::string TileName(const TileExtent& extent) {
    return Corner(extent.south, extent.west) + "-" + Corner(extent.north, extent.east);
}

namespace {

// The occupied cells, row by row from the north, each row from the west: the
// same map gives the same tiles, whatever the order of the hash.
Entries OccupiedCells(CellLoads& loads) {
    Entries entries;
    entries.reserve(loads.cells.size());
    for (auto& [key, load] : loads.cells) {
        entries.push_back(Entry{static_cast<int32_t>(key / loads.columns), static_cast<int32_t>(key % loads.columns),
                                &load});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.row != b.row ? a.row < b.row : a.column < b.column; });
    return entries;
}

// Which of `entries` no listed tile took yet: the first untaken entry at or
// after an index in near-constant time, however long the list and the map.
class UntakenEntries {
public:
    explicit UntakenEntries(size_t count) : next_(count + 1) { std::iota(next_.begin(), next_.end(), size_t{0}); }

    size_t From(size_t i) {
        size_t root = i;
        while (next_[root] != root) {
            root = next_[root];
        }
        while (next_[i] != root) {
            i = std::exchange(next_[i], root);
        }
        return root;
    }
    void Take(size_t i) { next_[i] = i + 1; }

private:
    std::vector<size_t> next_;
};

// The entries of each listed tile: each cell goes to the first listed tile
// its centre lies in. A list and a map may both be long: each tile looks up
// the occupied rows its extent spans and, in each, the columns, and takes
// the cells no tile before it took, skipping those that are taken. The
// cells no tile takes go to `outside`.
std::vector<Entries> GroupByListedTiles(const Entries& entries, const GridLines& grid,
                                        const std::vector<ListedTile>& listed, Entries& outside) {
    const auto latitudeOf = [&](int32_t row) {
        return static_cast<double>(grid.rowTops[static_cast<size_t>(row)]) - kGridStep / 2;
    };
    const auto longitudeOf = [&](int32_t column) {
        return static_cast<double>(grid.columnLefts[static_cast<size_t>(column)]) + kGridStep / 2;
    };
    std::vector<size_t> rowStarts; // where each occupied row begins in `entries`, and the end
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i == 0 || entries[i].row != entries[i - 1].row) {
            rowStarts.push_back(i);
        }
    }
    rowStarts.push_back(entries.size());
    UntakenEntries untaken(entries.size());
    std::vector<Entries> groups(listed.size());
    for (size_t t = 0; t < listed.size(); ++t) {
        const TileExtent& extent = listed[t].extent;
        // Rows go north to south: their centres fall as the index grows.
        size_t r =
            std::partition_point(rowStarts.begin(), rowStarts.end() - 1,
                                 [&](size_t start) { return !(latitudeOf(entries[start].row) < extent.north); }) -
            rowStarts.begin();
        for (; r + 1 < rowStarts.size() && extent.south < latitudeOf(entries[rowStarts[r]].row); ++r) {
            const auto first = entries.begin() + static_cast<std::ptrdiff_t>(rowStarts[r]);
            const auto last = entries.begin() + static_cast<std::ptrdiff_t>(rowStarts[r + 1]);
            const auto from = std::partition_point(
                first, last, [&](const Entry& e) { return !(extent.west < longitudeOf(e.column)); });
            const auto to =
                std::partition_point(from, last, [&](const Entry& e) { return longitudeOf(e.column) < extent.east; });
            const auto end = static_cast<size_t>(to - entries.begin());
            for (size_t i = untaken.From(static_cast<size_t>(from - entries.begin())); i < end;
                 i = untaken.From(i + 1)) {
                groups[t].push_back(entries[i]);
                untaken.Take(i);
            }
        }
    }
    for (size_t i = untaken.From(0); i < entries.size(); i = untaken.From(i + 1)) {
        outside.push_back(entries[i]);
    }
    return groups;
}

// Each listed tile kept as it was where it still fits, cut further where it
// does not; the cells outside every listed tile cut into new tiles. Notes
// each change in `notes`.
void PlanOnListedTiles(Planner& planner, const Entries& entries, const GridLines& grid,
                       const std::vector<ListedTile>& listed, std::vector<std::string>& notes) {
    Entries outside;
    std::vector<Entries> groups = GroupByListedTiles(entries, grid, listed, outside);
    for (size_t t = 0; t < listed.size(); ++t) {
        const ListedTile& tile = listed[t];
        Entries& group = groups[t];
        if (group.empty()) {
            notes.push_back("listed tile " + tile.name + " holds no object now; it was not written");
            continue;
        }
        const Sum sum = planner.SumOf(group.begin(), group.end());
        if (planner.Fits(sum)) {
            planner.Add(group.begin(), group.end(), sum, tile.name, tile.extent, "");
            continue;
        }
        const int parts = planner.Cut(group.begin(), group.end(), BoxOf(group.begin(), group.end()), tile.name);
        notes.push_back("listed tile " + tile.name + " no longer fits; it was cut into " +
                        text::Plural(parts, "tile", "tiles"));
    }
    if (!outside.empty()) {
        const int parts = planner.Cut(outside.begin(), outside.end(), BoxOf(outside.begin(), outside.end()), "");
        notes.push_back(text::Plural(static_cast<int64_t>(outside.size()), "cell", "cells") +
                        " with objects lie outside the listed tiles; they went into " +
                        text::Plural(parts, "new tile", "new tiles"));
    }
}

// Puts the tiles north to south, then west to east, as the grid is walked;
// returns the new index of each tile, by its old one.
std::vector<int32_t> SortAsTheGridIsWalked(std::vector<Tile>& tiles) {
    std::vector<int32_t> order(tiles.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        const TileExtent& x = tiles[static_cast<size_t>(a)].extent;
        const TileExtent& y = tiles[static_cast<size_t>(b)].extent;
        return x.north != y.north ? x.north > y.north : x.west < y.west;
    });
    std::vector<int32_t> newIndex(order.size());
    std::vector<Tile> sorted;
    sorted.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        newIndex[static_cast<size_t>(order[i])] = static_cast<int32_t>(i);
        sorted.push_back(std::move(tiles[static_cast<size_t>(order[i])]));
    }
    tiles = std::move(sorted);
    return newIndex;
}

// A new tile may round to the name of a listed one, or of another new one;
// its new name ("NAME-2", ...) must clash with no other name either, listed
// or made.
void RenameClashingTiles(std::vector<Tile>& tiles, const std::vector<ListedTile>* listed) {
    std::unordered_set<std::string> taken;
    for (const Tile& tile : tiles) {
        taken.insert(tile.name);
    }
    if (listed != nullptr) {
        for (const ListedTile& tile : *listed) {
            taken.insert(tile.name);
        }
    }
    std::unordered_set<std::string> given;
    for (Tile& tile : tiles) {
        if (given.insert(tile.name).second) {
            continue;
        }
        std::string renamed;
        for (int times = 2; renamed.empty() || taken.count(renamed) != 0; ++times) {
            renamed = tile.name + "-" + std::to_string(times);
        }
        taken.insert(renamed);
        given.insert(renamed);
        tile.name = renamed;
    }
}

} // namespace

TilePlan PlanTiles(CellLoads& loads, const GridLines& grid, const TileLimits& limits,
                   const std::vector<ListedTile>* listed) {
    Entries entries = OccupiedCells(loads);
    Planner planner(grid, limits);
    TilePlan plan;
    if (listed != nullptr) {
        PlanOnListedTiles(planner, entries, grid, *listed, plan.notes);
    } else if (!entries.empty()) {
        planner.Cut(entries.begin(), entries.end(), Rect{0, grid.rows(), 0, grid.columns()}, "");
    }
    plan.tiles = planner.TakeTiles();
    const std::vector<int32_t> newIndex = SortAsTheGridIsWalked(plan.tiles);
    RenameClashingTiles(plan.tiles, listed);
    for (auto& [key, load] : loads.cells) {
        // Every occupied cell went into a tile of the plan.
        GRIDMINT_ASSERT(load.tile >= 0 && static_cast<size_t>(load.tile) < newIndex.size());
        load.tile = newIndex[static_cast<size_t>(load.tile)];
    }
    return plan;
}

bool IsTileName(const std::string& name) {
    // NAME.mpi must fit in a file name (255 bytes on the common file systems).
    constexpr size_t kLongest = 255 - 4;
    return !name.empty() && name.size() <= kLongest && name.front() != '.' && name.front() != '-' &&
           std::all_of(name.begin(), name.end(), [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return byte > 0x20 && byte < 0x7f && byte != '/' && byte != '\\';
           });
}

std::string WriteTileList(const std::vector<Tile>& tiles, bool keptMaps) {
    std::string text =
        "# gridmint split: one tile a line: its name, its extent in degrees (south, west, north, east),\n"
        "# the bytes of its map, its objects, and the files made for it. Give this file to --tiles to\n"
        "# keep these borders.\n";
    for (const Tile& tile : tiles) {
        // The name has no length limit: the numbers go separately.
        char numbers[192];
        std::snprintf(numbers, sizeof numbers, "\t%.6f\t%.6f\t%.6f\t%.6f\t%lld\t%lld\t%s\n",
                      static_cast<double>(tile.extent.south), static_cast<double>(tile.extent.west),
                      static_cast<double>(tile.extent.north), static_cast<double>(tile.extent.east),
                      static_cast<long long>(tile.mapBytes), static_cast<long long>(tile.objects),
                      keptMaps ? "mpi+mp" : "mpi");
        text += tile.name;
        text += numbers;
    }
    return text;
}

std::vector<ListedTile> ReadTileList(const std::string& text, const std::string& source) {
    std::vector<ListedTile> tiles;
    std::unordered_set<std::string> names;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        ListedTile tile;
        double south, west, north, east;
        if (!(fields >> tile.name >> south >> west >> north >> east) || !(south < north) || !(west < east) ||
            south < -91 || north > 91 || west < -181 || east > 181) {
            throw EStreamError("Cannot read tile list " + source + ": line " + std::to_string(number) +
                               " is not \"NAME SOUTH WEST NORTH EAST ...\" with the south below the north "
                               "and the west left of the east");
        }
        tile.extent = TileExtent{static_cast<float>(south), static_cast<float>(west), static_cast<float>(north),
                                 static_cast<float>(east)};
        if (!IsTileName(tile.name)) {
            throw EStreamError("Cannot read tile list " + source + ": line " + std::to_string(number) +
                               " names a tile \"" + tile.name +
                               "\"; a tile's name is a file name in OUTDIR of at most 251 printable ASCII "
                               "characters, with no slash or backslash, that begins with neither '.' nor '-'");
        }
        std::string bytes, objects, made;
        fields >> bytes >> objects >> made;
        tile.keptMap = made == "mpi+mp";
        if (!names.insert(tile.name).second) {
            throw EStreamError("Cannot read tile list " + source + ": line " + std::to_string(number) +
                               " names the tile " + tile.name + " a second time");
        }
        tiles.push_back(tile);
    }
    if (tiles.empty()) {
        throw EStreamError("Cannot read tile list " + source + ": it lists no tile");
    }
    return tiles;
}

} // namespace gridmint::split
