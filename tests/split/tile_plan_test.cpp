// SPDX-License-Identifier: MIT
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine_limits.h"
#include "engine/map_survey.h"
#include "split/tile_plan.h"

namespace gridmint::split {
namespace {

// A grid of 20 rows and 30 columns from 50.0 N, 10.0 E, as a map there gets it.
GridLines Grid() {
    const GridEdges edges = GridEdgesFor(48.05f, 49.95f, 10.05f, 12.95f);
    return StepGridLines(edges.top, edges.left, edges.bottom, edges.right);
}

// A cell's load: its objects' bytes and an extent inside the cell.
CellLoad Load(const GridLines& grid, int32_t row, int32_t column, int64_t bytes) {
    CellLoad load;
    load.mapBytes = bytes;
    load.recordBytes = bytes / 2;
    load.objects = bytes / 100;
    const float latitude = grid.rowTops[static_cast<size_t>(row)] - 0.05f;
    const float longitude = grid.columnLefts[static_cast<size_t>(column)] + 0.05f;
    load.extent.Widen(latitude, longitude);
    return load;
}

// Every cell of rows [r0, r1) and columns [c0, c1) with `bytes` each.
CellLoads Loads(const GridLines& grid, int32_t r0, int32_t r1, int32_t c0, int32_t c1, int64_t bytes) {
    CellLoads loads;
    loads.columns = grid.columns();
    for (int32_t r = r0; r < r1; ++r) {
        for (int32_t c = c0; c < c1; ++c) {
            loads.At(r, c) = Load(grid, r, c, bytes);
        }
    }
    return loads;
}

TileLimits Limits(int64_t maxBytes) {
    TileLimits limits;
    limits.maxMapBytes = maxBytes;
    limits.headerBytes = 100;
    return limits;
}

// The tiles hold every cell once, each within the limit, none empty, and
// their extents do not overlap.
void ExpectSoundPlan(const TilePlan& plan, const CellLoads& loads, int64_t maxBytes) {
    std::vector<int64_t> bytes(plan.tiles.size(), 100);
    for (const auto& [key, load] : loads.cells) {
        ASSERT_GE(load.tile, 0);
        ASSERT_LT(load.tile, static_cast<int32_t>(plan.tiles.size()));
        bytes[static_cast<size_t>(load.tile)] += load.mapBytes;
    }
    std::set<std::string> names;
    for (size_t t = 0; t < plan.tiles.size(); ++t) {
        const Tile& tile = plan.tiles[t];
        EXPECT_EQ(tile.mapBytes, bytes[t]);
        EXPECT_LE(tile.mapBytes, maxBytes);
        EXPECT_GT(tile.objects, 0);
        EXPECT_TRUE(names.insert(tile.name).second) << tile.name;
        for (size_t u = t + 1; u < plan.tiles.size(); ++u) {
            const TileExtent& a = tile.extent;
            const TileExtent& b = plan.tiles[u].extent;
            // A listed extent comes back from its text, within a millionth.
            constexpr float kText = 1e-5f;
            const bool apart = a.north <= b.south + kText || b.north <= a.south + kText ||
                               a.east <= b.west + kText || b.east <= a.west + kText;
            EXPECT_TRUE(apart) << tile.name << " overlaps " << plan.tiles[u].name;
        }
    }
}

TEST(TilePlanTest, TilesCoverEveryCellWithinTheLimit) {
    const GridLines grid = Grid();
    struct Case {
        const char* what;
        int32_t r0, r1, c0, c1;
        int64_t cellBytes, maxBytes;
        size_t tiles;
    };
    const Case cases[] = {
        {"everything fits one tile", 0, 20, 0, 30, 1000, 17'000'000, 1},
        {"a column of busy cells", 0, 20, 5, 6, 1'000'000, 2'600'000, 0},
        {"a square", 2, 12, 3, 13, 100'000, 1'100'000, 0},
        {"one cell", 7, 8, 9, 10, 16'000'000, 17'000'000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellLoads loads = Loads(grid, c.r0, c.r1, c.c0, c.c1, c.cellBytes);
        const TilePlan plan = PlanTiles(loads, grid, Limits(c.maxBytes), nullptr);
        ExpectSoundPlan(plan, loads, c.maxBytes);
        if (c.tiles > 0) {
            EXPECT_EQ(plan.tiles.size(), c.tiles);
        }
        EXPECT_TRUE(plan.notes.empty());
    }
    // The tiles come north to south. Their borders are cut across the grid's
    // whole width, as the first cut divides the grid, but each is named by
    // the corners of the cells that hold its objects.
    CellLoads loads = Loads(grid, 0, 2, 0, 1, 1000);
    const TilePlan plan = PlanTiles(loads, grid, Limits(1500), nullptr);
    ASSERT_EQ(plan.tiles.size(), 2u);
    EXPECT_EQ(plan.tiles[0].name, "N49.9E010.0-N50.0E010.1");
    EXPECT_EQ(plan.tiles[1].name, "N49.8E010.0-N49.9E010.1");
    EXPECT_LT(plan.tiles[1].extent.south, 48.01f);
    EXPECT_GT(plan.tiles[1].extent.east, 12.0f);
}

TEST(TilePlanTest, ACellThatNoTileCanHoldIsRefused) {
    const GridLines grid = Grid();
    CellLoads loads = Loads(grid, 3, 4, 4, 5, 3000);
    loads.At(10, 10) = Load(grid, 10, 10, 100);
    try {
        PlanTiles(loads, grid, Limits(2000), nullptr);
        FAIL() << "no error";
    } catch (const ECellTooLargeError& error) {
        EXPECT_NE(std::string(error.what()).find("alone holds 30 objects of 3000 bytes"), std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find("2000 bytes (--max-bytes)"), std::string::npos);
    }
    // An indexed map has room for a limited number of cell headers: objects
    // reaching across the globe cannot share one tile even when their text is small.
    CellLoads wide = Loads(grid, 0, 1, 0, 1, 1000);
    wide.At(0, 0).extent.Widen(-89.0f, -179.0f);
    wide.At(0, 0).extent.Widen(89.0f, 179.0f);
    EXPECT_THROW(PlanTiles(wide, grid, Limits(17'000'000), nullptr), ECellTooLargeError);
}

TEST(TilePlanTest, AListedTileKeepsItsBordersAndIsCutOnlyWhenItNoLongerFits) {
    const GridLines grid = Grid();
    CellLoads first = Loads(grid, 0, 20, 0, 30, 10'000);
    const TilePlan before = PlanTiles(first, grid, Limits(1'000'000), nullptr);
    ASSERT_GT(before.tiles.size(), 4u);
    const std::vector<ListedTile> listed = ReadTileList(WriteTileList(before.tiles, false), "tiles.txt");
    ASSERT_EQ(listed.size(), before.tiles.size());

    // Fewer objects everywhere: the same tiles, one fewer where a tile emptied.
    CellLoads lighter = Loads(grid, 0, 20, 0, 30, 5'000);
    const TilePlan same = PlanTiles(lighter, grid, Limits(1'000'000), &listed);
    ASSERT_EQ(same.tiles.size(), before.tiles.size());
    for (size_t t = 0; t < same.tiles.size(); ++t) {
        EXPECT_EQ(same.tiles[t].name, before.tiles[t].name);
    }
    ExpectSoundPlan(same, lighter, 1'000'000);

    // One cell much busier: its tile is cut, the others stay; a cell beyond
    // every listed tile gets a tile of its own.
    CellLoads busier = Loads(grid, 0, 20, 0, 30, 10'000);
    busier.At(5, 5).mapBytes = 600'000;
    const TilePlan cut = PlanTiles(busier, grid, Limits(1'000'000), &listed);
    ExpectSoundPlan(cut, busier, 1'000'000);
    ASSERT_EQ(cut.notes.size(), 1u);
    EXPECT_NE(cut.notes[0].find("no longer fits; it was cut into"), std::string::npos) << cut.notes[0];
    size_t kept = 0;
    for (const Tile& tile : cut.tiles) {
        kept += tile.cutFrom.empty() ? 1 : 0;
    }
    EXPECT_EQ(kept, before.tiles.size() - 1);
}

// Listed tiles may overlap when a list is written by hand: a cell goes to
// the first that holds its centre.
TEST(TilePlanTest, ACellGoesToTheFirstListedTileThatHoldsItsCentre) {
    const GridLines grid = Grid();
    CellLoads loads = Loads(grid, 0, 20, 0, 30, 1000); // 10 objects a cell
    const std::vector<ListedTile> listed =
        ReadTileList("Empty 10 100 11 101\nA 49.5 10.0 50.0 10.5\nB 49.0 10.0 50.0 11.0\nC 49.0 10.0 50.0 11.0\n"
                     "Corner 47.9 12.85 48.05 13.0\n", "tiles.txt");
    const TilePlan plan = PlanTiles(loads, grid, Limits(17'000'000), &listed);
    std::map<std::string, int64_t> objects;
    for (const Tile& tile : plan.tiles) {
        objects[tile.name] = tile.objects;
    }
    EXPECT_EQ(objects["A"], 25 * 10);
    EXPECT_EQ(objects["B"], 75 * 10);
    EXPECT_EQ(objects["Corner"], 10);
    EXPECT_EQ(objects.count("C"), 0u);
    EXPECT_EQ(objects.count("Empty"), 0u);
    // The other cells became new tiles.
    int64_t all = 0;
    for (const auto& [name, count] : objects) {
        all += count;
    }
    EXPECT_EQ(all, 600 * 10);
    EXPECT_EQ(plan.notes.size(), 3u);
}

TEST(TilePlanTest, TileListsThatCannotBeReadAreRefusedWithTheirLine) {
    const char* bad[] = {
        "N1-N2 1.0 2.0\n",                  // too few numbers
        "N1-N2 2.0 1.0 1.0 2.0 10 1\n",     // south above north
        "../evil 1.0 1.0 2.0 2.0 10 1\n",   // a path, not a name
        ".hidden 1.0 1.0 2.0 2.0 10 1\n",
        "A 1 1 2 2 10 1\nA 3 3 4 4 10 1\n", // twice the same name
        "# only a comment\n",
    };
    for (const char* text : bad) {
        EXPECT_THROW(ReadTileList(text, "tiles.txt"), EStreamError) << text;
    }
    // NAME.mpi must be a file name.
    EXPECT_THROW(ReadTileList(std::string(252, 'L') + " 1 1 2 2\n", "tiles.txt"), EStreamError);
    EXPECT_EQ(ReadTileList(std::string(251, 'L') + " 1 1 2 2\n", "tiles.txt").size(), 1u);
    const auto tiles = ReadTileList("# made by hand\r\nT1\t1.5\t2.5\t3.5\t4.5\t100\t2\r\n\r\nT2 5 6 7 8\n", "x");
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0].name, "T1");
    EXPECT_EQ(tiles[0].extent.north, 3.5f);
    EXPECT_EQ(tiles[1].extent.east, 8.0f);
}

} // namespace
} // namespace gridmint::split
