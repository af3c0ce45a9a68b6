// SPDX-License-Identifier: MIT
// The stream must read a map exactly as the loader does, whatever the read
// blocks cut: the pieces put together are the loaded text, and the survey's
// bounds, grid and placed objects are the conversion's own.
#include <cstring>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "tests/support/engine_internals.h"
#include "split/map_splitter.h"
#include "split/map_stream.h"
#include "tests/support/map_generator.h"
#include "tests/support/scratch_files.h"

namespace gridmint::split {
namespace {

using support::AwkwardShapes;
using support::GenerateAdversarialMap;
using support::GenerateAwkwardMap;
using support::GenerateRealisticMap;

// Holds the streaming reader and the splitter to what the engine makes of the same bytes. The two
// comparison tests load each map of one shared list into the engine's workspace, write the same
// bytes to a scratch file and read that back in blocks of several sizes. The other tests take
// generated or hand-written maps through a file changed between survey and writing, the memory
// held during a run, and pieces over the limit. Engine values such as gridTop and recordCount are
// shared state, so the order of load, scan and build matters.
struct NamedMap {
    std::string name;
    std::string bytes;
};

// Comparing bit patterns is stricter than comparing floats: 0.0 and -0.0 count as different, and a
// NaN equals itself when its bits agree.
uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Every carriage return goes, not just those before a line feed, so this suits only text whose
// lines end in "\r\n"; lines ended by "\r" alone would run together.
std::string BareLineFeeds(std::string text) {
    std::string out;
    for (char c : text) {
        if (c != '\r') {
            out += c;
        }
    }
    return out;
}

std::vector<NamedMap> Maps() {
    std::vector<NamedMap> maps = {
        {"realistic", GenerateRealisticMap(7, 60'000)},
        {"realistic with bare line feeds", BareLineFeeds(GenerateRealisticMap(8, 40'000))},
        {"adversarial", GenerateAdversarialMap(9, 40'000)},
        {"objects from the first byte", "[POI]\r\nData0=(1.25,2.5)\r\n[END]\r\n[POI]\nData0=(1.5,2.5)\n[END]"},
        {"no object", "[IMG ID]\r\nName=Empty\r\n[END-IMG ID]\r\n"},
        {"empty", ""},
        {"ends inside an object", GenerateRealisticMap(10, 30'000).substr(0, 21'111)},
        {"carriage returns only", "[IMG ID]\rName=Old\r[END-IMG ID]\r[POI]\rData0=(1.25,2.5)\r[END]\r"},
    };
    // A shape added to AwkwardShapes joins both tests that loop over this list without a change
    // here.
    for (const auto& shape : AwkwardShapes()) {
        maps.push_back({shape.name, GenerateAwkwardMap(shape.shape, 11, 30'000)});
    }
    return maps;
}

class MapStreamTest : public ::testing::Test {
protected:
    // The workspace outlives a single test, so it is reset on both sides: no map comes in from an
    // earlier test and none is left for the next.
    void SetUp() override { ResetWorkspace(); }
    void TearDown() override { ResetWorkspace(); }

    // The path is the same on each call, so a test has one map on disk at a time, and a reader
    // must be done with the earlier map before the next call.
    std::string Write(const std::string& bytes) {
        const auto path = folder_ / "map.mp";
        testfiles::WriteFile(path, bytes);
        return path.string();
    }

    testfiles::ScratchFolder folder_;
};

TEST_F(MapStreamTest, PiecesPutTogetherAreTheLoadedTextWhateverTheReadBlocks) {
    for (const NamedMap& map : Maps()) {
        LoadMapBytes(map.bytes.data(), static_cast<int64_t>(map.bytes.size()), "map");
        const std::vector<unsigned char> loaded = CopyOfLoadedMap();
        const std::string path = Write(map.bytes);
        // Blocks of one byte put a cut between any two neighbours, so every "[PO" and every "\r\n"
        // is split across reads.
        for (const int64_t block : {int64_t{1}, int64_t{7}, int64_t{4096}, MapStream::kReadBlock}) {
            SCOPED_TRACE(map.name + ", blocks of " + std::to_string(block));
            MapStream stream(path, 1'000'000, block);
            std::string joined;
            int64_t objects = 0;
            stream.Run([&](const StreamWindow& window) {
                for (const Piece& piece : window.pieces) {
                    const ByteView text = window.Of(piece);
                    // Starts count bytes of the loaded text, not of the window. After pieces of 20
                    // and 30 bytes the next must start at 50, which rules out both gaps and
                    // overlaps.
                    EXPECT_EQ(piece.start, static_cast<int64_t>(joined.size()));
                    // Three bytes cover both "[POI]" and "[POLYLINE]". The byte before the piece
                    // is taken from the joined text, since it may have come with an earlier
                    // window.
                    const bool opensObject = text.length >= 3 && std::memcmp(text.bytes, "[PO", 3) == 0 &&
                                             (piece.start == 0 || joined.back() == '\n' || joined.back() == '\r');
                    EXPECT_EQ(piece.header, !opensObject);
                    // The header may arrive in several pieces, but all of them come before the
                    // first object.
                    EXPECT_TRUE(!piece.header || objects == 0) << "a header after an object";
                    objects += piece.header ? 0 : 1;
                    joined.append(reinterpret_cast<const char*>(text.bytes), static_cast<size_t>(text.length));
                }
                return window.to;
            });
            // The sizes must agree before the bytes are compared, as memcmp reads loaded.size()
            // bytes from both sides. An empty vector may give a null pointer, which memcmp must
            // not get even for a length of zero.
            ASSERT_EQ(joined.size(), loaded.size());
            EXPECT_TRUE(loaded.empty() || std::memcmp(joined.data(), loaded.data(), loaded.size()) == 0);
            EXPECT_EQ(stream.mapBytes(), static_cast<int64_t>(loaded.size()));
            EXPECT_EQ(stream.fileBytes(), static_cast<int64_t>(map.bytes.size()));
        }
    }
}

TEST_F(MapStreamTest, SurveyFindsTheConversionsBoundsGridAndPlacedObjects) {
    for (const NamedMap& map : Maps()) {
        LoadMapBytes(map.bytes.data(), static_cast<int64_t>(map.bytes.size()), "map");
        ScanNameAndBounds();
        const MapBounds expected = WorkspaceBounds();
        const std::string path = Write(map.bytes);
        for (const int64_t block : {int64_t{3}, int64_t{1000}, MapStream::kReadBlock}) {
            SCOPED_TRACE(map.name + ", blocks of " + std::to_string(block));
            MapSplitter splitter(path, 1'000'000, [](int, int64_t) {}, folder_.path().string(), block);
            const MapSurvey& survey = splitter.Survey();
            const MapBounds& b = survey.bounds;
            EXPECT_EQ(Bits(b.minLatitude), Bits(expected.minLatitude));
            EXPECT_EQ(Bits(b.maxLatitude), Bits(expected.maxLatitude));
            EXPECT_EQ(Bits(b.minLongitude), Bits(expected.minLongitude));
            EXPECT_EQ(Bits(b.maxLongitude), Bits(expected.maxLongitude));
            EXPECT_EQ(b.latitudeSet, expected.latitudeSet);
            EXPECT_EQ(b.longitudeSet, expected.longitudeSet);
            EXPECT_EQ(survey.gridTop, gridTop);
            EXPECT_EQ(survey.gridLeft, gridLeft);
            EXPECT_EQ(survey.gridBottom, gridBottom);
            EXPECT_EQ(survey.gridRight, gridRight);
            // The byte sum starts with the header and the object sum with nothing. With 10 objects
            // of which 3 are stray, the loads must add up to 7; an object counted twice or lost
            // upsets the total.
            int64_t objects = 0;
            int64_t bytes = survey.headerBytes;
            for (const auto& [cell, load] : survey.loads.cells) {
                objects += load.objects;
                bytes += load.mapBytes;
            }
            EXPECT_EQ(objects + survey.stray, survey.objects) << "every object lands in one cell's load or none";
            EXPECT_EQ(bytes + survey.strayBytes, splitter.stream().mapBytes())
                << "every byte lands in the header, a load or with the stray objects";
        }
    }
    // On a map from the field every object the survey places is written by
    // the conversion into the cell the survey found, and no other.
    const std::string realistic = GenerateRealisticMap(12, 200'000);
    LoadMapBytes(realistic.data(), static_cast<int64_t>(realistic.size()), "map");
    ScanNameAndBounds();
    // Counts written objects under the key row * columns + column, which must be the key the
    // survey's loads use: with 30 columns, row 2 and column 5 give 65. Widening the row first
    // keeps the product out of 32-bit arithmetic.
    struct Cells : BuildListener {
        std::map<int64_t, int64_t> written;
        int64_t columns = 0;
        void OnObject(const ObjectOutcome& outcome) override {
            if (outcome.written) {
                ++written[int64_t{outcome.row} * columns + outcome.column];
            }
        }
    } cells;
    // Must be set before the build: with zero columns, cells of different rows would fall on the
    // same key.
    cells.columns = CurrentGridLines().columns();
    {
        BuildSubscription subscription(cells);
        BuildIndexedMap();
    }
    MapSplitter splitter(Write(realistic), 1'000'000, [](int, int64_t) {}, folder_.path().string());
    const MapSurvey& survey = splitter.Survey();
    EXPECT_EQ(survey.placed, recordCount);
    std::map<int64_t, int64_t> placed;
    for (const auto& [cell, load] : survey.loads.cells) {
        placed[cell] = load.objects;
    }
    // Map equality compares keys as well as counts, so a cell known to one side alone fails the
    // test too.
    EXPECT_EQ(placed, cells.written);
}

// A map edited between the two readings is refused, even when the edit
// keeps its length and its time stamps are set back.
TEST_F(MapStreamTest, AMapChangedBetweenTheReadingsIsRefused) {
    const std::string map = GenerateRealisticMap(13, 100'000);
    struct Edit {
        const char* what;
        std::function<void(std::string&)> apply;
    };
    const Edit edits[] = {
        {"a digit of a pair", [](std::string& text) { text[text.rfind("Data0=(") + 9] ^= 1; }},
        // Neither length nor sum changes: only a checksum that weighs each
        // byte by its place sees it.
        {"two bytes of a piece swapped",
         [](std::string& text) {
             size_t at = text.rfind("Data0=(") + 7;
             // Swapping two equal bytes would leave the map unchanged and nothing to refuse, so
             // the search goes on to the first unequal neighbours: "44.1" becomes "4.41".
             while (text[at] == text[at + 1]) {
                 ++at;
             }
             std::swap(text[at], text[at + 1]);
         }},
        {"a byte of the header", [](std::string& text) { text[text.find("Name=") + 5] ^= 0x20; }},
        {"a longer map", [](std::string& text) { text += "[POI]\r\nData0=(47.1,8.1)\r\n[END]\r\n"; }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        // Writing the unedited map again undoes the edit of the round before.
        const std::string path = Write(map);
        MapSplitter splitter(path, 1'000'000, [](int, int64_t) {}, folder_.path().string());
        // Not const, because PlanTiles notes in each cell's load the tile it went to.
        // WriteTileMaps is not handed the survey, so the notes must be made in the splitter's own.
        MapSurvey& survey = splitter.Survey();
        TileLimits limits;
        limits.maxMapBytes = 1'000'000;
        limits.headerBytes = survey.headerBytes;
        const TilePlan plan = PlanTiles(survey.loads, survey.grid, limits, nullptr);
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        std::string edited = map;
        edit.apply(edited);
        {
            // Opening for reading and writing does not truncate, so the same file is overwritten
            // in place. The block closes the stream before the times are set back; a later flush
            // would stamp the file anew.
            std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out);
            out.write(edited.data(), static_cast<std::streamsize>(edited.size()));
        }
        // utimensat takes the access time first, then the modification time.
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        std::vector<TileMapFile> outputs;
        for (size_t t = 0; t < plan.tiles.size(); ++t) {
            // The edit's name keeps the outputs of the rounds apart, which matters as the files
            // are opened without O_TRUNC. There is one output for each tile, in the plan's order.
            const std::string name = (folder_.path() / (std::string(edit.what) + std::to_string(t))).string();
            outputs.push_back({::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666), name});
            ASSERT_GE(outputs.back().fd, 0);
        }
        EXPECT_THROW(splitter.WriteTileMaps(plan, outputs), EMapChangedError);
        for (const TileMapFile& output : outputs) {
            ::close(output.fd);
        }
    }
}

// A small map is held in room for itself, not for the blocks a large one is
// read in: the readings of a split of many small maps, or under a limit on
// its memory, would otherwise ask for many times what the map needs. (The
// address checker keeps its own heap, which the C library cannot see.)
#if !defined(__SANITIZE_ADDRESS__)
TEST_F(MapStreamTest, ASmallMapIsHeldInRoomForItself) {
    const std::string map = GenerateRealisticMap(14, 100'000);
    MapStream stream(Write(map), 1'000'000);
    const auto heldNow = [] {
        // Large blocks are mapped on their own and counted in hblkhd, not in uordblks, so both are
        // needed to see big buffers.
        const struct mallinfo2 now = ::mallinfo2();
        return static_cast<int64_t>(now.uordblks + now.hblkhd);
    };
    // Taken once the map string and the stream exist, so the difference shows what the run itself
    // adds.
    const int64_t before = heldNow();
    int64_t most = 0;
    stream.Run([&](const StreamWindow& window) {
        most = std::max(most, heldNow() - before);
        return window.to;
    });
    // For a map of 100,000 bytes the bound is 800,000.
    EXPECT_LT(most, 8 * static_cast<int64_t>(map.size()));
}
#endif

TEST_F(MapStreamTest, APieceLongerThanAllowedIsRefusedWithItsLine) {
    const std::string map = "[IMG ID]\r\nName=Long\r\n[END-IMG ID]\r\n[POI]\r\nData0=(1.25,2.5)\r\n[END]\r\n[POLYLINE]\r\n" +
                            std::string(5000, 'x') + "\r\n[END]\r\n[POI]\r\nData0=(1.5,2.5)\r\n[END]\r\n";
    MapStream stream(Write(map), 4000, 512);
    try {
        stream.Run([](const StreamWindow& window) { return window.to; });
        FAIL() << "no error";
    } catch (const EPieceTooLongError& error) {
        EXPECT_NE(std::string(error.what()).find("the object at line 7 holds more than 4000 bytes"), std::string::npos)
            << error.what();
    }
    // The limit holds for the header as well, here a single line of 5,000 bytes before the first
    // object.
    MapStream header(Write(std::string(5000, ';') + "\r\n[POI]\r\nData0=(1.25,2.5)\r\n[END]\r\n"), 4000, 512);
    EXPECT_THROW(header.Run([](const StreamWindow& window) { return window.to; }), EPieceTooLongError);
}

} // namespace
} // namespace gridmint::split
