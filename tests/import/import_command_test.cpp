// SPDX-License-Identifier: MIT
// gridmint import as a user runs it: a small hand-written extract with one of
// each case, the shared real extracts (their objects counted again here with
// libosmium), and the inputs that must fail with one line and no map.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <regex>
#include <thread>

#include <osmium/handler.hpp>
#include <osmium/io/pbf_input.hpp>
#include <osmium/visitor.hpp>

#include "tests/support/child_process.h"
#include "tests/support/scratch_files.h"
#include "tests/trust/verify_helper.h"

namespace gridmint::import {
namespace {

using testfiles::ChildResult;
using testfiles::ReadFile;
using testfiles::RunGridmint;
using testfiles::ScratchFolder;
using testfiles::WriteFile;

// The base name small is part of what is expected below: the header must say Name=small and the
// comment after it small.osm, so a renamed fixture needs those strings changed too.
const std::string kSmall = std::string(IMPORT_FIXTURES_DIR) + "/small.osm";
// These extracts may be absent on a machine. Tests that depend on them skip, and the bad input
// test merely drops its cut PBF case.
const std::filesystem::path kSharedOsm = GRIDMINT_SHARED_OSM_DIR;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa". The strings counted in these tests cannot overlap themselves.
size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(ImportCommand, EveryObjectOfASmallExtractIsWrittenOrLeftOutWithItsReason) {
    ScratchFolder folder;
    const std::string map = folder / "small.mp";
    const ChildResult result = RunGridmint({"import", kSmall, "-o", map, "--report"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The whole output is compared, so the order of the lines is expected as well: relation 202
    // comes before the nodes and ways, relation 201 after them. Untagged nodes get no line here;
    // they show up only in the count on the error stream.
    EXPECT_EQ(result.out,
              "relation 202: not in the style\n"
              "node 41: not in the style\n"
              "way 101: a node missing from the extract\n"
              "way 102: untagged\n"
              "way 103: untagged\n"
              "way 104: an area that does not close\n"
              "way 106: not in the style\n"
              "way 107: untagged\n"
              "relation 201: a relation with members missing from the extract\n");
    // The numbers add up with the report. Of 18 nodes 15 are untagged, which leaves two points of
    // interest and node 41. Six of the 8 ways are left out, which leaves the polyline and the
    // closed way. Two of the 3 relations are left out, which leaves the multipolygon.
    EXPECT_TRUE(Contains(result.err, "read 18 nodes, 8 ways, 3 relations (15 untagged nodes, the points of ways)"))
        << result.err;
    EXPECT_TRUE(Contains(result.err, "written 2 points of interest, 1 polyline, 2 polygons (from 1 closed way and 1 multipolygon)"))
        << result.err;
    // The nine are the nine report lines grouped by reason: ways 102, 103 and 107 are untagged,
    // relation 202, node 41 and way 106 are not in the style, and the other three reasons occur
    // once. A new object in the fixture changes the report, these sums and often the read counts
    // together.
    EXPECT_TRUE(Contains(result.err, "left out 9 objects: 3 untagged, 3 not in the style, 1 a node missing from the "
                                     "extract, 1 an area that does not close, 1 a relation with members missing"))
        << result.err;
    // Both replaced characters are in the first label checked below, which has one '?' before \xF3
    // and one at its end.
    EXPECT_TRUE(Contains(result.err, "labels: 2 characters that code page 1252 lacks written as '?'")) << result.err;

    const std::string text = ReadFile(map);
    // Extract and map share the base name here, so this check does not tell which of the two the
    // title is taken from.
    EXPECT_TRUE(text.starts_with("[IMG ID]\r\nName=small\r\nCodePage=1252\r\n")) << text.substr(0, 200);
    EXPECT_TRUE(Contains(text, "[END-IMG ID]\r\n; Written by gridmint import from small.osm\r\n"));
    // The label is in code page 1252, one byte for each letter: \xE9 is é and \xF3 is ó. The
    // literal is split after \xF3 because the d that follows is a hex digit and would be read as
    // part of the escape. The longitude shows that seven decimals survive and that a tiny value is
    // written without an exponent.
    EXPECT_TRUE(Contains(text, "[POI]\r\nType=0x2a0e\r\nLabel=Caf\xE9 (Zentrum) ?\xF3" "d?\r\nData0=(47.1234567,-0.0000001)\r\n[END]\r\n"));
    EXPECT_TRUE(Contains(text, "[POI]\r\nType=0x6616\r\nLabel= (Hoch), (Spitz)\r\nData0=(47.1045,9.5045)\r\n[END]"));
    EXPECT_TRUE(Contains(text, "[POLYLINE]\r\nType=0x03\r\nLabel=Landstrasse\r\nData0=(47.1,9.5),(47.101,9.501),(47.102,9.5005)\r\n"));
    // The lake and its island: two rings of one polygon.
    EXPECT_TRUE(std::regex_search(text, std::regex("\\[POLYGON\\]\r\nType=0x3c\r\nLabel=Seeli\r\nData0=(\\([0-9.,]+\\),?){4}\r\n"
                                                   "Data0=(\\([0-9.,]+\\),?){4}\r\n\\[END\\]")))
        << text;
    // Each "\r\n" holds one "\n", so equal counts mean that no line ends with a bare line feed.
    EXPECT_EQ(Count(text, "\n"), Count(text, "\r\n"));

    // Nothing the import wrote is left out of the indexed map.
    const std::string indexed = folder / "small.mpi";
    const ChildResult converted = RunGridmint({"convert", map, "-o", indexed});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    // Five is the sum of the import's own summary: 2 points of interest, 1 polyline and 2
    // polygons.
    EXPECT_TRUE(Contains(converted.err, "5 objects found, all written")) << converted.err;
    ExpectValidIndexedMap(indexed);
}

TEST(ImportCommand, NameLabelTagAndUtf8) {
    ScratchFolder folder;
    const std::string map = folder / "small.mp";
    const ChildResult result = RunGridmint(
        {"import", kSmall, "-o", map, "--name", "Dörfli", "--label-tag", "name:en", "--codepage", "65001", "-q"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // With -q a successful run prints nothing at all on the error stream, not even the summary.
    EXPECT_EQ(result.err, "");
    const std::string text = ReadFile(map);
    // The name is compared byte for byte with this source file's own text, so the file has to stay
    // in UTF-8 for the check to hold.
    EXPECT_TRUE(Contains(text, "Name=Dörfli\r\nCodePage=65001\r\n"));
    EXPECT_TRUE(Contains(text, "Label=Centre Cafe\r\n"));          // name:en
    EXPECT_TRUE(Contains(text, "Label=Landstrasse\r\n"));          // name, where name:en is missing
}

// All cases share one folder, which is listed after each run, so a file left by one case fails the
// later ones as well. The inputs must therefore not end in .mp or start with .gridmint.
TEST(ImportCommand, BadInputsFailWithOneLineAndNoMap) {
    ScratchFolder folder;
    const std::string notOsm = folder / "notes.osm.pbf";
    WriteFile(notOsm, "These are my holiday notes, not a map.\n");
    const std::string badXml = folder / "notes.osm";
    // Well-formed XML with a foreign root element: it gets past an XML parser and has to be
    // refused for what it contains.
    WriteFile(badXml, "<html><body>not OSM</body></html>\n");
    const std::string style = folder / "style.toml";
    // The unknown key stands on the fourth line of this text, which is the line number the message
    // must give.
    WriteFile(style, "[[poi]]\ntags = { amenity = \"cafe\" }\ntype = 0x2a0e\nicon = \"cup\"\n");
    // A way before its nodes: their locations would never be found.
    const std::string unsorted = folder / "unsorted.osm";
    // Node 1 is the first node after the way, so it is the one the message names.
    WriteFile(unsorted, "<osm version=\"0.6\">\n<way id=\"1\"><nd ref=\"1\"/><nd ref=\"2\"/><tag k=\"highway\" v=\"primary\"/></way>\n"
                        "<node id=\"1\" lat=\"47\" lon=\"9\"/><node id=\"2\" lat=\"47.1\" lon=\"9\"/>\n</osm>\n");
    // Read twice, a pipe would wait for a second writer for ever.
    const std::string pipe = folder / "pipe.osm";
    // Without the pipe its case would only test a missing file, so the test stops here if it
    // cannot be made.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string directory = folder / "folder.osm.pbf";
    std::filesystem::create_directory(directory);
    // Each message is only the start of what is expected. Those that end in ": " leave the reason
    // open, because it comes from the reading of the file, while those that end in a line break
    // fix the whole line.
    std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"import", notOsm, "-o", folder / "out.mp"}, "gridmint: cannot read OSM file " + notOsm + ": "},
        {{"import", badXml, "-o", folder / "out.mp"}, "gridmint: cannot read OSM file " + badXml + ": "},
        {{"import", folder / "missing.osm.pbf", "-o", folder / "out.mp"}, "gridmint: cannot read OSM file " + (folder / "missing.osm.pbf").string() + ": "},
        {{"import", unsorted, "-o", folder / "out.mp"},
         "gridmint: cannot read OSM file " + unsorted + ": node 1 comes after the ways; an extract holds its nodes first"},
        {{"import", pipe, "-o", folder / "out.mp"},
         "gridmint: cannot read OSM file " + pipe + ": it is not a regular file (the extract is read twice)\n"},
        {{"import", directory, "-o", folder / "out.mp"}, "gridmint: cannot read OSM file " + directory + ": it is a folder\n"},
        {{"import", kSmall, "-o", folder / "out.mp", "--style", style},
         "gridmint: cannot read style " + style + ": line 4: unknown key 'icon' in a [[poi]] rule"},
        {{"import", kSmall, "-o", folder / "out.mp", "--codepage", "4242"},
         "gridmint: " + kSmall + ": unknown code page 4242 (iconv has no CP4242); nothing was written"},
    };
    if (std::filesystem::exists(kSharedOsm / "monaco.osm.pbf")) {
        // A PBF cut in the middle of a block.
        const std::string whole = ReadFile(kSharedOsm / "monaco.osm.pbf");
        const std::string cut = folder / "cut.osm.pbf";
        WriteFile(cut, whole.substr(0, whole.size() / 2));
        cases.push_back({{"import", cut, "-o", folder / "out.mp"}, "gridmint: cannot read OSM file " + cut + ": "});
    }
    for (const auto& [arguments, message] : cases) {
        const ChildResult result = RunGridmint(arguments);
        // Exit code 1 means that the command line was understood but the work failed; wrong usage
        // gives 2, as UsageErrors checks.
        EXPECT_EQ(result.exitCode, 1) << arguments[1] << result.err;
        EXPECT_TRUE(result.err.starts_with(message)) << result.err;
        // One line break in all: the message must end its line, and no second line may follow,
        // such as a summary.
        EXPECT_EQ(Count(result.err, "\n"), 1u) << result.err;
        // Neither a finished map nor a temporary file or folder with the .gridmint prefix may
        // remain after a failure.
        for (const std::string& name : folder.Names()) {
            EXPECT_FALSE(name.ends_with(".mp") || name.starts_with(".gridmint")) << name;
        }
    }
}

// What an editor saves before upload (negative ids) imports like the rest; a
// location off the globe is left out with its own reason, never taken for a
// missing node.
TEST(ImportCommand, NegativeIdsAndLocationsOffTheGlobe) {
    ScratchFolder folder;
    const std::string extract = folder / "edited.osm";
    // Node 1 lies off the globe at latitude 91, while node 3 lies exactly on both limits and must
    // be kept. Way 4 uses node 1, which is present but unusable, so its reason must be the
    // location. Relation -3 names way -77, which the extract does not hold.
    WriteFile(extract, R"(<osm version="0.6">
<node id="-9" lat="47.2" lon="9.1"/><node id="-8" lat="47.2" lon="9.2"/>
<node id="1" lat="91" lon="0"><tag k="amenity" v="cafe"/></node>
<node id="2" lat="47" lon="9"/>
<node id="3" lat="-90" lon="-180"><tag k="amenity" v="cafe"/></node>
<way id="-5"><nd ref="-9"/><nd ref="-8"/><tag k="highway" v="primary"/></way>
<way id="4"><nd ref="1"/><nd ref="2"/><tag k="highway" v="primary"/></way>
<relation id="-3"><member type="way" ref="-77" role="outer"/><tag k="type" v="multipolygon"/><tag k="natural" v="water"/></relation>
</osm>
)");
    const std::string map = folder / "edited.mp";
    const ChildResult result = RunGridmint({"import", extract, "-o", map, "--report"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "node 1: a location beyond latitude 90 or longitude 180\n"
              "way 4: a location beyond latitude 90 or longitude 180\n"
              "relation -3: a relation with members missing from the extract\n");
    // The way has no name, so no Label line may come between the type and the coordinates.
    EXPECT_TRUE(Contains(ReadFile(map), "[POLYLINE]\r\nType=0x03\r\nData0=(47.2,9.1),(47.2,9.2)\r\n")) << ReadFile(map);
    // Whole degrees keep one decimal, so -90 is written as -90.0.
    EXPECT_TRUE(Contains(ReadFile(map), "Data0=(-90.0,-180.0)\r\n"));
}

// Each command line is refused with exit code 2. The second has a code page that is not a number;
// a number that iconv does not know, such as 4242, is a failure with exit code 1 instead. The last
// combines --max-bytes with -o, where the tile tests use it with -d.
TEST(ImportCommand, UsageErrors) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"import", kSmall},
             {"import", kSmall, "-o", "x.mp", "--codepage", "latin1"},
             {"import", kSmall, "-o", "x.mp", "--index", "fast"},
             {"import", kSmall, "-o", "x.mp", "--max-bytes", "20000"},
         }) {
        const ChildResult result = RunGridmint(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments.back() << result.err;
    }
}

// The map never replaces what the command reads, nor the split's tile list.
TEST(ImportCommand, TheMapNeverReplacesAnInput) {
    ScratchFolder folder;
    const std::string extract = folder / "small.osm";
    // The import is told to write over its own extract, so it works on a copy; otherwise a failure
    // of this test would destroy the fixture for the others.
    WriteFile(extract, ReadFile(kSmall));
    const std::string style = folder / "style.toml";
    WriteFile(style, "[[poi]]\ntags = { amenity = \"cafe\" }\ntype = 0x2a0e\n");
    const std::string tiles = folder / "tiles";
    // The last path reaches tiles/tiles.txt by way of "..", so comparing the two names as text
    // would not notice that they are the same file. The message must still show the path as it was
    // given.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"import", extract, "-o", extract}, extract + ": it is the extract being read"},
        {{"import", extract, "-o", style, "--style", style}, style + ": it is the style being read"},
        {{"import", extract, "-d", tiles, "-o", tiles + "/../tiles/tiles.txt"},
         tiles + "/../tiles/tiles.txt: the split writes its tile list there"},
    };
    for (const auto& [arguments, message] : cases) {
        const ChildResult result = RunGridmint(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err, "gridmint: cannot create file " + message + "\n");
    }
    EXPECT_EQ(ReadFile(extract), ReadFile(kSmall));
    EXPECT_TRUE(Contains(ReadFile(style), "[[poi]]"));
    // The test never creates this folder, and is_empty throws when the path does not exist. The
    // refused command must therefore have made the folder and left nothing in it.
    EXPECT_TRUE(std::filesystem::is_empty(tiles));
}

