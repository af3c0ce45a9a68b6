// SPDX-License-Identifier: MIT
// gridmint dump and gridmint verify, run as a user runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/trust/child_process.h"
#include "tests/trust/verify_helper.h"

namespace gridmint::trust {
namespace {

class ReadBack : public ::testing::Test {
protected:
    // Converts a fixture into the scratch folder and returns the .mpi path.
    std::string Convert(const std::string& fixture) {
        const std::string output = folder / (fixture + "i");
        const ChildResult converted = RunGridmint({"convert", FixturePath(fixture), "-o", output, "--quiet"});
        EXPECT_EQ(converted.exitCode, 0) << converted.err;
        return output;
    }
    ScratchFolder folder;
};

TEST_F(ReadBack, VerifyAndDumpTheWorkedExample) {
    const std::string file = Convert("cafe_after_img_header.mp");
    EXPECT_EQ(ReadFile(file).size(), 109u);
    const ChildResult verified = RunGridmint({"verify", file});
    EXPECT_EQ(verified.exitCode, 0);
    EXPECT_EQ(verified.out, file + ": map \"Test\", 2 cells, 1 records, 1 pairs\n");
    EXPECT_EQ(verified.err, "");

    const ChildResult dumped = RunGridmint({"dump", file});
    EXPECT_EQ(dumped.exitCode, 0);
    EXPECT_EQ(dumped.err, "");
    EXPECT_EQ(dumped.out,
              "map \"Test\"\n"
              "cell 0 at 13, next 81\n"
              "  record at 29, 1 pair\n"
              "    text [POI]\\r\\nType=0x2f06\\r\\nLabel=CAFE\\r\\nData0=(\n"
              "    pair 45.25 -122.25\n"
              "cell 1 at 81, next 0\n");
}

TEST_F(ReadBack, StrayHeaderBytesInNamesAndLabelsDoNotMisleadTheReader) {
    const std::string file = Convert("stray_structure.mp");
    ExpectValidIndexedMap(file);
    const ChildResult dumped = RunGridmint({"dump", file});
    EXPECT_EQ(dumped.exitCode, 0) << dumped.err;
    EXPECT_NE(dumped.out.find("map \"[IN stray\"\n"), std::string::npos) << dumped.out;
    EXPECT_NE(dumped.out.find("    text [POI]\\r\\nType=0x2f06\\r\\nLabel=[INDEX=00000000] [END\\r\\nData0=(\n"
                              "    pair 45.25 -122.25\n"),
              std::string::npos)
        << dumped.out;
    // Pairs of every coordinate line, in text order; a pair text shorter than
    // eight bytes loses nothing.
    EXPECT_NE(dumped.out.find("  record at "), std::string::npos);
    EXPECT_NE(dumped.out.find("    text [POLYLINE]\\r\\nLabel=A\\tB\\r\\nData0=(\n"
                              "    pair 45.0999985 -122.099998\n"
                              "    pair 45 -122\n"
                              "    pair 45.1499977 -122.150002\n"),
              std::string::npos)
        << dumped.out;
}

TEST_F(ReadBack, BrokenFilesFailWithTheFaultAndItsOffset) {
    std::string bytes = ReadFile(Convert("cafe_after_img_header.mp"));
    bytes.replace(26, 2, "13");
    const std::string broken = folder / "broken.mpi";
    WriteFile(broken, bytes);

    const ChildResult verified = RunGridmint({"verify", broken});
    EXPECT_EQ(verified.exitCode, 1);
    EXPECT_EQ(verified.out, "");
    EXPECT_EQ(verified.err, "gridmint verify: " + broken +
                                ": offset 20: the cell header names offset 13, which is not behind it; "
                                "the next cell header must follow it\n");

    // The dump shows what a reader got before the fault.
    const ChildResult dumped = RunGridmint({"dump", broken});
    EXPECT_EQ(dumped.exitCode, 1);
    EXPECT_EQ(dumped.out, "map \"Test\"\n");
    EXPECT_EQ(dumped.err.rfind("gridmint dump: " + broken + ": offset 20: ", 0), 0u) << dumped.err;
}

TEST_F(ReadBack, UnreadableFilesAndBadUsage) {
    const std::string missing = folder / "missing.mpi";
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string err;
    };
    const Case cases[] = {
        {{"verify", missing}, 1, "gridmint verify: Cannot open file " + missing + ": No such file or directory\n"},
        {{"dump", missing}, 1, "gridmint dump: Cannot open file " + missing + ": No such file or directory\n"},
        {{"verify", folder.path()}, 1, "gridmint verify: Cannot open file " + folder.path().string() + ": it is a folder\n"},
        {{"verify"}, 2, "gridmint verify: no .mpi file given. Try 'gridmint verify --help'.\n"},
        {{"dump", "a.mpi", "b.mpi"}, 2, "gridmint dump: more than one file given ('b.mpi'). Try 'gridmint dump --help'.\n"},
        {{"verify", "--deep", "a.mpi"}, 2, "gridmint verify: unknown option '--deep'. Try 'gridmint verify --help'.\n"},
    };
    for (const Case& c : cases) {
        const ChildResult result = RunGridmint(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.err;
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "");
    }
}

// The engine's fixtures: their expected files, and what the program makes of
// their maps today, must all be readable.
TEST(ReadBackFixtures, EveryFixtureOfTheSuiteVerifies) {
    const std::filesystem::path fixtures(ENGINE_FIXTURES_DIR);
    if (!std::filesystem::is_directory(fixtures)) {
        GTEST_SKIP() << "no fixtures at " << fixtures;
    }
    ScratchFolder folder;
    for (const auto& entry : std::filesystem::directory_iterator(fixtures)) {
        if (entry.path().extension() == ".mpi") {
            ExpectValidIndexedMap(entry.path().string());
        } else if (entry.path().extension() == ".mp") {
            const std::string output = folder / (entry.path().stem().string() + ".mpi");
            const ChildResult converted = RunGridmint({"convert", entry.path().string(), "-o", output, "--quiet"});
            EXPECT_EQ(converted.exitCode, 0) << converted.err;
            ExpectValidIndexedMap(output);
        }
    }
}

TEST(Help, ListsDumpVerifyAndReport) {
    const ChildResult top = RunGridmint({"--help"});
    EXPECT_NE(top.out.find("\n  dump "), std::string::npos) << top.out;
    EXPECT_NE(top.out.find("\n  verify "), std::string::npos) << top.out;
    EXPECT_NE(RunGridmint({"convert", "--help"}).out.find("--report"), std::string::npos);
    for (const char* command : {"dump", "verify"}) {
        const ChildResult help = RunGridmint({command, "--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.out.rfind(std::string("Usage: gridmint ") + command + " FILE.mpi\n", 0), 0u) << help.out;
    }
}

} // namespace
} // namespace gridmint::trust
