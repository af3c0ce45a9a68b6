// SPDX-License-Identifier: MIT
// gridmint split: every tile is the file convert writes for the tile's map,
// the tiles together hold the direct conversion's records apart from what the
// summary names, borders are kept from one run to the next, and failures
// leave nothing half written.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/grid_geometry.h"
#include "engine/map_survey.h"
#include "reader/indexed_map_reader.h"
#include "split/tile_plan.h"
#include "tests/cli/cli_test_support.h"
#include "tests/support/map_generator.h"

namespace gridmint::clitest {
namespace {

namespace fs = std::filesystem;

// Every record of an indexed map, as its bytes (leading text and floats).
std::multiset<std::string> RecordsOf(const fs::path& path) {
    struct Records : reader::IndexedMapVisitor {
        std::multiset<std::string> all;
        void OnRecord(int64_t, std::string_view leading, const std::vector<reader::Pair>& pairs) override {
            std::string record(leading);
            for (const reader::Pair& pair : pairs) {
                record.append(reinterpret_cast<const char*>(&pair), sizeof pair);
            }
            all.insert(record);
        }
    } records;
    const std::string bytes = ReadFile(path);
    const auto result = reader::ReadIndexedMap(
        std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), &records);
    EXPECT_TRUE(result.valid) << path << ": " << result.fault.message;
    return records.all;
}

std::vector<std::string> FilesEndingIn(const fs::path& folder, const std::string& extension) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == extension) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The number a summary line gives before `words`, summed over its lines.
int64_t CountBefore(const std::string& text, const std::string& words) {
    int64_t total = 0;
    const std::regex pattern("([0-9]+) " + words);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
        total += std::stoll((*it)[1]);
    }
    return total;
}

class Split : public ::testing::Test {
protected:
    ChildResult Gridmint(const std::vector<std::string>& arguments) {
        ChildOptions options;
        options.workingFolder = work.path();
        return RunGridmint(arguments, options);
    }

    // Each tile's .mpi against what convert writes for the tile's kept map.
    void ExpectEachTileIsItsMapConverted(const std::string& folder) {
        const auto maps = FilesEndingIn(work / folder, ".mp");
        ASSERT_FALSE(maps.empty());
        EXPECT_EQ(maps.size(), FilesEndingIn(work / folder, ".mpi").size());
        for (const std::string& map : maps) {
            SCOPED_TRACE(map);
            EXPECT_LE(fs::file_size(work / folder / map), 17'000'000u);
            const ChildResult converted =
                Gridmint({"convert", folder + "/" + map, "-o", "direct-tile.mpi", "--quiet"});
            ASSERT_EQ(converted.exitCode, 0) << converted.err;
            EXPECT_TRUE(ReadFile(work / "direct-tile.mpi") == ReadFile(work / folder / (map + "i")));
        }
    }

    ScratchFolder work;
};

TEST_F(Split, AMapTooLargeToConvertBecomesTilesThatConvertExactly) {
    WriteFile(work / "large.mp", support::GenerateRealisticMap(21, 17'500'000));
    const ChildResult refused = Gridmint({"convert", "large.mp", "--quiet"});
    EXPECT_EQ(refused.exitCode, 1);
    const ChildResult split = Gridmint({"split", "large.mp", "-d", "tiles", "--keep-maps"});
    ASSERT_EQ(split.exitCode, 0) << split.err;
    EXPECT_EQ(split.out, "");
    ExpectEachTileIsItsMapConverted("tiles");
    const std::string list = ReadFile(work / "tiles" / "tiles.txt");
    for (const std::string& map : FilesEndingIn(work / "tiles", ".mp")) {
        EXPECT_TRUE(Contains(list, map.substr(0, map.size() - 3) + "\t")) << list;
    }
    EXPECT_TRUE(Contains(split.err, "large.mp -> tiles: ")) << split.err;
    // Nothing else is left in the folder: no temporary files or folders.
    for (const auto& entry : fs::directory_iterator(work / "tiles")) {
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    }
}

TEST_F(Split, TheTilesHoldTheDirectConversionsRecordsApartFromWhatTheSummaryNames) {
    for (const uint64_t seed : {31u, 32u}) {
        SCOPED_TRACE(seed);
        const std::string map = support::GenerateRealisticMap(seed, 2'000'000);
        WriteFile(work / "map.mp", map);
        ASSERT_EQ(Gridmint({"convert", "map.mp", "-o", "direct.mpi", "--quiet"}).exitCode, 0);
        const std::string folder = "tiles" + std::to_string(seed);
        const ChildResult split = Gridmint({"split", "map.mp", "-d", folder, "--max-bytes", "300000", "-j", "2"});
        ASSERT_EQ(split.exitCode, 0) << split.err;
        std::multiset<std::string> tiles;
        const auto outputs = FilesEndingIn(work / folder, ".mpi");
        EXPECT_GT(outputs.size(), 6u);
        for (const std::string& name : outputs) {
            const auto records = RecordsOf(work / folder / name);
            tiles.insert(records.begin(), records.end());
        }
        const auto direct = RecordsOf(work / "direct.mpi");
        EXPECT_TRUE(std::includes(direct.begin(), direct.end(), tiles.begin(), tiles.end()))
            << "a tile wrote a record the direct conversion does not have";
        // The total line counts what only the tiles' extents lost.
        const std::string total = split.err.substr(split.err.find("map.mp -> "));
        const int64_t lost = CountBefore(total, "objects? (was|were) left out only because");
        EXPECT_EQ(static_cast<int64_t>(direct.size() - tiles.size()), lost) << split.err;
    }
}

