// SPDX-License-Identifier: MIT
// The command line in scripts and pipes: '-' for the standard streams,
// outputs that are not files, a reader that goes away, --json, -d folders
// made on demand, and the messages that name the next step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/cli_test_support.h"

namespace gridmint::clitest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs gridmint the way scripts do, through bash with pipes and redirections, or directly as a
// child where no shell is needed. Bash writes the script into the scratch folder, runs it there
// and reads back both streams and the exit status. The fixture converts the example map for each
// test and keeps the bytes, so other routes to the same map can be compared with them. JsonLines
// splits --json output into objects, one per line.
struct ShellResult {
    int status = -1; // bash's exit status
    std::string out;
    std::string err;
};

// Runs `script` with bash in `folder`, $G being the program under test.
ShellResult Bash(const ScratchFolder& folder, const std::string& script) {
    // Scripts use $G without quotes, so the path of the program must hold no spaces.
    WriteFile(folder / "script.sh", "G='" + testfiles::GridmintPath() + "'\n" + script + "\n");
    // The script and its two output files lie in the same folder as the test's own files, so a
    // test must not use those names for anything else.
    const std::string command = "cd '" + folder.path().string() + "' && bash script.sh >stdout.txt 2>stderr.txt";
    const int raw = std::system(command.c_str());
    ShellResult result;
    // std::system returns a wait status, which has to be unpacked. A shell that was ended by a
    // signal gives -1, which no expected status matches.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadFile(folder / "stdout.txt");
    result.err = ReadFile(folder / "stderr.txt");
    return result;
}

// Every line of `text` as a JSON object.
std::vector<json> JsonLines(const std::string& text) {
    std::vector<json> objects;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Parsing throws on a line that is not JSON, a blank one included, and that fails the
        // test. Empty text gives an empty list, so callers check the size before they index.
        objects.push_back(json::parse(line));
        EXPECT_TRUE(objects.back().is_object()) << line;
    }
    return objects;
}

class Scripts : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(folder / "map.mp", ReadFile(GRIDMINT_EXAMPLE_MAP));
        // A fatal failure in SetUp keeps the test body from running, so no test compares against a
        // missing reference.
        ASSERT_EQ(RunGridmint({"convert", folder / "map.mp", "-o", folder / "direct.mpi", "-q"}).exitCode, 0);
        direct = ReadFile(folder / "direct.mpi");
    }

    ScratchFolder folder;
    std::string direct; // the map converted the ordinary way
};

TEST_F(Scripts, DashReadsStandardInputAndWritesStandardOutput) {
    // Each step exits with its own number, so the status tells which one failed. A pipeline
    // reports only its last command, so a failure of convert in step 4 shows in the comparison of
    // piped.mpi instead.
    const ShellResult run = Bash(folder,
                                 "$G convert - -o in.mpi <map.mp || exit 1\n"
                                 "$G convert /dev/stdin -o devstdin.mpi <map.mp || exit 2\n"
                                 "$G convert map.mp -o - -q >out.mpi || exit 3\n"
                                 "cat map.mp | $G convert - -o - -q | cat >piped.mpi || exit 4\n"
                                 "$G verify - <out.mpi || exit 5\n"
                                 "$G dump - <out.mpi | head -n 1");
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* name : {"in.mpi", "devstdin.mpi", "out.mpi", "piped.mpi"}) {
        EXPECT_EQ(ReadFile(folder / name), direct) << name;
    }
    EXPECT_TRUE(Contains(run.err, "standard input -> in.mpi: map \"Seewil and surroundings\"")) << run.err;
    EXPECT_EQ(run.out, "standard input: map \"Seewil and surroundings\", 20 cells, 350 records, 1547 pairs\n"
                       "map \"Seewil and surroundings\"\n");
    // The dash must not be taken for a file name.
    EXPECT_FALSE(fs::exists(folder / "-"));
}

