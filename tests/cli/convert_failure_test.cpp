// SPDX-License-Identifier: MIT
// Inputs and outputs that fail, through the program as a user runs it: exit
// code 1, a message that names the file, no output file left behind (no
// temporary either, also when a signal ends the save), and an existing output
// left exactly as it was. The tests run as root, so no case relies on
// permission bits.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "tests/cli/cli_test_support.h"
#include "tests/support/map_generator.h"
#include "tests/trust/verify_helper.h"

namespace gridmint::clitest {
namespace {

namespace fs = std::filesystem;
using trust::ExpectValidIndexedMap;

struct FailureCase {
    const char* name;
    // Prepares the scratch folder; returns the input path and sets `output`.
    std::function<std::string(const ScratchFolder&, std::string& output)> prepare;
    bool namesOutput;            // the message names the output (else the input)
    const char* message;         // a part of the message
    bool outputMayExist = true;  // whether an existing output can be tested
    rlim_t fileSizeLimit = RLIM_INFINITY;
};

std::string SmallMap(const ScratchFolder& folder) {
    WriteFile(folder / "map.mp", Map(Poi(45.25, -122.25)));
    return folder / "map.mp";
}

const FailureCase kCases[] = {
    {"InputMissing",
     [](const ScratchFolder& f, std::string& out) { out = f / "out.mpi"; return (f / "missing.mp").string(); },
     false, "cannot open file "},
    {"InputIsAFolder",
     [](const ScratchFolder& f, std::string& out) {
         fs::create_directory(f / "folder.mp");
         out = f / "out.mpi";
         return (f / "folder.mp").string();
     },
     false, "cannot open file "},
    {"InputOverTheLimit",
     [](const ScratchFolder& f, std::string& out) {
         WriteFile(f / "huge.mp", Map(Poi(45.25, -122.25)));
         fs::resize_file(f / "huge.mp", 17'000'001);
         out = f / "out.mpi";
         return (f / "huge.mp").string();
     },
     false, "17000001 bytes, more than the 17000000 bytes"},
    {"InputIsAFifo",
     [](const ScratchFolder& f, std::string& out) {
         ::mkfifo((f / "pipe.mp").c_str(), 0600);
         out = f / "out.mpi";
         return (f / "pipe.mp").string();
     },
     false, "cannot open file "},
    {"OutputInAMissingFolder",
     [](const ScratchFolder& f, std::string& out) { out = f / "missing" / "out.mpi"; return SmallMap(f); },
     true, "cannot create file ", false},
    {"OutputIsAFolder",
     [](const ScratchFolder& f, std::string& out) {
         fs::create_directory(f / "out.mpi");
         out = f / "out.mpi";
         return SmallMap(f);
     },
     true, "cannot create file ", false},
    {"DiskFull",
     [](const ScratchFolder& f, std::string& out) {
         std::string objects;
         for (int i = 0; i < 200; ++i) {
             objects += Poi(45.0 + i * 0.003, -122.0 - i * 0.003);
         }
         WriteFile(f / "map.mp", Map(objects));
         out = f / "out.mpi";
         return (f / "map.mp").string();
     },
     true, "cannot write file ", true, 4096},
    {"OutputThatCannotFit",
     [](const ScratchFolder& f, std::string& out) {
         // Two points of interest far apart: millions of cells of 16 bytes each.
         WriteFile(f / "far.mp", Map(Poi(-80.0, -170.0) + Poi(80.0, 170.0)));
         out = f / "out.mpi";
         return (f / "far.mp").string();
     },
     true, "the indexed map does not fit in 17092488 bytes"},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class ConvertFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ConvertFailure, NamesTheFileAndLeavesNoOutput) {
    const FailureCase& c = GetParam();
    ScratchFolder folder;
    std::string output;
    const std::string input = c.prepare(folder, output);
    const auto namesBefore = folder.Names();

    ChildOptions options;
    options.fileSizeLimit = c.fileSizeLimit;
    const ChildResult result = RunGridmint({"convert", input, "-o", output}, options);
    EXPECT_EQ(result.exitCode, 1);
    const std::string& named = c.namesOutput ? output : input;
    EXPECT_EQ(result.err.rfind("gridmint: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(named), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(folder.Names(), namesBefore) << "a file was left behind";
}

TEST_P(ConvertFailure, LeavesAnExistingOutputUntouched) {
    const FailureCase& c = GetParam();
    if (!c.outputMayExist) {
        GTEST_SKIP() << "the output cannot exist in this case";
    }
    ScratchFolder folder;
    std::string output;
    const std::string input = c.prepare(folder, output);
    const std::string precious = "an earlier output, which must survive\n";
    WriteFile(output, precious);
    const auto namesBefore = folder.Names();

    ChildOptions options;
    options.fileSizeLimit = c.fileSizeLimit;
    const ChildResult result = RunGridmint({"convert", input, "-o", output}, options);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(ReadFile(output), precious);
    EXPECT_EQ(folder.Names(), namesBefore) << "a file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Cases, ConvertFailure, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(ConvertWrites, NoFileButTheOneNamed) {
    ScratchFolder folder;
    const std::string input = SmallMap(folder);
    const std::string target = folder / "target.mpi";
    WriteFile(target, "old bytes");
    fs::create_symlink("target.mpi", folder / "link.mpi");
    const ChildResult result = RunGridmint({"convert", input, "-o", folder / "link.mpi", "--quiet"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Saving through a link updates the file it points to; the link stays.
    EXPECT_TRUE(fs::is_symlink(folder / "link.mpi"));
    ExpectValidIndexedMap(target);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"link.mpi", "map.mp", "target.mpi"}));
}

// A map of some 600,000 cells: its save writes about 10 MB, long enough to
// be caught in the middle.
std::string WideMap() {
    return Map(Poi(10.05, 10.05) + Poi(69.95, 109.95));
}

// SIGINT, SIGTERM or SIGHUP while the temporary is being written: the program
// ends by that signal and leaves neither the temporary nor an output.
class ConvertInterrupted : public ::testing::TestWithParam<int> {};

TEST_P(ConvertInterrupted, DuringTheSaveLeavesNoTemporaryBehind) {
    const int signal = GetParam();
    ScratchFolder folder;
    WriteFile(folder / "wide.mp", WideMap());
    fs::create_directory(folder / "out");
    const std::string output = folder / "out" / "wide.mpi";
    int caught = 0;
    for (int attempt = 0; attempt < 20 && caught < 3; ++attempt) {
        // The temporary's creation in the folder is the moment to stop the
        // program; the signal then arrives while the temporary exists.
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, (folder / "out").c_str(), IN_CREATE), 0);
        const pid_t child = testfiles::StartGridmint({"convert", folder / "wide.mp", "-o", output, "-q"});
        char events[4096];
        const ssize_t length = ::read(watch, events, sizeof events);
        ::kill(child, SIGSTOP);
        ::close(watch);
        ASSERT_GT(length, 0);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder / "out")) {
            names.push_back(entry.path().filename().string());
        }
        const bool temporaryThere = names.size() == 1 && names[0].starts_with(".gridmint-") && names[0].size() == 16;
        ::kill(child, signal);
        ::kill(child, SIGCONT);
        const ChildResult result = testfiles::WaitForChild(child);
        // Never a temporary left behind, and an output only if whole (when the
        // program was stopped after the write, the rename still comes first).
        for (const auto& entry : fs::directory_iterator(folder / "out")) {
            EXPECT_EQ(entry.path().string(), output) << "left behind";
        }
        if (fs::exists(output)) {
            ExpectValidIndexedMap(output);
        } else if (temporaryThere) {
            EXPECT_EQ(result.signal, signal);
            ++caught;
        }
        fs::remove_all(folder / "out");
        fs::create_directory(folder / "out");
    }
    EXPECT_GT(caught, 0) << "the save was never caught in the middle";
}