// SIGKILL leaves the work folder with the map behind; the next import into
// the same folder removes it, but never the folder of an import that still
// runs (it holds the folder's lock).
TEST(ImportCommand, AFolderLeftByAKilledImportGoesWithTheNext) {
    ScratchFolder folder;
    const std::filesystem::path tiles = folder / "tiles";
    const std::filesystem::path left = tiles / ".gridmint-import-KILLED";
    const std::filesystem::path running = tiles / ".gridmint-import-RUNNING";
    std::filesystem::create_directories(left);
    std::filesystem::create_directories(running);
    // A file inside makes sure that the whole folder is removed with its contents, since removing
    // an empty directory would not be enough.
    WriteFile(left / "small.mp", "[IMG ID]\r\n");
    // The lock belongs to this open descriptor and lasts until it is closed, so the close has to
    // come after the import has ended. O_CLOEXEC keeps the descriptor out of the child.
    const int lock = ::open(running.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // This also catches a failed open, since flock on -1 fails. Without the lock the folder would
    // look abandoned.
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const ChildResult result = RunGridmint({"import", kSmall, "-d", tiles, "-q"});
    ::close(lock);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(running));
}

// What the test counts again with libosmium: the ways of one tag and every
// object read.
struct Recount : osmium::handler::Handler {
    int64_t nodes = 0, ways = 0, relations = 0, primary = 0;
    void node(const osmium::Node&) { ++nodes; }
    void way(const osmium::Way& way) {
        ++ways;
        const char* highway = way.tags()["highway"];
        // A way without the tag gives a null pointer, which strcmp must not be given, so the null
        // test comes first. The result adds 0 or 1.
        primary += highway != nullptr && std::strcmp(highway, "primary") == 0;
    }
    void relation(const osmium::Relation&) { ++relations; }
};

