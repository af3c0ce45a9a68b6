// SPDX-License-Identifier: MIT
// gridmint convert on one map, as a user meets it: exit codes, the summary,
// messages that name the file, usage errors, warnings and --strict, and no
// output file left behind by a failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/cli/cli_test_support.h"
#include "tests/trust/verify_helper.h"

namespace gridmint::clitest {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder of its own, since GoogleTest builds a new fixture object per test. The
// pattern is to lay out inputs in `work`, run the program there, then compare `Files()` with the
// full expected listing, so a stray output or temporary fails a test without being named in it.
class Convert : public ::testing::Test {
protected:
    ScratchFolder work; // the program's working folder; holds only the test's files

    // Running inside `work` lets tests pass bare names such as "MAP.mp". The program names files
    // as they were given, so the expected messages need no scratch path in them.
    ChildResult Gridmint(const std::vector<std::string>& arguments) {
        ChildOptions options;
        options.workingFolder = work.path();
        return RunGridmint(arguments, options);
    }

    // Without `overwrite_existing`, `copy_file` throws when `as` is already there.
    void CopyFixture(const std::string& name, const std::string& as) {
        fs::copy_file(EngineFixture(name), work / as, fs::copy_options::overwrite_existing);
    }

    // Folders are listed too, so one created by mistake shows up: "out" and "out/MAP.mpi" are two
    // entries. The set makes the comparison independent of the order in which the file system
    // returns names.
    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(work.path())) {
            names.insert(fs::relative(entry.path(), work.path()).string());
        }
        return names;
    }
};

TEST_F(Convert, BadUsageExitsTwoWithAMessageAndTouchesNothing) {
    // Both names belong to real maps, so the cases with two inputs are refused for their options
    // and not because a file is missing.
    CopyFixture("worked_example.mp", "MAP.mp");
    CopyFixture("worked_example.mp", "OTHER.mp");
    // `message` needs to be only a part of the text. Cases that run from "gridmint" to the final
    // line feed pin the whole line; the shorter ones leave the rest open.
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"convert"}, "gridmint convert: no map file given. Try 'gridmint convert --help'.\n"},
        {{"convert", "--frobnicate", "MAP.mp"}, "gridmint convert: unknown option '--frobnicate'. Try 'gridmint convert --help'.\n"},
        {{"convert", "MAP.mp", "-o"}, "gridmint convert: option '--output' needs a value. Try 'gridmint convert --help'.\n"},
        {{"frobnicate", "MAP.mp"}, "gridmint: unknown command 'frobnicate'. Try 'gridmint --help'.\n"},
        {{"--frobnicate"}, "gridmint: unknown command or option '--frobnicate'. Try 'gridmint --help'.\n"},
        // A slip of the keyboard gets the name meant; hidden options are never offered.
        {{"conver", "MAP.mp"}, "gridmint: unknown command 'conver' (did you mean 'convert'?). Try 'gridmint --help'.\n"},
        {{"convert", "MAP.mp", "--qiet"}, "gridmint convert: unknown option '--qiet' (did you mean '--quiet'?)"},
        {{"verify", "--jsno", "X.mpi"}, "gridmint verify: unknown option '--jsno' (did you mean '--json'?)"},
        {{"convert", "MAP.mp", "--result-recod"}, "unknown option '--result-recod'. Try"},
        // '-' is standard input or output only where a stream makes sense.
        {{"convert", "-"}, "a map read from standard input ('-') needs -o OUT.mpi"},
        {{"convert", "MAP.mp", "-", "-d", "out"}, "'-' (standard input or output) cannot be one of several maps here"},
        {{"convert", "MAP.mp", "-d", "-"}, "'-' (standard input or output) cannot be the output folder here"},
        {{"convert", "MAP.mp", "-o", "-", "--json"}, "-o - writes the indexed map to standard output, where --json writes too"},
        {{"convert", "MAP.mp", "-o", "-", "--report"}, "where --report writes too"},
        {{"split", "-", "-d", "out"}, "'-' (standard input or output) cannot be the map to split here"},
        {{"render", "-"}, "'-' (standard input or output) cannot be a map to draw here"},
        {{"render", "MAP.mp", "-o", "-"}, "cannot be the picture here"},
        {{"dump", "-", "-"}, "'-' (standard input) can be read only once"},
        // -o names one file; several maps go to a folder.
        {{"convert", "MAP.mp", "OTHER.mp", "-o", "X.mpi"}, "-o names the output of one map; with several maps, use -d OUTDIR"},
        {{"convert", "MAP.mp", "-o", "X.mpi", "-d", "out"}, "-o and -d cannot be used together"},
        // An empty path (an unset variable in a script) never falls back to a default.
        {{"convert", "MAP.mp", "-o", ""}, "gridmint convert: option '--output' has an empty value. Try 'gridmint convert --help'.\n"},
        {{"convert", "MAP.mp", "--output="}, "option '--output' has an empty value"},
        {{"convert", "--output=", "MAP.mp"}, "option '--output' has an empty value"},
        {{"convert", "MAP.mp", "-d", ""}, "option '--output-dir' has an empty value"},
        {{"convert", ""}, "an empty file name was given"},
        {{"convert", "MAP.mp", ""}, "an empty file name was given"},
        // Every option may be given once, flags too: nothing to guess which one counts.
        {{"convert", "MAP.mp", "-o", "A.mpi", "--output", "B.mpi"}, "option '--output' given more than once"},
        {{"convert", "MAP.mp", "-q", "--quiet"}, "option '--quiet' given more than once"},
        {{"convert", "MAP.mp", "OTHER.mp", "-j", "2", "-j", "2"}, "option '--jobs' given more than once"},
        {{"convert", "MAP.mp", "--report", "--report"}, "option '--report' given more than once"},
        {{"convert", "MAP.mp", "OTHER.mp", "-j", "0"}, "option '--jobs' expects a whole number from 1 to 256, not '0'"},
        {{"convert", "MAP.mp", "OTHER.mp", "-j", "many"}, "option '--jobs' expects a whole number from 1 to 256, not 'many'"},
    };
    // The cases share one folder. A file left by one of them would therefore also fail the listing
    // check of those that follow.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const ChildResult run = Gridmint(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        // The first line feed must be the last character. An empty text would pass this line as
        // well, because 0 - 1 wraps round to `npos`; the check for the message above is what rules
        // that out.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        EXPECT_EQ(run.out, "");
        // No "out" folder may appear either, although several cases pass `-d out`: usage is judged
        // before anything is created. The parentheses keep the macro from splitting its arguments
        // at the comma inside the braces.
        EXPECT_EQ(Files(), (std::set<std::string>{"MAP.mp", "OTHER.mp"}));
    }
}

