// SPDX-License-Identifier: MIT
// The command line as a user meets it: exit codes, messages that name the
// file, and no output file left behind by a failure.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program through a shell, as a user would, and checks the exit code, the messages
// and the exact set of files left behind. The build passes in the paths of the program, the
// fixtures and the example map. Each test has its own temporary folder with a working folder
// inside it; the captured streams lie outside the working folder, so a listing of it shows just
// what the test and the program put there. Tests copy fixtures in, run a command line, then
// compare contents and names.
const fs::path kProgram = GRIDMINT_EXE;
const fs::path kFixtures = GRIDMINT_FIXTURES_DIR;
const fs::path kExampleMap = GRIDMINT_EXAMPLE_MAP;

using gridmint::testfiles::ReadFile;
using gridmint::testfiles::WriteFile;

// Inside single quotes a shell takes everything literally except the quote itself, which has to be
// closed, escaped and opened again: a'b becomes 'a'\''b'.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// The code is -1 when the command did not exit normally, a value that no exit code can equal.
struct RunResult {
    int code = -1;
    std::string out;
    std::string err;
};

class CliTest : public ::testing::Test {
protected:
    fs::path work; // the program's working folder; holds only the test's files
    // The temporary folder itself: holds `work` and, beside it, the files "out" and "err" of the
    // latest run.
    fs::path logs;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "gridmint-cli-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the string's own writable buffer. `logs`
        // is set only after it succeeds.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        logs = pattern;
        work = logs / "work";
        fs::create_directory(work);
    }
    // Runs even when SetUp failed; `logs` is then still empty, and nothing is removed.
    void TearDown() override { fs::remove_all(logs); }

    // Runs the program in `work` with `arguments` (already quoted for a shell).
    RunResult Gridmint(const std::string& arguments) {
        // The redirections name full paths, so the cd does not affect them, and each run
        // overwrites the streams of the one before.
        const std::string command =
            "cd " + Quote(work.string()) + " && " + Quote(kProgram.string()) + " " + arguments +
            " >" + Quote((logs / "out").string()) + " 2>" + Quote((logs / "err").string());
        // system gives a wait status, not an exit code, so it has to be unpacked before it is
        // compared.
        const int status = std::system(command.c_str());
        RunResult run;
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadFile(logs / "out");
        run.err = ReadFile(logs / "err");
        return run;
    }

    void CopyFixture(const std::string& name, const std::string& as) {
        fs::copy_file(kFixtures / name, work / as, fs::copy_options::overwrite_existing);
    }

    // Goes into subfolders and lists the folders too, by their path from `work`: an output in
    // "out" gives both "out" and "out/OTHER.mpi".
    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(work)) {
            names.insert(fs::relative(entry.path(), work).string());
        }
        return names;
    }
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(CliTest, HelpAndVersionExitZero) {
    RunResult run = Gridmint("--help");
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(Contains(run.out, "Usage: gridmint")) << run.out;
    EXPECT_TRUE(Contains(run.out, "convert")) << run.out;

    run = Gridmint("convert --help");
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(Contains(run.out, "Usage: gridmint convert")) << run.out;

    run = Gridmint("--version");
    EXPECT_EQ(run.code, 0);
    // rfind from position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(run.out.rfind("gridmint ", 0), 0u) << run.out;
}

TEST_F(CliTest, BadUsageExitsTwoWithAMessage) {
    // The map is really there, so the cases that name it fail for their arguments and not for a
    // missing file.
    CopyFixture("worked_example.mp", "MAP.mp");
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"convert", "no map file given"},
        {"convert --frobnicate MAP.mp", "unknown option '--frobnicate'"},
        {"convert MAP.mp OTHER.mp", "more than one map file"},
        {"convert MAP.mp -o", "needs a file name"},
        {"frobnicate MAP.mp", "Unknown command or option 'frobnicate'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const RunResult run = Gridmint(c.arguments);
        // Bad usage has a code of its own, 2, apart from the 1 of a conversion that fails.
        EXPECT_EQ(run.code, 2);
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        EXPECT_EQ(Files(), std::set<std::string>{"MAP.mp"});
    }
}

TEST_F(CliTest, ConvertWritesBesideTheMapAndSummarises) {
    CopyFixture("worked_example.mp", "MAP.mp");
    const RunResult run = Gridmint("convert MAP.mp");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(ReadFile(work / "MAP.mpi"), ReadFile(kFixtures / "worked_example.mpi"));
    // The summary goes to standard error; standard output stays empty.
    EXPECT_EQ(run.out, "");
    // Map name, cells, records and bytes written.
    for (const char* part : {"Test", "2 cells", "1 record", "109 bytes"}) {
        EXPECT_TRUE(Contains(run.err, part)) << part << " not in: " << run.err;
    }
}