// The parameter is the base name of an extract, from which the names of the map and the indexed
// map are built too.
class SharedExtract : public ::testing::TestWithParam<std::string> {};

TEST_P(SharedExtract, ImportsWithTheStylesCountsAndConvertsWithNothingLeftOut) {
    const std::filesystem::path extract = kSharedOsm / (GetParam() + ".osm.pbf");
    if (!std::filesystem::exists(extract)) {
        GTEST_SKIP() << "no shared extract " << extract;
    }
    Recount recount;
    osmium::io::Reader reader(extract.string());
    osmium::apply(reader, recount);
    // Closing here lets an error from the reader's threads surface as an exception; the destructor
    // would swallow it and leave the counts short.
    reader.close();

    ScratchFolder folder;
    const std::string map = folder / (GetParam() + ".mp");
    const ChildResult imported = RunGridmint({"import", extract, "-o", map});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_TRUE(Contains(imported.err, "read " + std::to_string(recount.nodes) + " nodes, " +
                                           std::to_string(recount.ways) + " ways, " +
                                           std::to_string(recount.relations) + " relations"))
        << imported.err;
    const std::string text = ReadFile(map);
    // Every way tagged highway=primary is one polyline of the primary type,
    // and nothing else is.
    EXPECT_GT(recount.primary, 0);
    // The check above that there is at least one primary way keeps this from passing as 0 equals
    // 0. The line end in the searched text stops a longer type number that begins with 0x03 from
    // being counted.
    EXPECT_EQ(static_cast<int64_t>(Count(text, "[POLYLINE]\r\nType=0x03\r\n")), recount.primary);
    EXPECT_EQ(Count(text, "\n"), Count(text, "\r\n"));

    const std::string indexed = folder / (GetParam() + ".mpi");
    const ChildResult converted = RunGridmint({"convert", map, "-o", indexed, "--report"});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    // The header is the only section the conversion may report as not being an object; any other
    // line would mean that the import wrote something convert does not take.
    EXPECT_EQ(converted.out, map + ": other section [IMG ID]: 1\n");
    EXPECT_TRUE(Contains(converted.err, " objects found, all written")) << converted.err;
    ExpectValidIndexedMap(indexed);
}