// Without -o or -d the output name is the map's with an "i" added, in the same folder. The summary
// goes to standard error, leaving standard output empty. It is matched from its start up to "in ",
// so what follows may differ from run to run.
TEST_F(Convert, WritesBesideTheMapAndSummarises) {
    CopyFixture("worked_example.mp", "MAP.mp");
    const ChildResult run = Gridmint({"convert", "MAP.mp"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(work / "MAP.mpi"), ReadFile(EngineFixture("worked_example.mpi")));
    EXPECT_EQ(run.out, "");
    // Map name, cells, records and bytes written.
    EXPECT_EQ(run.err.rfind("MAP.mp -> MAP.mpi: map \"Test\", 2 cells, 1 record, 109 bytes in ", 0), 0u) << run.err;
}

TEST_F(Convert, OutputOptionAndQuiet) {
    CopyFixture("worked_example.mp", "MAP.mp");
    // The folder has to exist before the run, because convert does not create the folder of an -o
    // path.
    fs::create_directory(work / "out");
    ChildResult run = Gridmint({"convert", "MAP.mp", "-o", "out/OTHER.mpi", "--quiet"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    // The bytes do not depend on the output's name: OTHER.mpi equals the file expected for the
    // same map under another name.
    EXPECT_EQ(ReadFile(work / "out/OTHER.mpi"), ReadFile(EngineFixture("worked_example.mpi")));
    // -d puts MAP.mpi into the folder; -j and --keep-going change nothing for one map.
    run = Gridmint({"convert", "MAP.mp", "-d", "out", "-j", "2", "--keep-going", "-q"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(work / "out/MAP.mpi"), ReadFile(EngineFixture("worked_example.mpi")));
    // OTHER.mpi from the first run must still be there, so writing MAP.mpi into the folder leaves
    // its neighbours alone.
    EXPECT_EQ(Files(), (std::set<std::string>{"MAP.mp", "out", "out/MAP.mpi", "out/OTHER.mpi"}));
}

TEST_F(Convert, EveryFixtureConvertsToItsExpectedFile) {
    for (const auto& entry : fs::directory_iterator(GRIDMINT_FIXTURES_DIR)) {
        // The expected .mpi files lie in the same folder. The extension is compared whole, so
        // ".mpi" does not pass for ".mp".
        if (entry.path().extension() != ".mp") {
            continue;
        }
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        CopyFixture(name + ".mp", name + ".mp");
        const ChildResult run = Gridmint({"convert", "--quiet", name + ".mp", "-o", name + ".out"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // A plain comparison inside EXPECT_TRUE reports a mismatch as false; EXPECT_EQ would print
        // the contents of both files.
        EXPECT_TRUE(ReadFile(work / (name + ".out")) == ReadFile(EngineFixture(name + ".mpi")));
    }
}

// The example is read where it lies, not copied, so -o is needed to put the result in the scratch
// folder and not beside the example.
TEST_F(Convert, TheBundledExampleConvertsWhole) {
    const ChildResult run = Gridmint({"convert", GRIDMINT_EXAMPLE_MAP, "-o", "example.mpi"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Every one of its 350 objects lies in the grid and reaches the file.
    EXPECT_TRUE(Contains(run.err, "350 records")) << run.err;
    EXPECT_TRUE(Contains(run.err, "Seewil and surroundings")) << run.err;
    EXPECT_FALSE(Contains(run.err, "warning")) << run.err;
}

TEST_F(Convert, AMissingMapFailsNamingItAndWritesNothing) {
    const ChildResult run = Gridmint({"convert", "nothere.mp"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Contains(run.err, "cannot open file nothere.mp")) << run.err;
    // An empty listing rules out both a nothere.mpi and a temporary.
    EXPECT_TRUE(Files().empty());
}

// The message names the output as given, not the map, because it is the output's folder that is
// missing.
TEST_F(Convert, AnOutputInAMissingFolderFailsAndLeavesNothing) {
    CopyFixture("worked_example.mp", "MAP.mp");
    const ChildResult run = Gridmint({"convert", "MAP.mp", "-o", "nofolder/OUT.mpi"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Contains(run.err, "cannot create file nofolder/OUT.mpi")) << run.err;
    EXPECT_EQ(Files(), std::set<std::string>{"MAP.mp"});
}

TEST_F(Convert, AFailedConversionLeavesAnExistingOutputAsItWas) {
    const std::string kept = "an earlier file\n";
    // Points on opposite sides of the globe: millions of cells, far more than
    // the indexed map can hold.
    WriteFile(work / "GLOBE.mp",
              "Name=Globe\r\n[POI]\r\nType=0x2f06\r\nData0=(60.0,-170.0)\r\n[END]\r\n"
              "[POI]\r\nType=0x2f06\r\nData0=(-60.0,170.0)\r\n[END]\r\n");
    // One byte over the 17,000,000 a map may have.
    std::ofstream(work / "BIG.mp").close();
    // `resize_file` works only on an existing file, hence the empty one made first. The added
    // bytes read as zeros, so no 17 MB have to be built in memory.
    fs::resize_file(work / "BIG.mp", 17'000'001);
    // The three runs fail at different points: the input cannot be opened, the result is too
    // large, the input is too large. Only the GLOBE.mp case names the output in its message.
    const struct {
        const char* map;
        const char* message;
    } cases[] = {
        {"missing.mp", "cannot open file missing.mp"},
        {"GLOBE.mp", "cannot create file OUT.mpi"},
        {"BIG.mp", "BIG.mp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        // Written afresh each round, so damage done by one case cannot carry over into the next.
        WriteFile(work / "OUT.mpi", kept);
        const ChildResult run = Gridmint({"convert", c.map, "-o", "OUT.mpi"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        EXPECT_EQ(ReadFile(work / "OUT.mpi"), kept);
        EXPECT_EQ(Files(), (std::set<std::string>{"BIG.mp", "GLOBE.mp", "OUT.mpi"}));
    }
}

TEST_F(Convert, TheMapItselfIsNeverTheOutput) {
    CopyFixture("worked_example.mp", "MAP.mp");
    const std::string map = ReadFile(work / "MAP.mp");
    // The second spelling is a different string for the same file, so comparing the two arguments
    // as text would not be enough to protect the map.
    for (const char* output : {"MAP.mp", "./MAP.mp"}) {
        SCOPED_TRACE(output);
        const ChildResult run = Gridmint({"convert", "MAP.mp", "-o", output});
        // Any failure code will do here; what matters is that the map keeps its bytes.
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(Contains(run.err, output)) << run.err;
        EXPECT_EQ(ReadFile(work / "MAP.mp"), map);
        EXPECT_EQ(Files(), std::set<std::string>{"MAP.mp"});
    }
}

TEST_F(Convert, AnyNameTheFolderAcceptsWorksAsAnOutput) {
    CopyFixture("worked_example.mp", "MAP.mp");
    // 255 bytes, the longest name a folder takes; the temporary beside it is short.
    const std::string longest(251, 'n');
    for (const std::string& name : {longest + ".mpi", std::string("-dash.mpi"), std::string("sp ace.mpi")}) {
        SCOPED_TRACE(name);
        // Joined to the option with "=", a name that begins with a dash cannot be taken for an
        // option of its own.
        const ChildResult run = Gridmint({"convert", "MAP.mp", "--quiet", "--output=" + name});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadFile(work / name), ReadFile(EngineFixture("worked_example.mpi")));
    }
    // Three outputs and MAP.mp make four; a temporary left behind would make five.
    EXPECT_EQ(Files().size(), 4u);
}

// Bytes from a map or a path never reach the terminal raw: no escape
// sequence can move the cursor, recolour the screen or retitle the window.
TEST_F(Convert, NamesAndPathsReachTheTerminalEscaped) {
    // Terminal sequences: the first, ended by \x07, sets the window title, and "\x1B[2J" clears
    // the screen. In the path below, "\x1B[31m" switches to red and "ap.mp" is what remains as
    // text.
    const std::string name = "Evil\x1B]0;owned\x07\x1B[2J";
    const std::string path = "m\x1B[31map.mp";
    // The last header does not begin with "[PO", so --report lists it as another section. That
    // brings bytes of the map to standard output, while its name and path go to standard error
    // with the summary.
    WriteFile(work / path, Map(Poi(45.25, -122.25) + "[POLYGON]\r\nType=0x4c\r\n[END]\r\n[\x1B[5mX]\r\n[END]\r\n", name));
    const ChildResult run = Gridmint({"convert", path, "--report"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find('\x1B'), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find('\x1B'), std::string::npos) << run.out;
    // The expected text holds a backslash, "x1B" and so on as ordinary characters. The output path
    // is derived from the map's, so it must be escaped as well.
    EXPECT_TRUE(Contains(run.err, "m\\x1B[31map.mp -> m\\x1B[31map.mpi: map \"Evil\\x1B]0;owned\\x07\\x1B[2J\"")) << run.err;
    EXPECT_TRUE(Contains(run.out, "[\\x1B[5mX]")) << run.out;
    // And in a failure's message.
    const ChildResult missing = Gridmint({"convert", "gone\x1B[2J.mp"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "gridmint: cannot open file gone\\x1B[2J.mp: No such file or directory\n");
}

struct WarningCase {
    const char* name;
    // A std::string and not a C string, because the contents may hold zero bytes.
    std::string bytes;
    const char* warning; // after "gridmint: warning: MAP.mp: "
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `WarningCase`.
void PrintTo(const WarningCase& c, std::ostream* os) {
    *os << c.name;
}

// Each input must give exactly one warning, so the empty file and the Png case must not also be
// told that they lack a name. Png passes its length, 29, because a string built from the literal
// alone would end at the first zero byte. NoRecord has a name but no coordinates: 2 objects found,
// none written.
const WarningCase kWarningCases[] = {
    {"Empty", "", "the file is empty"},
    {"Png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0", 29),
     "the file does not look like text (it holds zero bytes or many control bytes); is it a map?"},
    {"ControlBytes", Map(Poi(45.25, -122.25)) + std::string(20, '\x01'),
     "the file does not look like text (it holds zero bytes or many control bytes); is it a map?"},
    {"NoName", "[IMG ID]\r\nID=1\r\n[END-IMG ID]\r\n" + Poi(45.25, -122.25), "no map name found (no \"Name=\" line near the start); the file names the map \"ERROR\""},
    // A label that reads "=ERROR" is not a name line.
    {"NoNameButALabelERROR", "[IMG ID]\r\nID=1\r\n[END-IMG ID]\r\n[POI]\r\nType=0x2f06\r\nLabel=ERROR\r\nData0=(45.25,-122.25)\r\n[END]\r\n",
     "no map name found (no \"Name=\" line near the start); the file names the map \"ERROR\""},
    {"NoRecord", Map("[POI]\r\nType=0x2f06\r\n[END]\r\n[POI]\r\nType=0x2f06\r\n[END]\r\n"),
     "no record was written although 2 objects were found"},
};

class ConvertWarning : public ::testing::TestWithParam<WarningCase> {};

// The same map is converted three times: plainly, with -q and with --strict. A warning alone
// leaves the exit code at 0; --strict turns it into 1 but still writes the same bytes.
TEST_P(ConvertWarning, IsALineOnStandardErrorAndStrictFailsTheFileWrittenWhole) {
    const WarningCase& c = GetParam();
    ScratchFolder folder;
    WriteFile(folder / "MAP.mp", c.bytes);
    ChildOptions options;
    options.workingFolder = folder.path();
    const std::string line = std::string("gridmint: warning: MAP.mp: ") + c.warning + "\n";

    const ChildResult plain = RunGridmint({"convert", "MAP.mp", "-o", "plain.mpi"}, options);
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_TRUE(Contains(plain.err, line)) << plain.err;
    // First and last occurrence are the same, so the word appears once. The check before it has
    // already shown that it appears at all.
    EXPECT_EQ(plain.err.find("warning"), plain.err.rfind("warning")) << "one warning: " << plain.err;
    // --quiet silences the summary, not the warning.
    const ChildResult quiet = RunGridmint({"convert", "MAP.mp", "-o", "quiet.mpi", "-q"}, options);
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err, line);
    const ChildResult strict = RunGridmint({"convert", "MAP.mp", "-o", "strict.mpi", "--strict"}, options);
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_TRUE(Contains(strict.err, line)) << strict.err;
    // The text stops after the warning count, because the number of objects left out differs
    // between cases: NoRecord has 2.
    EXPECT_TRUE(Contains(strict.err, "gridmint: MAP.mp: failed by --strict (1 warning, ")) << strict.err;
    EXPECT_EQ(ReadFile(folder / "strict.mpi"), ReadFile(folder / "plain.mpi"));
    trust::ExpectValidIndexedMap(folder / "strict.mpi");
}

// The generated part of a test's name may hold only letters, digits and underscores, which limits
// what `name` can be.
INSTANTIATE_TEST_SUITE_P(Cases, ConvertWarning, ::testing::ValuesIn(kWarningCases),
                         [](const ::testing::TestParamInfo<WarningCase>& info) { return std::string(info.param.name); });

// The engine tells a map called "ERROR" from a map without a name line.
TEST(ConvertWarnings, AMapCalledERRORHasANameAllTheSame) {
    ScratchFolder folder;
    WriteFile(folder / "MAP.mp", "[IMG ID]\r\nName=ERROR\r\n[END-IMG ID]\r\n" + Poi(45.25, -122.25));
    // --strict would turn a warning into exit code 1, and -q silences the summary, so code 0 with
    // nothing on standard error means that no warning was given.
    const ChildResult result = RunGridmint({"convert", folder / "MAP.mp", "-o", folder / "MAP.mpi", "-q", "--strict"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
}

// Objects left out fail a map under --strict even when there is no warning: no_end.mp gives 0
// warnings and 1 object left out. The output is kept and valid, and the message says so, since
// exit code 1 alone would suggest that nothing was written.
TEST(ConvertStrict, FailsAMapWithObjectsLeftOutAndPassesAWholeOne) {
    ScratchFolder folder;
    const ChildResult leftOut =
        RunGridmint({"convert", TrustFixture("left_out/no_end.mp"), "-o", folder / "no_end.mpi", "--strict"});
    EXPECT_EQ(leftOut.exitCode, 1);
    EXPECT_TRUE(Contains(leftOut.err, "failed by --strict (0 warnings, 1 object left out); " +
                                          (folder / "no_end.mpi").string() + " was written whole\n"))
        << leftOut.err;
    trust::ExpectValidIndexedMap(folder / "no_end.mpi");
    const ChildResult whole =
        RunGridmint({"convert", GRIDMINT_EXAMPLE_MAP, "-o", folder / "example.mpi", "--strict", "-q"});
    EXPECT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_EQ(whole.err, "");
}

} // namespace
} // namespace gridmint::clitest