TEST_F(CliTest, OutputOptionAndQuiet) {
    CopyFixture("worked_example.mp", "MAP.mp");
    fs::create_directory(work / "out");
    const RunResult run = Gridmint("convert MAP.mp -o out/OTHER.mpi --quiet");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFile(work / "out/OTHER.mpi"), ReadFile(kFixtures / "worked_example.mpi"));
    // The exact set also shows that -o replaces the default place: no MAP.mpi appears beside the
    // map.
    EXPECT_EQ(Files(), (std::set<std::string>{"MAP.mp", "out", "out/OTHER.mpi"}));
}

TEST_F(CliTest, EveryFixtureConvertsToItsExpectedFile) {
    // Takes whatever maps the folder holds, so a new fixture is covered once its .mp and .mpi are
    // both there.
    for (const auto& entry : fs::directory_iterator(kFixtures)) {
        if (entry.path().extension() != ".mp") {
            continue;
        }
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        CopyFixture(name + ".mp", name + ".mp");
        const RunResult run =
            Gridmint("convert --quiet " + Quote(name + ".mp") + " -o " + Quote(name + ".out"));
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(ReadFile(work / (name + ".out")) == ReadFile(kFixtures / (name + ".mpi")));
    }
}

TEST_F(CliTest, TheBundledExampleConvertsWhole) {
    // The example lies outside `work`; without -o the output would land beside it, in the folder
    // it is kept in.
    const RunResult run = Gridmint("convert " + Quote(kExampleMap.string()) + " -o example.mpi");
    EXPECT_EQ(run.code, 0) << run.err;
    // Every one of its 350 objects lies in the grid and reaches the file.
    EXPECT_TRUE(Contains(run.err, "350 records")) << run.err;
    EXPECT_TRUE(Contains(run.err, "Seewil and surroundings")) << run.err;
}

TEST_F(CliTest, AMissingMapFailsNamingItAndWritesNothing) {
    const RunResult run = Gridmint("convert nothere.mp");
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(Contains(run.err, "Cannot open file nothere.mp")) << run.err;
    EXPECT_TRUE(Files().empty());
}

TEST_F(CliTest, AnOutputInAMissingFolderFailsAndLeavesNothing) {
    CopyFixture("worked_example.mp", "MAP.mp");
    const RunResult run = Gridmint("convert MAP.mp -o nofolder/OUT.mpi");
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(Contains(run.err, "Cannot create file nofolder/OUT.mpi")) << run.err;
    // The missing folder is not created on the way, as the listing would show it.
    EXPECT_EQ(Files(), std::set<std::string>{"MAP.mp"});
}

TEST_F(CliTest, AFailedConversionLeavesAnExistingOutputAsItWas) {
    // Stands in the output's place before each case; its text must come through unchanged.
    const std::string kept = "an earlier file\n";
    // Points on opposite sides of the globe: millions of cells, far more than
    // the indexed map can hold.
    WriteFile(work / "GLOBE.mp",
              "Name=Globe\r\n[POI]\r\nType=0x2f06\r\nData0=(60.0,-170.0)\r\n[END]\r\n"
              "[POI]\r\nType=0x2f06\r\nData0=(-60.0,170.0)\r\n[END]\r\n");
    // One byte over the 17,000,000 a map may have.
    std::ofstream(work / "BIG.mp").close();
    // Growing an empty file gives the size without writing 17 MB from the test; resize_file needs
    // the file to exist, so it is created first.
    fs::resize_file(work / "BIG.mp", 17'000'001);
    // Three different failures: a map that cannot be opened, one whose grid is too large for the
    // output, and one over the size limit.
    const struct {
        const char* map;
        const char* message;
    } cases[] = {
        {"missing.mp", "Cannot open file missing.mp"},
        {"GLOBE.mp", "Cannot create file OUT.mpi"},
        {"BIG.mp", "BIG.mp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        // Written anew for each case, so damage done by one case cannot carry over into the next.
        WriteFile(work / "OUT.mpi", kept);
        const RunResult run = Gridmint(std::string("convert ") + c.map + " -o OUT.mpi");
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        EXPECT_EQ(ReadFile(work / "OUT.mpi"), kept);
        // No temporary file may stay beside the kept output. All the maps made above are listed in
        // every case, whichever one is converted.
        EXPECT_EQ(Files(), (std::set<std::string>{"BIG.mp", "GLOBE.mp", "OUT.mpi"}));
    }
}

TEST_F(CliTest, TheMapItselfIsNeverTheOutput) {
    CopyFixture("worked_example.mp", "MAP.mp");
    const std::string map = ReadFile(work / "MAP.mp");
    // Two spellings of one file: comparing the names as text would catch only the first.
    for (const char* output : {"MAP.mp", "./MAP.mp"}) {
        SCOPED_TRACE(output);
        const RunResult run = Gridmint(std::string("convert MAP.mp -o ") + output);
        EXPECT_NE(run.code, 0);
        EXPECT_TRUE(Contains(run.err, output)) << run.err;
        // Checked against the bytes read before the run, since a refusal that came after opening
        // the output could already have emptied the map.
        EXPECT_EQ(ReadFile(work / "MAP.mp"), map);
        EXPECT_EQ(Files(), std::set<std::string>{"MAP.mp"});
    }
}

} // namespace