INSTANTIATE_TEST_SUITE_P(Osm, SharedExtract, ::testing::Values("monaco", "liechtenstein"));

TEST(ImportCommand, IntoTilesInOneGo) {
    const std::filesystem::path extract = kSharedOsm / "liechtenstein.osm.pbf";
    if (!std::filesystem::exists(extract)) {
        GTEST_SKIP() << "no shared extract " << extract;
    }
    ScratchFolder folder;
    const std::string tiles = folder / "tiles";
    // The size limit has to be small enough to force a split, since more than one tile is expected
    // at the end.
    const ChildResult result = RunGridmint({"import", extract, "-d", tiles, "--max-bytes", "2000000", "-j", "2"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The summary names the extract, never the work file it became.
    const std::string lastLine = result.err.substr(result.err.rfind('\n', result.err.size() - 2) + 1);
    // The search for the last line starts two characters from the end to step over the final line
    // break: in "a\nb\n" it finds the break at index 1 and yields "b\n". With a single line
    // nothing is found, and npos + 1 wraps to 0, which takes the whole text.
    EXPECT_TRUE(lastLine.starts_with(extract.string() + " -> " + tiles + ": ")) << lastLine;
    // The $ ties the match to the end of the output, so nothing may follow the summary, and "0
    // left out" requires every object to have reached a tile.
    EXPECT_TRUE(std::regex_search(result.err, std::regex(" -> " + tiles + ": [0-9]+ tiles, .*objects found, "
                                                         "([0-9]+) written, 0 left out\n$")))
        << result.err;
    EXPECT_FALSE(Contains(result.err, ".gridmint-")) << result.err;
    int mpi = 0;
    for (const auto& entry : std::filesystem::directory_iterator(tiles)) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(name.starts_with(".gridmint")) << name; // the imported map went with its work folder
        if (name.ends_with(".mpi")) {
            ExpectValidIndexedMap(entry.path().string());
            ++mpi;
        }
    }
    EXPECT_GT(mpi, 1);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(tiles) / "tiles.txt"));
}