INSTANTIATE_TEST_SUITE_P(Signals, ConvertInterrupted, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

// Output that cannot reach standard output is a failure, not a success with
// the output lost.
TEST(ConvertStandardOutput, AFullDiskForTheReportIsAFailure) {
    ScratchFolder folder;
    ChildOptions options;
    options.standardOutput = "/dev/full";
    const ChildResult result =
        RunGridmint({"convert", TrustFixture("left_out/no_end.mp"), "-o", folder / "out.mpi", "--report", "-q"}, options);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "gridmint: cannot write to standard output: No space left on device\n");
    // The file itself was written.
    ExpectValidIndexedMap(folder / "out.mpi");
}

} // namespace
} // namespace gridmint::clitest

namespace gridmint::clitest {
namespace {

// Memory that runs out ends a conversion with a message and exit code 1, not
// with an abort, and leaves no file behind; where there is enough, the file is
// the one written without a limit.
TEST(ConvertOutOfMemory, EndsWithAMessageAndNoFile) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit here allows";
#else
    ScratchFolder folder;
    WriteFile(folder / "map.mp", support::GenerateRealisticMap(3, 8'000'000));
    ASSERT_EQ(RunGridmint({"convert", folder / "map.mp", "-o", folder / "free.mpi", "--quiet"}).exitCode, 0);
    const std::string expected = ReadFile(folder / "free.mpi");
    int refused = 0;
    int converted = 0;
    for (rlim_t megabytes = 84; megabytes <= 150; megabytes += 3) {
        SCOPED_TRACE(std::to_string(megabytes) + " MB of address space");
        ChildOptions options;
        options.memoryLimit = megabytes << 20;
        // Below the program's fixed buffers and libraries it cannot even
        // start: the system refuses it before it runs a line.
        if (RunGridmint({"--version"}, options).exitCode != 0) {
            continue;
        }
        const ChildResult result =
            RunGridmint({"convert", folder / "map.mp", "-o", folder / "limited.mpi", "--quiet"}, options);
        ASSERT_EQ(result.signal, 0) << result.err;
        if (result.exitCode == 0) {
            ++converted;
            EXPECT_EQ(ReadFile(folder / "limited.mpi"), expected);
            std::filesystem::remove(folder / "limited.mpi");
        } else {
            ++refused;
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_NE(result.err.find("out of memory; no file was written"), std::string::npos) << result.err;
        }
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"free.mpi", "map.mp"}));
    }
    EXPECT_GT(converted, 0);
    EXPECT_GT(refused, 0);
