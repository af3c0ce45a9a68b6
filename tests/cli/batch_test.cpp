// SPDX-License-Identifier: MIT
// gridmint convert on many maps at once: each map converts exactly as alone,
// one line per map in the order given and a total, the first failure stops
// the batch unless --keep-going, and a progress line only on a terminal.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "tests/cli/cli_test_support.h"

namespace gridmint::clitest {
namespace {

namespace fs = std::filesystem;

// Runs the program on several maps in one call and checks its exit code, its two streams and the
// files it leaves. Each test starts from a scratch folder holding three maps and an empty "out"
// folder, and hands relative names to a run that has the scratch folder as its working folder.
// What a run wrote is then read back from "out" and compared with the stored fixtures or with an
// expected set of names. Two cases start the program without the shared helper: one needs a shell
// pipe as standard input, the other a pseudo-terminal.
class Batch : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"worked_example", "lf_only", "interleaved"}) {
            fs::copy_file(EngineFixture(std::string(name) + ".mp"), work / (std::string(name) + ".mp"));
        }
        // Made before every test because listing a folder that does not exist throws; a run that
        // writes nothing then gives an empty set.
        fs::create_directory(work / "out");
    }

    ChildResult Gridmint(std::vector<std::string> arguments) {
        ChildOptions options;
        options.workingFolder = work.path();
        return RunGridmint(arguments, options);
    }

    // A set, since a directory is listed in no fixed order. Every entry counts, so a half-written
    // or temporary file left in "out" would break the comparison too.
    std::set<std::string> Outputs() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(work / "out")) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    ScratchFolder work;
};

TEST_F(Batch, EveryMapConvertsAsAloneWithOneLineEachInTheOrderGiven) {
    // With two jobs a later map may finish before an earlier one, and the lines must still come in
    // the order given.
    for (const char* jobs : {"1", "2"}) {
        SCOPED_TRACE(jobs);
        const ChildResult run =
            Gridmint({"convert", "worked_example.mp", "lf_only.mp", "interleaved.mp", "-d", "out", "-j", jobs});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        for (const char* name : {"worked_example", "lf_only", "interleaved"}) {
            // Compared inside EXPECT_TRUE so that a mismatch prints the map's name and not two
            // binary files.
            EXPECT_TRUE(ReadFile(work / "out" / (std::string(name) + ".mpi")) ==
                        ReadFile(EngineFixture(std::string(name) + ".mpi")))
                << name;
        }
        EXPECT_EQ(run.out, "");
        // Not a terminal: no progress line, no carriage return.
        EXPECT_EQ(run.err.find('\r'), std::string::npos);
        // Each find gives npos, the largest size_t, for a missing line, so the chain below catches
        // absence as well as wrong order: without the second line, second < third fails.
        const size_t first = run.err.find("worked_example.mp -> out/worked_example.mpi: map \"Test\", 2 cells, 1 record, 0 left out\n");
        const size_t second = run.err.find("lf_only.mp -> out/lf_only.mpi: map ");
        const size_t third = run.err.find("interleaved.mp -> out/interleaved.mpi: map ");
        const size_t total = run.err.find("3 maps converted, 0 failed: ");
        EXPECT_EQ(first, 0u) << run.err;
        EXPECT_LT(first, second) << run.err;
        EXPECT_LT(second, third) << run.err;
        EXPECT_LT(third, total) << run.err;
        // The first line end from the total onwards must be the last byte. A missing total fails
        // here as well, because find from npos gives npos.
        EXPECT_EQ(run.err.find('\n', total), run.err.size() - 1) << "the total is the last line: " << run.err;
        // The next round needs an empty folder; otherwise the files of this round would pass its
        // comparison even if it wrote nothing.
        fs::remove_all(work / "out");
        fs::create_directory(work / "out");
    }
}