// Stopped while it reads the extract, or while the split works on the map, an
// import into tiles ends by the signal and leaves neither its work folder with
// the whole map nor the split's, only whole tiles. Under nohup a hangup
// changes nothing.
TEST(ImportCommand, AnInterruptedImportLeavesOnlyWholeTiles) {
    const std::filesystem::path extract = kSharedOsm / "liechtenstein.osm.pbf";
    if (!std::filesystem::exists(extract)) {
        GTEST_SKIP() << "no shared extract " << extract;
    }
    const struct {
        const char* awaited; // the work folder whose creation is awaited
        int signal;
        bool ignoredByParent;
    } moments[] = {{".gridmint-import-", SIGINT, false},
                   {".gridmint-split-", SIGTERM, false},
                   {".gridmint-split-", SIGHUP, true}};
    int interrupted = 0;
    // Each round uses a fresh folder, starts an import, waits for the named work folder to appear,
    // sends the signal and then judges how the child ended and what it left.
    for (const auto& [awaited, signal, ignoredByParent] : moments) {
        SCOPED_TRACE(awaited + std::string(" ") + strsignal(signal));
        ScratchFolder folder;
        const std::filesystem::path tiles = folder / "tiles";
        // The child inherits an ignored signal, as under nohup.
        struct sigaction ignore {}, previous {};
        // The default action is set explicitly in the other rounds, because the test itself may
        // run with the signal ignored and the child would inherit that. An ignored signal stays
        // ignored across exec, whereas a handler would not survive it.
        ignore.sa_handler = ignoredByParent ? SIG_IGN : SIG_DFL;
        ::sigaction(signal, &ignore, &previous);
        // The child has to start between the two sigaction calls: after the first to inherit the
        // setting, and before the second gives the test its own back.
        const pid_t child = testfiles::StartGridmint(
            {"import", extract.string(), "-d", tiles.string(), "--max-bytes", "2000000", "-j", "1"});
        ::sigaction(signal, &previous, nullptr);
        auto appeared = [&] {
            std::error_code error;
            // The import may not have made the folder yet. With an error code the iterator then
            // comes back as the end instead of throwing, and the loop simply polls again.
            for (const auto& entry : std::filesystem::directory_iterator(tiles, error)) {
                if (entry.path().filename().string().starts_with(awaited)) {
                    return true;
                }
            }
            return false;
        };
        // The limit keeps the test from hanging when the folder never appears or came and went
        // between two looks. The signal is sent all the same.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!appeared() && std::chrono::steady_clock::now() < giveUp) {
            // The pause is short because a work folder exists only while its stage runs, and the
            // signal should arrive early in it.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ::kill(child, signal);
        // The child is collected only here, so if it ended earlier its process id is still
        // reserved and the signal cannot reach another process.
        const ChildResult result = testfiles::WaitForChild(child);
        if (ignoredByParent) {
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_TRUE(std::filesystem::exists(tiles / "tiles.txt"));
            continue;
        }
        if (result.exitCode == 0) {
            continue; // it was done before the signal came
        }
        // The child must have died by the signal itself, not caught it and returned an exit code,
        // so that a calling shell sees the interruption.
        EXPECT_EQ(result.signal, signal) << result.err;
        ++interrupted;
        for (const auto& entry : std::filesystem::directory_iterator(tiles)) {
            const std::string name = entry.path().filename().string();
            // Only tiles may remain, so tiles.txt counts as left behind too: an interrupted run
            // must not have a tile list.
            EXPECT_TRUE(name.ends_with(".mpi")) << "left behind: " << name;
        }
    }
    // A fast machine may finish a round before its signal, which is allowed, but at least one of
    // the SIGINT and SIGTERM rounds must really be interrupted, or the checks above would have
    // proved nothing. The SIGHUP round never counts.
    EXPECT_GT(interrupted, 0) << "every import ended before its signal";
}

} // namespace
} // namespace gridmint::import
