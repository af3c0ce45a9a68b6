// SPDX-License-Identifier: MIT
// Inputs and pictures that fail, and command lines that cannot be run: exit
// code 1 (2 for bad usage), a message that names the file, no picture left
// behind and an existing picture left as it was. The tests run as root, so
// no case relies on permission bits.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/child_process.h"

namespace gridmint::rendertest {
namespace {

namespace fs = std::filesystem;
using testfiles::ChildResult;
using testfiles::ReadFile;
using testfiles::RunGridmint;
using testfiles::ScratchFolder;
using testfiles::WriteFile;

const std::string kShapes = std::string(RENDER_FIXTURES_DIR) + "/shapes.mp";

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros return without a value and so fit
// only void functions. A failed conversion is therefore recorded, but the path is still returned
// and the calling test goes on.
std::string ConvertShapes(const ScratchFolder& folder) {
    const std::string indexed = folder / "shapes.mpi";
    const ChildResult result = RunGridmint({"convert", kShapes, "-o", indexed, "--quiet"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return indexed;
}

TEST(DamagedIndexedMap, IsRefusedWithVerifysMessageAndNoPicture) {
    ScratchFolder folder;
    const std::string indexed = ConvertShapes(folder);
    std::string bytes = ReadFile(indexed);
    const size_t header = bytes.find("[INDEX=");
    ASSERT_NE(header, std::string::npos);
    // "[INDEX=" is 7 characters long, so header + 9 is the third character after the equals sign.
    // Overwriting one byte in place keeps the file's length and every later offset as they were.
    bytes[header + 9] = 'x';
    WriteFile(indexed, bytes);
    // Listed after the damage is written, so the damaged map counts as present and only a new file
    // would make the final comparison fail.
    const auto namesBefore = folder.Names();

    const ChildResult verify = RunGridmint({"verify", indexed});
    ASSERT_EQ(verify.exitCode, 1);
    const ChildResult render = RunGridmint({"render", indexed, "-o", folder / "shapes.png"});
    EXPECT_EQ(render.exitCode, 1);
    // What verify prints after its own prefix is the fault, trailing newline included. render must
    // print the same bytes after its prefix, so the two commands cannot drift apart in wording.
    // The substr throws if verify's output is shorter than the prefix.
    const std::string fault = verify.err.substr(std::string("gridmint verify: ").size());
    EXPECT_EQ(render.err, "gridmint render: " + fault);
    EXPECT_NE(fault.find("offset "), std::string::npos) << fault;
    EXPECT_EQ(folder.Names(), namesBefore) << "a picture was left behind";
}

// One way for a picture to fail. Both PictureFailure tests run prepare in a fresh folder, then
// render the shapes map to the path it returns.
struct FailureCase {
    const char* name;
    // Prepares the folder; returns the picture's path.
    std::function<std::string(const ScratchFolder&)> prepare;
    const char* picture; // extension
    // The start of the expected error. The test appends the picture's path to it, so it has to end
    // just where the path begins.
    const char* message;
    // False when no earlier file can stand at the picture's path, which makes
    // LeavesAnExistingPictureAsItWas skip the case.
    bool pictureMayExist = true;
    // Stands in for a full disk by limiting the size of a file the child may write. The default
    // sets no limit.
    rlim_t fileSizeLimit = RLIM_INFINITY;
};

// The first two cases fail when the file is created, the last two while it is written. The limits
// of 20000 and 4000 must stay below the size of the finished picture: if it came to fit, the
// render would succeed and the case would fail.
const FailureCase kCases[] = {
    {"PictureInAMissingFolder", [](const ScratchFolder& f) { return (f / "missing" / "map.png").string(); }, "png",
     "gridmint render: cannot create file ", false},
    {"PictureIsAFolder",
     [](const ScratchFolder& f) {
         fs::create_directory(f / "map.png");
         return (f / "map.png").string();
     },
     "png", "gridmint render: cannot create file ", false},
    {"DiskFullPng", [](const ScratchFolder& f) { return (f / "map.png").string(); }, "png",
     "gridmint render: cannot write file ", true, 20000},
    {"DiskFullSvg", [](const ScratchFolder& f) { return (f / "map.svg").string(); }, "svg",
     "gridmint render: cannot write file ", true, 4000},
};

// gtest finds this by argument-dependent lookup and shows the case's name in failures. Without it,
// the parameter would be printed as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class PictureFailure : public ::testing::TestWithParam<FailureCase> {};

testfiles::ChildOptions LimitedTo(rlim_t fileSizeLimit) {
    testfiles::ChildOptions options;
    options.fileSizeLimit = fileSizeLimit;
    return options;
}

TEST_P(PictureFailure, NamesThePictureAndLeavesNothingBehind) {
    const FailureCase& c = GetParam();
    ScratchFolder folder;
    const std::string picture = c.prepare(folder);
    // Taken after prepare, so the folder that PictureIsAFolder creates is not mistaken for
    // something left behind.
    const auto namesBefore = folder.Names();
    const ChildResult result = RunGridmint({"render", kShapes, "-o", picture}, LimitedTo(c.fileSizeLimit));
    EXPECT_EQ(result.exitCode, 1);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(result.err.rfind(c.message + picture, 0), 0u) << result.err;
    // The first newline must be the last character. Empty output would also pass, since npos
    // equals 0 - 1 in size_t, but the prefix check above rules that out.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
    EXPECT_EQ(folder.Names(), namesBefore) << "a file was left behind";
}

TEST_P(PictureFailure, LeavesAnExistingPictureAsItWas) {
    const FailureCase& c = GetParam();
    if (!c.pictureMayExist) {
        GTEST_SKIP() << "the picture cannot exist in this case";
    }
    ScratchFolder folder;
    const std::string picture = c.prepare(folder);
    // Written by the test process, so the limit given to the child does not apply. It comes before
    // the listing, which must include the earlier picture.
    WriteFile(picture, "an earlier picture, which must survive\n");
    const auto namesBefore = folder.Names();
    const ChildResult result = RunGridmint({"render", kShapes, "-o", picture}, LimitedTo(c.fileSizeLimit));
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(ReadFile(picture), "an earlier picture, which must survive\n");
    EXPECT_EQ(folder.Names(), namesBefore) << "a file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureFailure, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(MapFailure, AMissingMapIsNamed) {
    ScratchFolder folder;
    for (const std::string name : {"missing.mp", "missing.mpi"}) {
        const ChildResult result = RunGridmint({"render", folder / name});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.rfind("gridmint render: cannot open file " + (folder / name).string() + ": ", 0), 0u)
            << result.err;
        EXPECT_TRUE(folder.Names().empty());
    }
    // A name cannot steer the terminal: its control bytes are shown escaped.
    const ChildResult hostile = RunGridmint({"render", folder / "clear\x1b[2J.mpi"});
    EXPECT_EQ(hostile.exitCode, 1);
    // The escape byte is expected as the four visible characters \x1B, with upper-case digits,
    // while the printable "[2J" after it stays as it is.
    EXPECT_TRUE(hostile.err.find("clear\\x1B[2J.mpi: No such file") != std::string::npos) << hostile.err;
    EXPECT_EQ(hostile.err.find('\x1b'), std::string::npos) << hostile.err;
}

TEST(Usage, CommandLinesThatCannotBeRunExitWithTwo) {
    ScratchFolder folder;
    const std::string indexed = ConvertShapes(folder);
    // Each message is matched as a substring, so a row may give just the telling part. Several
    // rows name maps that are never created, such as other/shapes.mpi and map.txt. They must still
    // exit with 2, not the 1 of a missing map, so bad usage has to be found before a map is
    // opened. The widths 199 and 8193 lie just outside the accepted range.
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"render"}, "no map file given"},
        // Several maps each get their own picture: -o names one.
        {{"render", kShapes, indexed, "-o", "both.png"}, "-o names the picture of one map; with several maps, use -d OUTDIR"},
        {{"render", kShapes, "-o", "a.png", "-d", "out"}, "-o and -d cannot be used together"},
        // Maps of one name in two folders, or a map beside its own .mpi.
        {{"render", indexed, folder / "other" / "shapes.mpi", "-d", folder / "pictures"},
         "would both write '" + (folder / "pictures" / "shapes.png").string() + "'"},
        {{"render", indexed, folder / "shapes.mp"}, "would both write '" + (folder / "shapes.png").string() + "'"},
        {{"render", indexed, "--left-out"}, "--left-out needs a Polish map (.mp)"},
        {{"render", kShapes, "--width", "199"}, "'--width' must be a whole number of pixels from 200 to 8192"},
        {{"render", kShapes, "--width=8193"}, "from 200 to 8192, not '8193'"},
        {{"render", kShapes, "-w", "wide"}, "not 'wide'"},
        {{"render", kShapes, "-o", folder / "map.jpg"}, "must end in .png or .svg"},
        {{"render", folder / "map.txt"}, "cannot tell what kind of map"},
        {{"render", kShapes, "--colour"}, "unknown option '--colour'"},
    };
    const auto namesBefore = folder.Names();
    for (const auto& c : cases) {
        const ChildResult result = RunGridmint(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_EQ(result.err.rfind("gridmint render: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("Try 'gridmint render --help'."), std::string::npos) << result.err;
    }
    EXPECT_EQ(folder.Names(), namesBefore);

    const ChildResult help = RunGridmint({"render", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: gridmint render FILE [-o PICTURE]", 0), 0u) << help.out;
}

TEST(Usage, APictureThatWouldReplaceTheMapIsRefused) {
    ScratchFolder folder;
    const std::string indexed = ConvertShapes(folder);
    // The link's target is relative to the link's own folder, so shapes.png leads to the indexed
    // map. The name ends in .png and differs from the map's, so comparing the paths as text would
    // not reveal that they are one file.
    fs::create_symlink("shapes.mpi", folder / "shapes.png");
    const std::string before = ReadFile(indexed);
    const ChildResult result = RunGridmint({"render", indexed, "-o", folder / "shapes.png"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("it is the map being drawn"), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile(indexed), before);
}

TEST(Startup, GridmintItselfDoesNotLoadTheDrawingLibrary) {
    // What the dynamic loader would map for `gridmint --version` (the way ldd
    // asks it): Cairo belongs to gridmint-render alone.
    ScratchFolder folder;
    const std::string command = "LD_TRACE_LOADED_OBJECTS=1 '" + std::string(GRIDMINT_EXE) + "' --version >'" +
                                (folder / "libraries").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string libraries = ReadFile(folder / "libraries");
    // Shows that the listing was really produced. On an empty file the two checks for absent
    // libraries would pass without proving anything.
    EXPECT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("libcairo"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("libpng"), std::string::npos) << libraries;
}

// SIGINT, SIGTERM or SIGHUP while the picture's temporary exists: the
// drawing program, started by exec, had no handler of its own and left the
// temporary behind.
class RenderInterrupted : public ::testing::TestWithParam<int> {};

TEST_P(RenderInterrupted, LeavesNoTemporaryBehind) {
    const int signal = GetParam();
    ScratchFolder folder;
    fs::create_directory(folder / "out");
    int caught = 0;
    // Whether the signal lands before the picture is finished is a race, so the drawing is started
    // up to ten times, until it has been caught twice.
    for (int attempt = 0; attempt < 10 && caught < 2; ++attempt) {
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        // The watch must be in place before the child starts, or the creation of the temporary
        // could go unnoticed.
        ASSERT_GE(::inotify_add_watch(watch, (folder / "out").c_str(), IN_CREATE), 0);
        const pid_t child = testfiles::StartGridmint({"render", kShapes, "-o", folder / "out" / "map.png"});
        char events[4096];
        // Blocks until something is created in the folder. The child is then stopped at once, to
        // hold it while the temporary exists.
        const ssize_t length = ::read(watch, events, sizeof events);
        ::kill(child, SIGSTOP);
        ::close(watch);
        ASSERT_GT(length, 0);
        // Something has been created, so if map.png is not there yet, it was the temporary. The
        // signal sent next stays pending while the child is stopped and is delivered when SIGCONT
        // resumes it.
        const bool temporaryThere = !fs::exists(folder / "out" / "map.png");
        ::kill(child, signal);
        ::kill(child, SIGCONT);
        const ChildResult result = testfiles::WaitForChild(child);
        // Holds for every attempt, caught or not: a child that finished first may leave its
        // picture, but nothing else.
        for (const auto& entry : fs::directory_iterator(folder / "out")) {
            EXPECT_EQ(entry.path().filename(), "map.png") << "left behind";
        }
        // An attempt counts only if the temporary was seen and no picture followed. The child must
        // then have died of the signal itself, rather than exited with a code.
        if (temporaryThere && !fs::exists(folder / "out" / "map.png")) {
            EXPECT_EQ(result.signal, signal);
            ++caught;
        }
        // The next attempt needs an empty folder, since a map.png left from this one would make
        // temporaryThere false.
        fs::remove_all(folder / "out");
        fs::create_directory(folder / "out");
    }
    // Without this, the test would pass even if every drawing had finished before its signal
    // arrived.
    EXPECT_GT(caught, 0) << "the drawing was never caught in the middle";
}

INSTANTIATE_TEST_SUITE_P(Signals, RenderInterrupted, ::testing::Values(SIGINT, SIGTERM, SIGHUP));

// Names go to the terminal escaped, as the other commands show them: a
// name could otherwise move the cursor or change colours.
TEST(Messages, NamesWithControlBytesAreShownEscaped) {
    ScratchFolder folder;
    const ChildResult drawn = RunGridmint({"render", kShapes, "-o", folder / "a\x1b[31m.png"});
    EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
    EXPECT_NE(drawn.err.find("a\\x1B[31m.png: map \"Shapes\""), std::string::npos) << drawn.err;
    // The picture gets a plain name here, so the escaped bytes in the message can come only from
    // the map's name.
    const ChildResult missing = RunGridmint({"render", folder / "b\x1b[31m.mp", "-o", folder / "b.png"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("b\\x1B[31m.mp: No such file or directory"), std::string::npos) << missing.err;
    // Covers the success summary as well as the error, since both are printed to standard error.
    for (const ChildResult* result : {&drawn, &missing}) {
        EXPECT_EQ(result->err.find('\x1b'), std::string::npos) << result->err;
    }
}

} // namespace
} // namespace gridmint::rendertest