TEST_F(Scripts, AnOutputThatIsNotAFileIsWrittenStraight) {
    // /dev/null: a dry run that reads and converts, and succeeds.
    const ChildResult dryRun = RunGridmint({"convert", folder / "map.mp", "-o", "/dev/null"});
    EXPECT_EQ(dryRun.exitCode, 0) << dryRun.err;
    EXPECT_TRUE(Contains(dryRun.err, " -> /dev/null: map ")) << dryRun.err;
    // A named pipe gets the bytes as they are.
    const ShellResult fifo = Bash(folder, "mkfifo pipe && { cat pipe >from-pipe.mpi & } && $G convert map.mp -o pipe -q && wait");
    // The reader is started in the background first, because opening a named pipe for writing
    // blocks until someone reads. The final wait lets cat finish its file before it is compared.
    EXPECT_EQ(fifo.status, 0) << fifo.err;
    EXPECT_EQ(ReadFile(folder / "from-pipe.mpi"), direct);
    // Writing straight to the target must leave no temporary file behind.
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".gridmint-")) << entry.path();
    }
}

TEST_F(Scripts, AReaderThatGoesAwayEndsTheCommandQuietlyAsCat) {
    // Three dumps are far more than a pipe holds, so the reader leaves early.
    const ShellResult run = Bash(folder,
                                 "$G dump direct.mpi direct.mpi direct.mpi | head -n 1\n"
                                 "echo \"dump ${PIPESTATUS[0]}\"\n"
                                 "cat direct.mpi direct.mpi direct.mpi direct.mpi | head -c 1 >/dev/null\n"
                                 "echo \"cat ${PIPESTATUS[0]}\"");
    // 141 is 128 plus 13, the number of SIGPIPE, and cat is run the same way as the yardstick.
    // PIPESTATUS has to be read by the very next command, since every command replaces it.
    EXPECT_EQ(run.out, "file \"direct.mpi\"\ndump 141\ncat 141\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(Scripts, JsonGivesOneObjectPerMapWithTheSummarysFigures) {
    WriteFile(folder / "empty.mp", "");
    const std::string noKey = TrustFixture("left_out/no_key.mp");
    // With -k the batch goes on after the missing map, so all four maps get an object, in the
    // order given. The one failure still makes the exit code 1.
    const ChildResult batch = RunGridmint(
        {"convert", folder / "map.mp", folder / "missing.mp", noKey, folder / "empty.mp", "-d", folder / "out", "--json",
         "-k", "-q"});
    EXPECT_EQ(batch.exitCode, 1);
    const std::vector<json> maps = JsonLines(batch.out);
    // Stops the test here if objects are missing, since the checks below index up to 3.
    ASSERT_EQ(maps.size(), 4u) << batch.out;
    EXPECT_EQ(maps[3]["warnings"], json({(folder / "empty.mp").string() + ": the file is empty"}));
    EXPECT_EQ(maps[0]["map"], (folder / "map.mp").string());
    EXPECT_EQ(maps[0]["output"], (folder / "out" / "map.mpi").string());
    EXPECT_EQ(maps[0]["ok"], true);
    EXPECT_EQ(maps[0]["name"], "Seewil and surroundings");
    EXPECT_EQ(maps[0]["cells"], 20);
    EXPECT_EQ(maps[0]["records"], 350);
    EXPECT_EQ(maps[0]["bytes"], static_cast<int64_t>(direct.size()));
    EXPECT_EQ(maps[0]["objects_found"], 350);
    EXPECT_EQ(maps[0]["left_out"], 0);
    EXPECT_TRUE(maps[0]["warnings"].is_array()) << maps[0];
    EXPECT_TRUE(maps[0]["seconds"].is_number()) << maps[0];
    EXPECT_EQ(maps[1]["ok"], false);
    EXPECT_TRUE(Contains(maps[1]["error"].get<std::string>(), "missing.mp: No such file or directory")) << maps[1];
    EXPECT_EQ(maps[2]["left_out"], 2);
    // The inner braces hold a key and its value, so this builds a JSON object and not an array.
    EXPECT_EQ(maps[2]["left_out_by_reason"], json({{"no coordinate key within 200 bytes", 2}}));

    // One map alone gives the same object, with its warnings and time.
    const ChildResult alone = RunGridmint({"convert", noKey, "-o", folder / "alone.mpi", "--json"});
    // Objects left out do not make a conversion fail.
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
    const std::vector<json> one = JsonLines(alone.out);
    ASSERT_EQ(one.size(), 1u);
    // The keys for the map's path, its output and the seconds are not compared, as the output
    // differs between the two runs and the time can vary.
    for (const char* key :
         {"name", "cells", "records", "bytes", "objects_found", "left_out", "left_out_by_reason", "warnings"}) {
        EXPECT_EQ(one[0][key], maps[2][key]) << key;
    }
    EXPECT_TRUE(one[0]["warnings"].is_array());
    EXPECT_TRUE(one[0]["seconds"].is_number());
    // A failure reads as in the batch, and as on standard error.
    const ChildResult missing = RunGridmint({"convert", folder / "missing.mp", "-o", folder / "m.mpi", "--json"});
    const std::vector<json> failed = JsonLines(missing.out);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0]["error"], maps[1]["error"]);
    // The summary for people still goes to standard error.
    EXPECT_TRUE(Contains(alone.err, "3 objects found, 1 written, 2 left out")) << alone.err;

    // verify: one object per file, a fault with its offset.
    WriteFile(folder / "broken.mpi", direct.substr(0, direct.size() - 5));
    const ChildResult verified = RunGridmint({"verify", folder / "direct.mpi", folder / "broken.mpi", "--json"});
    EXPECT_EQ(verified.exitCode, 1);
    const std::vector<json> files = JsonLines(verified.out);
    ASSERT_EQ(files.size(), 2u) << verified.out;
    // Parsed objects are compared, so the order of keys does not matter, but a missing or
    // additional key fails.
    EXPECT_EQ(files[0], json::parse(R"({"file":")" + (folder / "direct.mpi").string() +
                                    R"(","ok":true,"name":"Seewil and surroundings","cells":20,"records":350,)"
                                    R"("pairs":1547,"bytes":)" + std::to_string(direct.size()) + "}"));
    EXPECT_EQ(files[1]["ok"], false);
    EXPECT_TRUE(files[1]["offset"].is_number()) << files[1];
    EXPECT_TRUE(files[1]["error"].is_string()) << files[1];

    // split: one object for the map, its tiles inside.
    const ChildResult split =
        RunGridmint({"split", folder / "map.mp", "-d", folder / "tiles", "--max-bytes", "20000", "--json", "-q"});
    ASSERT_EQ(split.exitCode, 0) << split.err;
    const std::vector<json> splits = JsonLines(split.out);
    ASSERT_EQ(splits.size(), 1u);
    EXPECT_EQ(splits[0]["ok"], true);
    EXPECT_EQ(splits[0]["objects_found"], 350);
    // The count reported must match the tiles listed, and the records of all tiles must add up to
    // the total for the map.
    ASSERT_EQ(splits[0]["tiles"].size(), static_cast<size_t>(splits[0]["tiles_written"].get<int>()));
    int64_t records = 0;
    for (const json& tile : splits[0]["tiles"]) {
        EXPECT_TRUE(fs::exists(tile["output"].get<std::string>())) << tile;
        records += tile["records"].get<int64_t>();
    }
    EXPECT_EQ(records, splits[0]["records"].get<int64_t>());
}