TEST_F(Split, APolygonThatOnlyTheWholeMapsGridHoldsIsNamedAsLostByTheTilesExtent) {
    // Three objects too large to share a tile: the polygon's tile has no
    // point of interest or polyline, so its grid lies around 0,0.
    // (The key must stay within 200 bytes of the "[", so the long line follows it.)
    const std::string note = "Note=" + std::string(600, 'x') + "\r\n";
    const std::string polygon = "[POLYGON]\r\nType=0x4e\r\nData0=(1.55,2.55),(1.56,2.56),(1.55,2.57)\r\n" + note + "[END]\r\n";
    WriteFile(work / "map.mp", Map("[POI]\r\nData0=(1.05,2.05)\r\n" + note + "[END]\r\n" + polygon + "[POI]\r\n" +
                                   "Data0=(1.95,2.95)\r\n" + note + "[END]\r\n"));
    ASSERT_EQ(Gridmint({"convert", "map.mp", "-o", "direct.mpi", "--quiet"}).exitCode, 0);
    EXPECT_EQ(RecordsOf(work / "direct.mpi").size(), 3u);
    const ChildResult split = Gridmint({"split", "map.mp", "-d", "tiles", "--max-bytes", "1000"});
    ASSERT_EQ(split.exitCode, 0) << split.err;
    EXPECT_EQ(FilesEndingIn(work / "tiles", ".mpi").size(), 3u);
    // The polygons-only tile is named after the cell of its polygon.
    EXPECT_TRUE(fs::exists(work / "tiles" / "N01.5E002.5-N01.6E002.6.mpi"));
    // A polygon beyond its tile's grid, taken into the cut of a point with
    // no [END] that the whole map's walk reaches after it, is lost as well.
    WriteFile(work / "cut.mp", Map(Poi(1.05, 2.05) + "[POI]\r\nData0=(1.15,2.15)\r\n" + polygon + Poi(1.10, 2.10) +
                                   "[POI]\r\nData0=(1.95,2.95)\r\n" + note + note + "[END]\r\n"));
    const ChildResult cut = Gridmint({"split", "cut.mp", "-d", "cut", "--max-bytes", "1500"});
    ASSERT_EQ(cut.exitCode, 0) << cut.err;
    EXPECT_TRUE(Contains(cut.err, "(1 inside another object's cut); 1 object was left out only because the tile's "
                                  "extent is smaller than the whole map's"))
        << cut.err;
    EXPECT_TRUE(Contains(split.err, "3 objects found, 2 written, 1 left out (1 first point outside the grid); 1 object was left "
                                    "out only because the tile's extent is smaller than the whole map's"))
        << split.err;
}