TEST_F(Batch, TheFirstFailureStopsTheBatchUnlessKeepGoing) {
    // The failing map comes first, so both good maps are still waiting when the batch stops: 0
    // converted, 1 failed and 2 not started make up the 3 given.
    ChildResult run = Gridmint({"convert", "missing.mp", "worked_example.mp", "lf_only.mp", "-d", "out"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Contains(run.err, "gridmint: cannot open file missing.mp: No such file or directory\n")) << run.err;
    EXPECT_TRUE(Contains(run.err, "gridmint: stopped after a failure; 2 maps were not converted")) << run.err;
    EXPECT_TRUE(Contains(run.err, "0 maps converted, 1 failed, 2 not started: ")) << run.err;
    EXPECT_TRUE(Outputs().empty());

    // The same three maps, now all tried: 2 converted and 1 failed, with no "not started" part
    // between the count and the colon.
    run = Gridmint({"convert", "missing.mp", "worked_example.mp", "lf_only.mp", "-d", "out", "--keep-going", "-j", "2"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Contains(run.err, "gridmint: cannot open file missing.mp: No such file or directory\n")) << run.err;
    EXPECT_TRUE(Contains(run.err, "2 maps converted, 1 failed: ")) << run.err;
    EXPECT_EQ(Outputs(), (std::set<std::string>{"lf_only.mpi", "worked_example.mpi"}));
}

TEST_F(Batch, ReportsWarningsAndStrictComeMapByMapInOrder) {
    const std::string noEnd = TrustFixture("left_out/no_end.mp");
    const std::string noKey = TrustFixture("left_out/no_key.mp");
    WriteFile(work / "empty.mp", "");
    // The empty map stands between the two that have report lines. It earns a warning but is no
    // failure, so the exit code stays 0.
    const ChildResult run = Gridmint({"convert", noEnd, "empty.mp", noKey, "-d", "out", "-j", "2", "--report", "-q"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Each report line names its map, so a batch's lines can be told apart.
    EXPECT_EQ(run.out, ReportOfFixture("no_end", noEnd) + ReportOfFixture("no_key", noKey));
    // --quiet: the warning, without the lines and the total.
    EXPECT_EQ(run.err, "gridmint: warning: empty.mp: the file is empty\n");

    // One object left out is enough to fail a map under --strict, even with 0 warnings; -k lets
    // the batch go on, so the total counts one map of each kind.
    const ChildResult strict = Gridmint({"convert", "worked_example.mp", noEnd, "-d", "out", "--strict", "-k"});
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_TRUE(Contains(strict.err, "no_end.mp: failed by --strict (0 warnings, 1 object left out)")) << strict.err;
    EXPECT_TRUE(Contains(strict.err, "1 maps converted, 1 failed") || Contains(strict.err, "1 map converted, 1 failed"))
        << strict.err;
}

TEST_F(Batch, TwoMapsWritingOneOutputIsBadUsage) {
    fs::create_directory(work / "north");
    fs::copy_file(work / "lf_only.mp", work / "north" / "lf_only.mp");
    // The maps differ, but -d drops their folders, so both names lead to out/lf_only.mpi.
    const ChildResult run = Gridmint({"convert", "lf_only.mp", "north/lf_only.mp", "-d", "out"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(Contains(run.err, "'lf_only.mp' and 'north/lf_only.mp' would both write 'out/lf_only.mpi'")) << run.err;
    // Nor may a map be converted twice in one batch.
    const ChildResult twice = Gridmint({"convert", "lf_only.mp", "./lf_only.mp"});
    // Without -d the output goes beside the map, and the two spellings of one path must be seen as
    // the same file.
    EXPECT_EQ(twice.exitCode, 2);
    EXPECT_TRUE(Contains(twice.err, "'lf_only.mp' and './lf_only.mp' would both write 'lf_only.mpi'")) << twice.err;
    // Nor may two maps share standard input's bytes under its other names.
    const std::string shared = "cd '" + work.path().string() + "' && cat lf_only.mp | '" + testfiles::GridmintPath() +
                               "' convert /dev/stdin /dev/fd/0 -d out -j 2 2>err";
    // A shell is needed for the pipe. A pipeline's status is that of its last command, so the code
    // checked below is the program's and not cat's.
    const int status = std::system(shared.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_TRUE(Contains(ReadFile(work / "err"), "'/dev/stdin' is standard input, which cannot be one of several maps"))
        << ReadFile(work / "err");
    // Holds for all the runs above: the clash is found before any map is written, not after the
    // first.
    EXPECT_TRUE(Outputs().empty());
}

// The variable through which a split hands its tiles' children the whole
// map's grid, left in the user's environment, reaches no child: a batch's
// convert none, a split's only its own.
TEST_F(Batch, TheUsersWholeGridVariableReachesNoChild) {
    ::setenv("GRIDMINT_WHOLE_GRID", "x", 1);
    // "x" is no number, so ParseWholeGridArgument would give nothing for it. The variable is unset
    // right after the two runs, so later tests in this process do not inherit it.
    const ChildResult batch = Gridmint({"convert", "lf_only.mp", "interleaved.mp", "-d", "out"});
    const ChildResult split = Gridmint({"split", "interleaved.mp", "-d", "tiles", "--max-bytes", "1000"});
    ::unsetenv("GRIDMINT_WHOLE_GRID");
    EXPECT_EQ(batch.exitCode, 0) << batch.err;
    // The split writes to "tiles", so "out" holds the batch's files alone.
    EXPECT_EQ(Outputs(), (std::set<std::string>{"interleaved.mpi", "lf_only.mpi"}));
    EXPECT_EQ(split.exitCode, 0) << split.err;
}

TEST_F(Batch, ShowsAProgressLineOnATerminal) {
    int terminal = -1;
    // The child gets the new terminal as its standard input, output and error; the parent reads
    // all of it from the other end.
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0) {
        GTEST_SKIP() << "no pseudo-terminal here (is /dev/pts mounted?)";
    }
    if (child == 0) {
        // The child leaves by _exit on failure, so it never returns into the test framework or
        // destroys the parent's fixture. Codes 126 and 127 then show as a failed status below.
        if (::chdir(work.path().c_str()) != 0) {
            ::_exit(126);
        }
        const std::string program = testfiles::GridmintPath();
        ::execl(program.c_str(), "gridmint", "convert", "worked_example.mp", "lf_only.mp", "-d", "out", nullptr);
        ::_exit(127);
    }
    std::string screen;
    char buffer[4096];
    // Reads to the end before waiting: a child blocked on a full terminal buffer would never exit,
    // and waitpid would hang. On Linux the read fails with EIO once the child's side is closed, so
    // the loop ends on an error as on 0.
    for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;) {
        screen.append(buffer, static_cast<size_t>(n));
    }
    ::close(terminal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << screen;
    // "\r\x1B[K" goes back to the line's start and erases it, so each progress line replaces the
    // one before. The first is drawn with 0 maps done, the last with both.
    EXPECT_TRUE(Contains(screen, "\r\x1B[K0 of 2 maps, 0 bytes of ")) << screen;
    EXPECT_TRUE(Contains(screen, "\r\x1B[K2 of 2 maps, ")) << screen;
    // The line is cleared before the total, which stays on the screen.
    EXPECT_TRUE(Contains(screen, "\r\x1B[K2 maps converted, 0 failed")) << screen;
}

} // namespace
} // namespace gridmint::clitest