TEST_F(Scripts, AFullStandardOutputFailsWithItsReason) {
    // The last write of each is a JSON object flushed alone: the reason must
    // survive until the end of the program.
    for (const std::string command : {"split map.mp -d tiles --json -q", "convert map.mp -o /dev/null --json -q",
                                      "convert map.mp map.mp.mp -d out --json -q", "verify direct.mpi --json"}) {
        // The second map gives the batch command two inputs with different outputs, map.mpi and
        // map.mp.mpi.
        WriteFile(folder / "map.mp.mp", ReadFile(folder / "map.mp"));
        const ShellResult run = Bash(folder, "$G " + command + " >/dev/full");
        EXPECT_EQ(run.status, 1) << command;
        // The whole of standard error is compared, so the reason must appear exactly once.
        EXPECT_EQ(run.err, "gridmint: cannot write to standard output: No space left on device\n") << command;
    }
}

TEST_F(Scripts, EveryDashDMakesItsFolder) {
    // Neither a nor b exists yet, so the whole path has to be made and not just its last part.
    const ChildResult one = RunGridmint({"convert", folder / "map.mp", "-d", folder / "a" / "b", "-q"});
    EXPECT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(ReadFile(folder / "a" / "b" / "map.mpi"), direct);
    const ChildResult several =
        RunGridmint({"convert", folder / "map.mp", EngineFixture("worked_example.mp"), "-d", folder / "c" / "d", "-q"});
    EXPECT_EQ(several.exitCode, 0) << several.err;
    EXPECT_TRUE(fs::exists(folder / "c" / "d" / "worked_example.mpi"));
    const ChildResult pictures =
        RunGridmint({"render", folder / "map.mp", folder / "direct.mpi", "-d", folder / "e" / "f", "-w", "200"});
    EXPECT_EQ(pictures.exitCode, 0) << pictures.err;
    EXPECT_TRUE(fs::exists(folder / "e" / "f" / "map.png"));
    EXPECT_TRUE(fs::exists(folder / "e" / "f" / "direct.png"));
    // A file in the way is a failure that names the folder.
    WriteFile(folder / "file", "");
    // The parent of x is a regular file, so the folder cannot be created.
    const ChildResult blocked = RunGridmint({"convert", folder / "map.mp", "-d", folder / "file" / "x"});
    EXPECT_EQ(blocked.exitCode, 1);
    EXPECT_TRUE(Contains(blocked.err, "gridmint: cannot create folder " + (folder / "file" / "x").string())) << blocked.err;
}