// A tile's grid is stepped from its own corner: its lines lie a float away
// from the whole map's, and a first pair on a line of one grid lies in a
// cell of the other. The summary names such objects by their map lines.
TEST_F(Split, ObjectsOnACellEdgeOfOneGridOnlyAreNamedByTheirLines) {
    const auto grid = [](float south, float north, float west, float east) {
        const GridEdges edges = GridEdgesFor(south, north, west, east);
        return StepGridLines(edges.top, edges.left, edges.bottom, edges.right);
    };
    const GridLines whole = grid(1.05f, 5.05f, 2.05f, 6.05f);
    const GridLines tile = grid(1.05f, 1.95f, 2.05f, 2.95f);
    // A row line of the tile's grid, and one of the whole map's.
    ASSERT_TRUE(CellsHolding(tile, 1.59920132f, 2.55f).empty());
    ASSERT_FALSE(CellsHolding(whole, 1.59920132f, 2.55f).empty());
    ASSERT_TRUE(CellsHolding(whole, 1.59920156f, 2.65f).empty());
    ASSERT_FALSE(CellsHolding(tile, 1.59920156f, 2.65f).empty());
    const auto poi = [](const std::string& pair, bool end) {
        return "[POI]\r\nType=0x2f06\r\nData0=(" + pair + ")\r\n" + (end ? "[END]\r\n" : "");
    };
    // Lines 4, 8, 12 (on the tile's line: the whole map writes it), 16 (no
    // [END]: its cut reaches the next), 19 (on the whole map's line: only the
    // tile writes it), 23, then a tile of its own far away.
    WriteFile(work / "map.mp", Map(poi("1.05,2.05", true) + poi("1.95,2.95", true) + poi("1.59920132,2.55", true) +
                                   poi("1.15,2.45", false) + poi("1.59920156,2.65", true) + poi("1.25,2.35", true) +
                                   "[POI]\r\nData0=(5.05,6.05)\r\nNote=" + std::string(900, 'x') + "\r\n[END]\r\n"));
    ASSERT_EQ(Gridmint({"convert", "map.mp", "-o", "direct.mpi", "--quiet"}).exitCode, 0);
    const ChildResult split = Gridmint({"split", "map.mp", "-d", "tiles", "--max-bytes", "1100"});
    ASSERT_EQ(split.exitCode, 0) << split.err;
    EXPECT_EQ(FilesEndingIn(work / "tiles", ".mpi").size(), 2u);
    EXPECT_TRUE(Contains(split.err, "places the 2 objects at lines 12, 19 of map.mp otherwise than the whole map's"))
        << split.err;
    EXPECT_TRUE(Contains(split.err, "2 objects placed otherwise than by the whole map's grid")) << split.err;
    // --json names the same lines, tile by tile, and counts them.
    const ChildResult json = Gridmint({"split", "map.mp", "-d", "tiles", "--max-bytes", "1100", "--json", "-q"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const nlohmann::json summary = nlohmann::json::parse(json.out);
    EXPECT_EQ(summary["objects_placed_apart"], 2);
    std::vector<int64_t> placedApart;
    for (const nlohmann::json& tile : summary["tiles"]) {
        for (const nlohmann::json& line : tile["placed_apart_lines"]) {
            placedApart.push_back(line.get<int64_t>());
        }
    }
    EXPECT_EQ(placedApart, (std::vector<int64_t>{12, 19}));
    std::multiset<std::string> tiles;
    for (const std::string& name : FilesEndingIn(work / "tiles", ".mpi")) {
        const auto records = RecordsOf(work / "tiles" / name);
        tiles.insert(records.begin(), records.end());
    }
    EXPECT_FALSE(tiles == RecordsOf(work / "direct.mpi"));
}

TEST_F(Split, BareLineFeedsGiveTheSameTilesAsCarriageReturns) {
    const std::string map = support::GenerateRealisticMap(41, 600'000);
    std::string bare;
    std::copy_if(map.begin(), map.end(), std::back_inserter(bare), [](char c) { return c != '\r'; });
    WriteFile(work / "crlf.mp", map);
    WriteFile(work / "lf.mp", bare);
    ASSERT_EQ(Gridmint({"split", "crlf.mp", "-d", "a", "--max-bytes", "200000", "-q"}).exitCode, 0);
    const ChildResult lf = Gridmint({"split", "lf.mp", "-d", "b", "--max-bytes", "200000"});
    ASSERT_EQ(lf.exitCode, 0) << lf.err;
    EXPECT_TRUE(Contains(lf.err, "line feeds without a carriage return as CR LF")) << lf.err;
    const auto names = FilesEndingIn(work / "a", ".mpi");
    ASSERT_EQ(names, FilesEndingIn(work / "b", ".mpi"));
    for (const std::string& name : names) {
        EXPECT_TRUE(ReadFile(work / "a" / name) == ReadFile(work / "b" / name)) << name;
    }
}

TEST_F(Split, AMapThatEndsInsideAnObjectSplitsLikeAnyOther) {
    const std::string map = support::GenerateRealisticMap(51, 400'000);
    WriteFile(work / "cut.mp", map.substr(0, map.rfind("[END]") + 2));
    const ChildResult split = Gridmint({"split", "cut.mp", "-d", "tiles", "--max-bytes", "100000", "--keep-maps"});
    ASSERT_EQ(split.exitCode, 0) << split.err;
    ExpectEachTileIsItsMapConverted("tiles");
}

TEST_F(Split, AKeptTileListKeepsTheBordersAndSaysWhatItCut) {
    WriteFile(work / "map.mp", support::GenerateRealisticMap(61, 800'000));
    ASSERT_EQ(Gridmint({"split", "map.mp", "-d", "first", "--max-bytes", "200000", "-q"}).exitCode, 0);
    const auto first = FilesEndingIn(work / "first", ".mpi");
    const ChildResult again = Gridmint({"split", "map.mp", "-d", "again", "--tiles", "first/tiles.txt"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(FilesEndingIn(work / "again", ".mpi"), first);
    EXPECT_TRUE(ReadFile(work / "again" / "tiles.txt") == ReadFile(work / "first" / "tiles.txt"));
    // With less room a listed tile no longer fits: it is cut, the rest stay.
    const ChildResult smaller =
        Gridmint({"split", "map.mp", "-d", "smaller", "--tiles", "first/tiles.txt", "--max-bytes", "150000"});
    ASSERT_EQ(smaller.exitCode, 0) << smaller.err;
    EXPECT_TRUE(Contains(smaller.err, "no longer fits; it was cut into")) << smaller.err;
    EXPECT_GT(FilesEndingIn(work / "smaller", ".mpi").size(), first.size());
    // A second run into the same folder replaces the tiles whole.
    ASSERT_EQ(Gridmint({"split", "map.mp", "-d", "first", "--max-bytes", "200000", "-q"}).exitCode, 0);
    EXPECT_EQ(FilesEndingIn(work / "first", ".mpi"), first);
}

TEST_F(Split, FailuresNameTheFileAndLeaveNoTileBehind) {
    WriteFile(work / "map.mp", support::GenerateRealisticMap(71, 100'000));
    WriteFile(work / "empty.mp", Map(""));
    WriteFile(work / "long.mp", Map(Poi(1.25, 2.5) + "[POLYLINE]\r\nLabel=" + std::string(3000, 'x') +
                                    "\r\nData0=(1.5,2.5),(1.6,2.6)\r\n[END]\r\n"));
    std::string crowd;
    for (int i = 0; i < 5; ++i) {
        crowd += "[POI]\r\nData0=(1.25,2.25)\r\nNote=" + std::string(300, 'x') + "\r\n[END]\r\n";
    }
    WriteFile(work / "crowded.mp", Map(crowd));
    WriteFile(work / "a-file", "not a folder");
    WriteFile(work / "bad-list.txt", "N1 1 1\n");
    // Read twice, or without end: a pipe nobody writes to would hang the
    // split, /dev/zero fill its memory.
    ASSERT_EQ(::mkfifo((work / "pipe.mp").c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {{"split", "missing.mp", "-d", "out"}, 1, "missing.mp"},
        {{"split", "empty.mp", "-d", "out"}, 1, "the map holds no object"},
        {{"split", "long.mp", "-d", "out", "--max-bytes", "2000"}, 1, "the object at line 9 holds more than 2000"},
        {{"split", "map.mp", "-d", "a-file/out"}, 1, "cannot create folder a-file/out"},
        {{"split", "crowded.mp", "-d", "out", "--max-bytes", "1000"}, 1, "crowded.mp: the cell N01.2E002.2-N01.3E002.3 alone holds 5 objects"},
        {{"split", "map.mp", "-d", "out", "--tiles", "bad-list.txt"}, 1, "bad-list.txt: line 1"},
        {{"split", "pipe.mp", "-d", "out"}, 1, "cannot open file pipe.mp: it is not a regular file"},
        {{"split", "/dev/zero", "-d", "out"}, 1, "cannot open file /dev/zero: it is not a regular file"},
        {{"split", "map.mp", "-d", "out", "--tiles", "pipe.mp"}, 1, "cannot open file pipe.mp: it is not a regular file"},
        {{"split", "map.mp", "-d", "out", "--tiles", "/dev/zero"}, 1, "cannot open file /dev/zero: it is not a regular file"},
        {{"split", "map.mp", "-d", "out", "--tiles", "."}, 1, "cannot open file .: it is a folder"},
        {{"split", "map.mp", "-d", "out", "--max-bytes", "12"}, 2, "--max-bytes"},
        {{"split", "map.mp", "-d", "out", "-j", "0"}, 2, "--jobs"},
        {{"split", "map.mp"}, 2, "-d OUTDIR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[1] + " " + c.message);
        const ChildResult run = Gridmint(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        if (fs::exists(work / "out")) {
            EXPECT_TRUE(fs::is_empty(work / "out")) << "a failed split left files behind";
        }
    }
    // More tiles than files may be open at once (every tile's map is open
    // while the map is read the last time). Not under the sanitizers: their
    // runtime opens a pipe of its own to check memory before it reads an
    // object's type, and with no descriptor left it takes the thrown error
    // for a broken object and stops the program.
#if !defined(__SANITIZE_ADDRESS__)
    std::string spread;
    for (int i = 0; i < 800; ++i) {
        spread += Poi(1.05 + (i / 40) * 0.1, 2.05 + (i % 40) * 0.1);
    }
    WriteFile(work / "spread.mp", Map(spread));
    const std::string fewFiles = "cd '" + work.path().string() + "' && ulimit -Sn 40 && ulimit -Hn 40 && exec '" +
                                 testfiles::GridmintPath() + "' split spread.mp -d out --max-bytes 1000 2>err";
    const int status = std::system(fewFiles.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string err = ReadFile(work / "err");
    EXPECT_TRUE(Contains(err, "cannot create file spread.mp (tile ") && Contains(err, ": Too many open files")) << err;
    EXPECT_TRUE(fs::is_empty(work / "out")) << "a failed split left files behind";
    // Fewer descriptors than the children need to be given theirs: each
    // tile that cannot be converted says why, whichever process ran short.
    WriteFile(work / "map.mp", support::GenerateRealisticMap(72, 300'000));
    for (int limit = 20; limit <= 40; ++limit) {
        SCOPED_TRACE("ulimit -n " + std::to_string(limit));
        fs::remove_all(work / "out");
        const std::string shortOfFiles = "cd '" + work.path().string() + "' && ulimit -Sn " + std::to_string(limit) +
                                         " && ulimit -Hn " + std::to_string(limit) + " && exec '" +
                                         testfiles::GridmintPath() +
                                         "' split map.mp -d out --max-bytes 40000 -j 16 -q 2>err";
        const int ended = std::system(shortOfFiles.c_str());
        ASSERT_TRUE(WIFEXITED(ended));
        const std::string err = ReadFile(work / "err");
        EXPECT_FALSE(Contains(err, "exit status")) << err;
        if (WEXITSTATUS(ended) != 0) {
            EXPECT_TRUE(Contains(err, ": Too many open files")) << err;
        }
    }
#endif
}

// The tiles together write the direct conversion's records, on maps whose
// cuts join neighbours (no [END]), whose keys are old-style (Origin0=) or
// missing, and on the awkward shapes. (The adversarial maps, whose first
// pairs sit on cell edges that a tile's grid, stepped from another corner,
// draws a float apart, are beyond this promise.)
TEST_F(Split, TheTilesWriteWhatConvertWritesWhereCutsJoinObjects) {
    struct Case {
        std::string name;
        std::string map;
    };
    std::vector<Case> cases;
    for (const uint64_t seed : {6u, 7u, 8u}) {
        // Every fifth object loses its [END], every seventh its Data0= key.
        std::string map = support::GenerateRealisticMap(seed, 400'000);
        std::string edited;
        size_t from = 0;
        for (int n = 0;; ++n) {
            const size_t end = map.find("[END]\r\n", from);
            if (end == std::string::npos) {
                break;
            }
            std::string object = map.substr(from, end - from);
            if (n % 7 == 3) {
                const size_t key = object.find("Data0=");
                if (key != std::string::npos) {
                    object.replace(key, 6, "Origin0=");
                }
            }
            edited += object + (n % 5 == 2 ? "" : "[END]\r\n");
            from = end + 7;
        }
        edited += map.substr(from);
        cases.push_back({"missing ends and old keys " + std::to_string(seed), edited});
    }
    for (const auto& shape : support::AwkwardShapes()) {
        if (shape.shape != support::AwkwardShape::kMillionCells && shape.shape != support::AwkwardShape::kOneHugeCell) {
            cases.push_back({shape.name, support::GenerateAwkwardMap(shape.shape, 8, 150'000)});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(work / "map.mp", c.map);
        ASSERT_EQ(Gridmint({"convert", "map.mp", "-o", "direct.mpi", "--quiet"}).exitCode, 0);
        fs::remove_all(work / "tiles");
        const ChildResult split = Gridmint({"split", "map.mp", "-d", "tiles", "--max-bytes", "30000", "-j", "2"});
        if (split.exitCode != 0) {
            // Only a cell, a run of joined objects or an object too large for a tile may stop it.
            EXPECT_TRUE(Contains(split.err, "alone holds") || Contains(split.err, "bytes, more than a tile's map"))
                << split.err;
            continue;
        }
        std::multiset<std::string> tiles;
        for (const std::string& name : FilesEndingIn(work / "tiles", ".mpi")) {
            const auto records = RecordsOf(work / "tiles" / name);
            tiles.insert(records.begin(), records.end());
        }
        const auto direct = RecordsOf(work / "direct.mpi");
        EXPECT_TRUE(std::includes(direct.begin(), direct.end(), tiles.begin(), tiles.end()))
            << "a tile wrote a record the direct conversion does not have";
        const std::string total = split.err.substr(split.err.find("map.mp -> "));
        EXPECT_EQ(static_cast<int64_t>(direct.size() - tiles.size()),
                  CountBefore(total, "objects? (was|were) left out only because"))
            << split.err;
    }
}

// The folder holds the set its tiles.txt lists, whatever ran before, and no
// file the split did not make is written over.
TEST_F(Split, TheFolderHoldsOneSetAndNothingElseIsWrittenOver) {
    WriteFile(work / "map.mp", support::GenerateRealisticMap(91, 300'000));
    WriteFile(work / "other.mp", support::GenerateRealisticMap(92, 200'000));
    const auto listed = [&](const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& tile : split::ReadTileList(ReadFile(work / folder / "tiles.txt"), "tiles.txt")) {
            names.push_back(tile.name + ".mpi");
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    // Reruns with other sizes, and another map, leave only the last set.
    for (const auto& [map, bytes] : std::vector<std::pair<std::string, std::string>>{
             {"map.mp", "50000"}, {"map.mp", "150000"}, {"other.mp", "60000"}}) {
        const ChildResult run = Gridmint({"split", map, "-d", "out", "--max-bytes", bytes, "-q"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(FilesEndingIn(work / "out", ".mpi"), listed("out")) << map << " " << bytes;
    }
    // The map inside the folder, named by a listed tile: refused, unchanged.
    fs::create_directory(work / "W");
    fs::copy_file(work / "map.mp", work / "W" / "example.mp");
    WriteFile(work / "list.txt", "example\t-90\t-180\t90\t180\n");
    const ChildResult own = Gridmint({"split", "W/example.mp", "-d", "W", "--tiles", "list.txt", "--keep-maps"});
    EXPECT_EQ(own.exitCode, 1);
    EXPECT_TRUE(Contains(own.err, "W/example.mp: it is the map being split")) << own.err;
    EXPECT_TRUE(ReadFile(work / "W" / "example.mp") == ReadFile(work / "map.mp"));
    // A tile no split made, and a tiles.txt that is no list: refused unless --overwrite.
    const std::string tile = listed("out").front();
    fs::create_directory(work / "mine");
    fs::create_directory(work / "notes");
    WriteFile(work / "mine" / tile, "mine");
    const ChildResult mine = Gridmint({"split", "other.mp", "-d", "mine", "--max-bytes", "60000", "-q"});
    EXPECT_EQ(mine.exitCode, 1);
    EXPECT_TRUE(Contains(mine.err, "no split into mine made it")) << mine.err;
    EXPECT_EQ(ReadFile(work / "mine" / tile), "mine");
    WriteFile(work / "notes" / "tiles.txt", "my notes\n");
    EXPECT_EQ(Gridmint({"split", "other.mp", "-d", "notes", "-q"}).exitCode, 1);
    EXPECT_EQ(ReadFile(work / "notes" / "tiles.txt"), "my notes\n");
    const ChildResult forced = Gridmint({"split", "other.mp", "-d", "mine", "--max-bytes", "60000", "-q", "--overwrite"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(FilesEndingIn(work / "mine", ".mpi"), listed("mine"));
}

TEST_F(Split, ALeftoverOfAKilledRunIsClearedAndALockedFolderRefused) {
    WriteFile(work / "map.mp", support::GenerateRealisticMap(93, 100'000));
    fs::create_directories(work / "out" / ".gridmint-split-AbC123");
    WriteFile(work / "out" / ".gridmint-split-AbC123" / "N00.0E000.0-N00.1E000.1.mp", "left behind");
    const ChildResult run = Gridmint({"split", "map.mp", "-d", "out", "-q"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Contains(run.err, "removed 1 temporary folder left by a split that was stopped")) << run.err;
    EXPECT_FALSE(fs::exists(work / "out" / ".gridmint-split-AbC123"));
    // A map in a folder named like a leftover is split, and the folder kept.
    fs::create_directories(work / "out" / ".gridmint-split-Map123");
    fs::copy_file(work / "map.mp", work / "out" / ".gridmint-split-Map123" / "map.mp");
    const ChildResult inside = Gridmint({"split", "out/.gridmint-split-Map123/map.mp", "-d", "out", "-q"});
    ASSERT_EQ(inside.exitCode, 0) << inside.err;
    EXPECT_TRUE(Contains(inside.err, "kept this folder")) << inside.err;
    EXPECT_TRUE(ReadFile(work / "out" / ".gridmint-split-Map123" / "map.mp") == ReadFile(work / "map.mp"));
    fs::remove_all(work / "out" / ".gridmint-split-Map123");
    // A journal of a commit cut short is finished: the new tile moved in, the old one gone.
    const auto tiles = FilesEndingIn(work / "out", ".mpi");
    fs::create_directories(work / "out" / ".gridmint-split-XyZ789");
    fs::copy_file(work / "out" / tiles.front(), work / "out" / ".gridmint-split-XyZ789" / "Moved.mpi");
    WriteFile(work / "out" / ".gridmint-split.journal",
              "gridmint split journal\nstaging\t.gridmint-split-XyZ789\nmove\tMoved.mpi\nremove\t" + tiles.front() + "\n");
    const int lock = ::open((work / "out").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const ChildResult busy = Gridmint({"split", "map.mp", "-d", "out", "-q"});
    EXPECT_EQ(busy.exitCode, 1);
    EXPECT_TRUE(Contains(busy.err, "another split is writing into it")) << busy.err;
    ::close(lock);
    const ChildResult after = Gridmint({"split", "map.mp", "-d", "out"});
    ASSERT_EQ(after.exitCode, 0) << after.err;
    EXPECT_TRUE(Contains(after.err, "finished replacing the tiles of a split that was stopped")) << after.err;
    EXPECT_FALSE(fs::exists(work / "out" / ".gridmint-split.journal"));
    // A journal that names the map being split neither removes it nor writes over it.
    fs::copy_file(work / "map.mp", work / "out" / "Kept.mp");
    const std::vector<std::string> steps{"remove\tKept.mp\n", "move\tKept.mp\n"};
    for (const std::string& step : steps) {
        SCOPED_TRACE(step);
        fs::create_directories(work / "out" / ".gridmint-split-Old123");
        WriteFile(work / "out" / ".gridmint-split-Old123" / "Kept.mp", "a tile's map");
        WriteFile(work / "out" / ".gridmint-split.journal",
                  "gridmint split journal\nstaging\t.gridmint-split-Old123\n" + step);
        const ChildResult named = Gridmint({"split", "out/Kept.mp", "-d", "out", "-q"});
        EXPECT_TRUE(ReadFile(work / "out" / "Kept.mp") == ReadFile(work / "map.mp")) << named.err;
        EXPECT_EQ(named.exitCode, step[0] == 'r' ? 0 : 1) << named.err;
    }
    EXPECT_TRUE(fs::exists(work / "out" / ".gridmint-split.journal"));
}

TEST_F(Split, EachTileIsAMapOfItsOwnUnlessNamesAreKept) {
    WriteFile(work / "map.mp", "[IMG ID]\r\nID=12345678\r\nName=Town\r\n[END-IMG ID]\r\n" +
                                   support::GenerateRealisticMap(94, 200'000));
    ASSERT_EQ(Gridmint({"split", "map.mp", "-d", "a", "--max-bytes", "60000", "--keep-maps", "-q"}).exitCode, 0);
    ASSERT_EQ(Gridmint({"split", "map.mp", "-d", "b", "--tiles", "a/tiles.txt", "--keep-maps", "-q"}).exitCode, 0);
    ASSERT_EQ(Gridmint({"split", "map.mp", "-d", "c", "--max-bytes", "60000", "--keep-maps", "--keep-names", "-q"})
                  .exitCode, 0);
    std::set<std::string> ids;
    for (const std::string& map : FilesEndingIn(work / "a", ".mp")) {
        const std::string tile = map.substr(0, map.size() - 3);
        const std::string text = ReadFile(work / "a" / map);
        EXPECT_TRUE(Contains(text, "\r\nName=Town " + tile + "\r\n")) << map;
        const size_t id = text.find("\r\nID=");
        ASSERT_NE(id, std::string::npos);
        ids.insert(text.substr(id, 15));
        EXPECT_TRUE(ReadFile(work / "b" / map) == text) << "the kept borders keep the name and ID";
        EXPECT_TRUE(Contains(ReadFile(work / "c" / map), "\r\nID=12345678\r\nName=Town\r\n"));
    }
    EXPECT_GT(ids.size(), 1u);
    EXPECT_EQ(ids.size(), FilesEndingIn(work / "a", ".mp").size());
}

// A point beyond the grid, or other objects no cell holds, stop nothing.
TEST_F(Split, StrayObjectsAreLeftOutAndCountedAndEveryTileIsWritten) {
    WriteFile(work / "map.mp", Map(Poi(1.25, 2.25) + Poi(1.35, 2.35) + "[POI]\r\nData0=(1.5,180.5)\r\n[END]\r\n" +
                                   Poi(5.25, 7.25)));
    ASSERT_EQ(Gridmint({"convert", "map.mp", "-o", "direct.mpi", "--quiet"}).exitCode, 0);
    const ChildResult split = Gridmint({"split", "map.mp", "-d", "tiles", "--max-bytes", "1000"});
    ASSERT_EQ(split.exitCode, 0) << split.err;
    EXPECT_TRUE(Contains(split.err, "1 object lies in no cell of the whole map's grid")) << split.err;
    EXPECT_TRUE(Contains(split.err, "4 objects found, 3 written, 1 left out (1 first point outside the grid)"))
        << split.err;
    const ChildResult json = Gridmint({"split", "map.mp", "-d", "tiles", "--max-bytes", "1000", "--json", "-q"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const nlohmann::json summary = nlohmann::json::parse(json.out);
    EXPECT_EQ(summary["objects_in_no_cell"], 1);
    EXPECT_EQ(summary["objects_found"], 4);
    EXPECT_EQ(summary["left_out"], 1);
    std::multiset<std::string> tiles;
    for (const std::string& name : FilesEndingIn(work / "tiles", ".mpi")) {
        const auto records = RecordsOf(work / "tiles" / name);
        tiles.insert(records.begin(), records.end());
    }
    EXPECT_TRUE(tiles == RecordsOf(work / "direct.mpi"));
}

TEST_F(Split, NamesAndListsAreRefusedOrKeptAsTheyMustBe) {
    WriteFile(work / "map.mp", Map(Poi(1.25, 2.25) + Poi(3.25, 4.25) + Poi(5.25, 6.25)));
    ASSERT_EQ(::mkfifo((work / "fifo").c_str(), 0600), 0);
    const std::string longName(240, 'L');
    WriteFile(work / "long.txt", longName + "\t0\t0\t2\t3\n");
    WriteFile(work / "too-long.txt", std::string(252, 'L') + "\t0\t0\t2\t3\n");
    // The new tile around 3.25,4.25 rounds to N03.2E004.2-N03.3E004.3, the name of a listed tile
    // that holds objects; the -2 that would follow is listed too.
    WriteFile(work / "clash.txt", "N03.2E004.2-N03.3E004.3\t0\t0\t2\t3\nN03.2E004.2-N03.3E004.3-2\t5\t6\t6\t7\n");
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {{"split", "fifo", "-d", "out"}, 1, "fifo: it is not a regular file"},
        {{"split", "map.mp", "-d", "out", "--tiles", "fifo"}, 1, "fifo: it is not a regular file"},
        {{"split", "map.mp", "-d", "out", "--tiles", "control.txt"}, 1, "names a tile \"T\\x1B[31mRED\""},
        {{"split", "map.mp", "-d", "long", "--tiles", "long.txt"}, 0, longName + ".mpi"},
        {{"split", "map.mp", "-d", "out", "--tiles", "too-long.txt"}, 1, "too-long.txt: line 1 names a tile"},
        {{"split", "map.mp", "-d", "clash", "--tiles", "clash.txt"}, 0, "N03.2E004.2-N03.3E004.3-3.mpi"},
        // Escaped once, in every line of the summary.
        {{"split", "map.mp", "-d", "esc\x1b"}, 0, "esc\\x1B/N01.2E002.2"},
    };
    WriteFile(work / "control.txt", "T\x1b[31mRED\t0\t0\t2\t3\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[1] + " " + c.message);
        const ChildResult run = Gridmint(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        EXPECT_FALSE(Contains(run.err, "\x1b"));
        EXPECT_FALSE(Contains(run.err, "\\\\x1B")) << run.err;
        EXPECT_FALSE(fs::exists(work / "out" / "tiles.txt"));
    }
    // A list with a long name reads back as it was written.
    const ChildResult again = Gridmint({"split", "map.mp", "-d", "long", "--tiles", "long/tiles.txt", "-q"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(fs::exists(work / "long" / (longName + ".mpi")));
}

// A failure names the map, the tile and OUTDIR, never the temporary folder;
// the totals count the objects of a tile that failed.
TEST_F(Split, FailuresNameWhatTheUserSeesAndTheTotalsCountEveryObject) {
    // Three points far apart: a grid of thousands of cells, an indexed map
    // much larger than its map.
    WriteFile(work / "spread.mp", Map(Poi(1.25, 2.25) + Poi(1.25, 9.25) + Poi(9.25, 2.25)));
    ChildOptions limited;
    limited.workingFolder = work.path();
    limited.fileSizeLimit = 10'000;
    const ChildResult tile = RunGridmint({"split", "spread.mp", "-d", "out"}, limited);
    EXPECT_EQ(tile.exitCode, 1);
    EXPECT_TRUE(Contains(tile.err, "out/N01.2E002.2-N09.3E009.3.mpi")) << tile.err;
    EXPECT_TRUE(Contains(tile.err, "0 tiles (1 failed), 0 bytes in")) << tile.err;
    EXPECT_TRUE(Contains(tile.err, "3 objects found, 0 written, 0 left out; 3 objects in failed tiles")) << tile.err;
    EXPECT_FALSE(Contains(tile.err, ".gridmint-split-")) << tile.err;
    limited.fileSizeLimit = 120;
    const ChildResult map = RunGridmint({"split", "spread.mp", "-d", "out"}, limited);
    EXPECT_EQ(map.exitCode, 1);
    EXPECT_TRUE(Contains(map.err, "spread.mp (tile N01.2E002.2-N09.3E009.3)")) << map.err;
    EXPECT_FALSE(Contains(map.err, ".gridmint-split-")) << map.err;
    EXPECT_FALSE(fs::exists(work / "out" / "tiles.txt"));
}

// A file of /proc, empty when its process has gone meanwhile.
std::string ProcessFile(const fs::path& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return text;
    }
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return text;
}

// Without --keep-maps no tile's map is a file: each conversion reads its map
// from memory, given as its standard input; with it, from the kept file.
TEST_F(Split, TheTilesMapsReachTheirConversionsInMemoryUnlessKept) {
    WriteFile(work / "map.mp", support::GenerateRealisticMap(97, 3'000'000));
    // What the standard input of each conversion is, looked up while it runs.
    const auto inputsOfConversions = [&](const std::vector<std::string>& extra) {
        std::vector<std::string> arguments = {"split", (work / "map.mp").string(), "-d", (work / "out").string(),
                                              "--max-bytes", "250000", "-j", "1", "-q"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        fs::remove_all(work / "out");
        const pid_t split = testfiles::StartGridmint(arguments);
        std::set<std::string> inputs;
        for (;;) {
            const std::string line = ProcessFile("/proc/" + std::to_string(split) + "/stat");
            if (line.empty() || line.substr(line.rfind(')') + 2, 1) == "Z") {
                break;
            }
            std::error_code error;
            for (const auto& entry : fs::directory_iterator("/proc", error)) {
                const std::string text = ProcessFile(entry.path() / "stat");
                const size_t close = text.rfind(')');
                if (close == std::string::npos) {
                    continue;
                }
                std::istringstream fields(text.substr(close + 2));
                std::string state;
                pid_t parent = 0;
                fields >> state >> parent;
                // Only a child that became a conversion: between its fork
                // and its exec it is still the split.
                const std::string words = ProcessFile(entry.path() / "cmdline");
                if (parent == split && words.starts_with(std::string("gridmint\0convert", 16))) {
                    const fs::path input = fs::read_symlink(entry.path() / "fd" / "0", error);
                    if (!error) {
                        inputs.insert(input.string());
                    }
                }
            }
        }
        EXPECT_EQ(testfiles::WaitForChild(split).exitCode, 0);
        return inputs;
    };
    const std::set<std::string> inMemory = inputsOfConversions({});
    ASSERT_FALSE(inMemory.empty()) << "no conversion was seen";
    for (const std::string& input : inMemory) {
        EXPECT_TRUE(input.starts_with("/memfd:")) << input;
    }
    const std::set<std::string> kept = inputsOfConversions({"--keep-maps"});
    ASSERT_FALSE(kept.empty()) << "no conversion was seen";
    for (const std::string& input : kept) {
        EXPECT_TRUE(input.ends_with(".mp")) << input;
    }
}

// Started with its standard streams closed (from a daemon, or `<&- >&-`),
// the split holds its own files on the low descriptors, a tile's map among
// them; every conversion still reads its own tile's map.
TEST_F(Split, StandardStreamsClosedAtTheStartGiveTheSameTiles) {
    WriteFile(work / "map.mp", support::GenerateRealisticMap(98, 400'000));
    const ChildResult open = Gridmint({"split", "map.mp", "-d", "open", "--max-bytes", "60000", "-j", "2", "-q"});
    ASSERT_EQ(open.exitCode, 0) << open.err;
    const std::string command = "cd '" + work.path().string() + "' && exec '" + testfiles::GridmintPath() +
                                "' split map.mp -d closed --max-bytes 60000 -j 2 <&- >&- 2>&- 3>&- 4>&- 5>&- "
                                "6>&- 7>&- 8>&- 9>&-";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::vector<std::string> tiles = FilesEndingIn(work / "open", ".mpi");
    ASSERT_GT(tiles.size(), 2u);
    EXPECT_EQ(FilesEndingIn(work / "closed", ".mpi"), tiles);
    for (const std::string& tile : tiles) {
        EXPECT_TRUE(ReadFile(work / "open" / tile) == ReadFile(work / "closed" / tile)) << tile;
    }
}

TEST_F(Split, ASignalTheCallerIgnoresStaysIgnored) {
    WriteFile(work / "map.mp", support::GenerateRealisticMap(95, 3'000'000));
    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGHUP, &ignore, &before);
    const pid_t child = testfiles::StartGridmint(
        {"split", (work / "map.mp").string(), "-d", (work / "out").string(), "--max-bytes", "250000", "-j", "1", "-q"});
    ::sigaction(SIGHUP, &before, nullptr);
    ::usleep(100'000);
    ::kill(child, SIGHUP);
    const ChildResult result = testfiles::WaitForChild(child);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

// A child that someone stopped (SIGSTOP) holds a SIGTERM pending until it is
// continued: a split told to stop must still end it, not wait for it.
TEST_F(Split, AStoppedChildDoesNotHoldUpAStoppedSplit) {
    WriteFile(work / "map.mp", support::GenerateRealisticMap(97, 3'000'000));
    const pid_t split = testfiles::StartGridmint(
        {"split", (work / "map.mp").string(), "-d", (work / "out").string(), "--max-bytes", "250000", "-j", "1", "-q"});
    const std::string proc = "/proc/" + std::to_string(split);
    // Its first child once that runs the program: until its exec it shares
    // the split's memory, and the split waits for it.
    pid_t child = 0;
    while (child == 0) {
        int status = 0;
        ASSERT_EQ(::waitpid(split, &status, WNOHANG), 0) << "the split ended before it started a child";
        std::istringstream(ReadFile(proc + "/task/" + std::to_string(split) + "/children")) >> child;
        if (child != 0 && !ReadFile("/proc/" + std::to_string(child) + "/cmdline").starts_with(std::string("gridmint\0", 9))) {
            child = 0;
        }
        if (child == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ::kill(child, SIGSTOP);
    ::kill(split, SIGTERM);
    int status = 0;
    pid_t ended = 0;
    for (int waited = 0; waited < 600 && ended == 0; ++waited) {
        ended = ::waitpid(split, &status, WNOHANG);
        if (ended == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::kill(split, SIGKILL);
        ::waitpid(split, &status, 0);
        FAIL() << "the split waited for its stopped child";
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_NE(::kill(child, 0), 0) << "the stopped child outlived the split";
    EXPECT_TRUE(!fs::exists(work / "out") || fs::is_empty(work / "out"));
}

// Stopped by a signal at any moment of a run that replaces an earlier set,
// the folder holds the earlier set or the new one, whole; killed outright,
// it does after the next run has cleared what the killed one left.
TEST_F(Split, ARunStoppedAtAnyMomentLeavesTheEarlierSetOrTheNewOne) {
    WriteFile(work / "map.mp", support::GenerateRealisticMap(96, 1'500'000));
    const auto contents = [&](const fs::path& folder) {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(folder)) {
            files[entry.path().filename().string()] = entry.is_directory() ? "(a folder)" : ReadFile(entry.path());
        }
        return files;
    };
    const std::vector<std::string> oldRun = {"split", "map.mp", "-d", "old", "--max-bytes", "400000", "-q"};
    const std::vector<std::string> newRun = {"split", (work / "map.mp").string(), "-d", (work / "out").string(),
                                             "--max-bytes", "150000", "-q", "-j", "2"};
    ASSERT_EQ(Gridmint(oldRun).exitCode, 0);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(RunGridmint(newRun).exitCode, 0);
    const auto whole = std::chrono::steady_clock::now() - started;
    const auto earlier = contents(work / "old");
    const auto later = contents(work / "out");
    ASSERT_NE(earlier, later);
    int stopped = 0;
    for (int i = 0; i < 8; ++i) {
        const int signal = i % 2 == 0 ? SIGTERM : SIGKILL;
        SCOPED_TRACE("signal " + std::to_string(signal) + " at " + std::to_string(i) + "/8 of a run");
        fs::remove_all(work / "out");
        fs::copy(work / "old", work / "out");
        const pid_t child = testfiles::StartGridmint(newRun);
        std::this_thread::sleep_for(whole * (i / 2 + 0.5) / 4);
        ::kill(child, signal);
        const ChildResult result = testfiles::WaitForChild(child);
        stopped += result.signal != 0 ? 1 : 0;
        if (signal == SIGTERM) {
            const auto now = contents(work / "out");
            EXPECT_TRUE(now == earlier || now == later) << "a mixture of two sets";
            continue;
        }
        // Its children end with it (they are told to when their parent dies).
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto now = contents(work / "out");
        const bool leftovers = std::any_of(now.begin(), now.end(), [](const auto& f) { return f.first[0] == '.'; });
        EXPECT_TRUE(leftovers || now == earlier || now == later) << "a mixture with nothing to finish it";
        const ChildResult next = RunGridmint(newRun);
        ASSERT_EQ(next.exitCode, 0) << next.err;
        EXPECT_EQ(leftovers, Contains(next.err, "stopped")) << next.err;
        EXPECT_TRUE(contents(work / "out") == later);
    }
    EXPECT_GT(stopped, 0) << "every run ended before its signal";
}

// Stopped while it writes the tiles' maps, or while it converts them, a split
// ends by the signal and leaves only whole tiles: no temporary folder, no
// half-written file, no tile list.
TEST_F(Split, AnInterruptedSplitLeavesOnlyWholeTiles) {
    WriteFile(work / "map.mp", support::GenerateRealisticMap(81, 3'000'000));
    struct Moment {
        const char* what;
        std::string awaited; // the first file whose creation is awaited: its name starts so
        int signal;
    };
    const Moment moments[] = {{"writing the tile maps", ".gridmint-split-", SIGTERM},
                              {"converting the tiles", "N", SIGINT}};
    int interrupted = 0;
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.what);
        const fs::path out = work / "out";
        fs::remove_all(out);
        fs::create_directory(out);
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, out.c_str(), IN_CREATE | IN_MOVED_TO), 0);
        const pid_t child = testfiles::StartGridmint(
            {"split", (work / "map.mp").string(), "-d", out.string(), "--max-bytes", "250000", "-j", "1"});
        bool seen = false;
        while (!seen) {
            // A split that fails before the awaited file never creates it.
            pollfd ready{watch, POLLIN, 0};
            ASSERT_EQ(::poll(&ready, 1, 60'000), 1) << "the awaited file did not appear";
            alignas(inotify_event) char events[4096];
            const ssize_t length = ::read(watch, events, sizeof events);
            ASSERT_GT(length, 0);
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                seen = seen || (event->len > 0 && std::string(event->name).starts_with(moment.awaited));
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        ::close(watch);
        ::kill(child, moment.signal);
        const ChildResult result = testfiles::WaitForChild(child);
        if (result.exitCode == 0) {
            continue; // it was done before the signal came: nothing to check
        }
        EXPECT_EQ(result.signal, moment.signal) << result.err;
        ++interrupted;
        // The folder was empty: it is still, or holds the whole new set.
        const bool committed = fs::exists(out / "tiles.txt");
        for (const auto& entry : fs::directory_iterator(out)) {
            const std::string name = entry.path().filename().string();
            EXPECT_NE(name[0], '.') << "left behind: " << name;
            EXPECT_TRUE(committed) << "a tile without its list: " << name;
            if (entry.path().extension() == ".mpi") {
                EXPECT_TRUE(RecordsOf(entry.path()).size() > 0) << name;
            }
        }
    }
    EXPECT_GT(interrupted, 0) << "every split ended before its signal: the map is too small to catch one";
}

} // namespace
} // namespace gridmint::clitest