#endif
}

// What a batch or a split hands its child (--result-record, the whole map's
// grid in the environment), given by hand: refused when it could do no good,
// before anything is written, and never a conversion that does not end.
TEST(ConvertResultRecord, GivenByHandIsRefusedUnlessSound) {
    ScratchFolder folder;
    const std::string map = SmallMap(folder);
    struct Case {
        const char* grid;
        const char* descriptor; // the shell's redirection of descriptor 3
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"", "3>&-", 2, "descriptor 3 is not open"},
        {"1e30,-1e30,-1e30,1e30", "3>record", 2, "GRIDMINT_WHOLE_GRID holds no four grid edges"},
        {"inf,8,45,-122", "3>record", 2, "GRIDMINT_WHOLE_GRID holds no four grid edges"},
        {"nan,-123,45,-122", "3>record", 2, "GRIDMINT_WHOLE_GRID holds no four grid edges"},
        {"45.3,-122.3,45.2", "3>record", 2, "GRIDMINT_WHOLE_GRID holds no four grid edges"},
        {"45.3,-122.3,45.2,-122.2", "3>record", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid);
        fs::remove(folder / "out.mpi");
        const std::string command = "cd '" + folder.path().string() + "' && GRIDMINT_WHOLE_GRID='" + c.grid +
                                    "' timeout 60 '" + testfiles::GridmintPath() +
                                    "' convert --result-record map.mp -o out.mpi 2>err " + c.descriptor;
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
        EXPECT_TRUE(Contains(ReadFile(folder / "err"), c.message)) << ReadFile(folder / "err");
        EXPECT_EQ(fs::exists(folder / "out.mpi"), c.exitCode == 0);
        if (c.exitCode == 0) {
            EXPECT_TRUE(ReadFile(folder / "record").starts_with("Failing\t2\t1\t")) << ReadFile(folder / "record");
        }
    }
}

} // namespace
} // namespace gridmint::clitest