TEST_F(Scripts, QuietMeansNoProgressEvenOnATerminal) {
    if (std::system("command -v script >/dev/null") != 0) {
        GTEST_SKIP() << "script (util-linux) is not installed";
    }
    // script gives the command a terminal, where the progress line shows.
    const std::string convert = "$G convert map.mp direct.mpi.mp -d out";
    WriteFile(folder / "direct.mpi.mp", ReadFile(folder / "map.mp"));
    // The -e option makes script return the command's own exit status, which the quiet run checks.
    // The double quotes let the outer bash fill in $G, which is not exported to the shell that
    // script starts.
    const ShellResult loud = Bash(folder, "script -qec \"" + convert + "\" /dev/null");
    // Shows that the summary does reach the terminal, so the empty output of the quiet run means
    // something. Both streams of the command arrive through the terminal, so that check covers
    // standard error as well.
    EXPECT_TRUE(Contains(loud.out, "2 maps converted")) << loud.out;
    const ShellResult quiet = Bash(folder, "script -qec \"" + convert + " -q\" /dev/null");
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");
}

TEST_F(Scripts, AMapTooLargePointsToSplit) {
    WriteFile(folder / "big.mp", "");
    // One byte over the limit of 17000000, the smallest size that must be refused.
    fs::resize_file(folder / "big.mp", 17'000'001);
    ChildOptions inFolder;
    // Running inside the folder lets the map be given as plain big.mp, so the suggested split
    // command can be compared word for word.
    inFolder.workingFolder = folder.path();
    const ChildResult run = RunGridmint({"convert", "big.mp"}, inFolder);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "gridmint: cannot load file big.mp: it holds 17000001 bytes, more than the 17000000 bytes "
                       "a map may have; cut it into tiles with 'gridmint split big.mp -d DIR'\n");
}

} // namespace
} // namespace gridmint::clitest
