// SPDX-License-Identifier: MIT
// gridmint split: every tile is the file convert writes for the tile's map,
// the tiles together hold the direct conversion's records apart from what the
// summary names, borders are kept from one run to the next, and failures
// leave nothing half written.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "reader/indexed_map_reader.h"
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
    EXPECT_TRUE(Contains(split.err, "3 objects found, 2 written, 1 left out (1 first point outside the grid); 1 object was left "
                                    "out only because the tile's extent is smaller than the whole map's"))
        << split.err;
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
        for (const auto& entry : fs::directory_iterator(out)) {
            const std::string name = entry.path().filename().string();
            EXPECT_NE(name[0], '.') << "left behind: " << name;
            EXPECT_NE(name, "tiles.txt");
            if (entry.path().extension() == ".mpi") {
                EXPECT_TRUE(RecordsOf(entry.path()).size() > 0) << name;
            }
        }
    }
    EXPECT_GT(interrupted, 0) << "every split ended before its signal: the map is too small to catch one";
}

} // namespace
} // namespace gridmint::clitest
