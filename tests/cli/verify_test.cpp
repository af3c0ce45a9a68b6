// SPDX-License-Identifier: MIT
// gridmint verify, run as a user runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/cli/cli_test_support.h"
#include "tests/trust/verify_helper.h"

namespace gridmint::clitest {
namespace {

using trust::ExpectValidIndexedMap;


// Converts the fixture and checks the result in a child process, comparing exit code and both
// streams exactly. A success line begins with the path just as it was passed in, which is why the
// expected text is built from the same string.
TEST(Verify, SummarisesASoundFile) {
    ScratchFolder folder;
    const std::string file = ConvertTrustFixture(folder, "cafe_after_img_header.mp");
    // Pins the layout as well as the size: the tests that damage this same file patch it at a
    // fixed offset.
    EXPECT_EQ(ReadFile(file).size(), 109u);
    const ChildResult verified = RunGridmint({"verify", file});
    EXPECT_EQ(verified.exitCode, 0);
    EXPECT_EQ(verified.out, file + ": map \"Test\", 2 cells, 1 record, 1 pair\n");
    EXPECT_EQ(verified.err, "");
}

// Damages one field of a sound file. The message must give the offset of the header holding the
// bad value, 20, and not that of the patched bytes, 26.
TEST(Verify, NamesTheFaultAndItsOffset) {
    ScratchFolder folder;
    std::string bytes = ReadFile(ConvertTrustFixture(folder, "cafe_after_img_header.mp"));
    // Overwrites two digits with two digits, so the length and the place of everything else stay
    // as they were. The header at 20 then names 13 as the next one; 13 lies before 20, so the
    // chain would run backwards.
    bytes.replace(26, 2, "13");
    const std::string broken = folder / "broken.mpi";
    WriteFile(broken, bytes);
    const ChildResult verified = RunGridmint({"verify", broken});
    EXPECT_EQ(verified.exitCode, 1);
    EXPECT_EQ(verified.out, "");
    EXPECT_EQ(verified.err, "gridmint verify: " + broken +
                                ": offset 20: the cell header names offset 13, which is not behind it; "
                                "the next cell header must follow it\n");
}

// Exit code 1 means a file could not be read, 2 that the command line itself was wrong. With an
// unknown option the files are not looked at: the `--deep` case expects no line about a.mpi.
TEST(Verify, UnreadableFilesAndBadUsage) {
    ScratchFolder folder;
    const std::string missing = folder / "missing.mpi";
    const std::string huge = folder / "huge.mpi";
    WriteFile(huge, "");
    // One byte above the limit of 17092488. resize_file needs an existing file, hence the empty
    // one written first.
    std::filesystem::resize_file(huge, 17'092'489);
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string err;
    };
    const Case cases[] = {
        {{"verify", missing}, 1, "gridmint verify: cannot open file " + missing + ": No such file or directory\n"},
        {{"verify", folder.path()}, 1, "gridmint verify: cannot open file " + folder.path().string() + ": it is a folder\n"},
        {{"verify", huge}, 1, "gridmint verify: cannot read file " + huge +
                                  ": it is 17092489 bytes long, more than the 17092488 bytes of the largest indexed map\n"},
        {{"verify", "gone\x1B[2J.mpi"}, 1, "gridmint verify: cannot open file gone\\x1B[2J.mpi: No such file or directory\n"},
        {{"verify"}, 2, "gridmint verify: no .mpi file given. Try 'gridmint verify --help'.\n"},
        {{"verify", ""}, 2, "gridmint verify: an empty file name was given. Try 'gridmint verify --help'.\n"},
        // Every file is checked, also after one that failed.
        {{"verify", "a.mpi", "b.mpi"}, 1, "gridmint verify: cannot open file a.mpi: No such file or directory\n"
                                          "gridmint verify: cannot open file b.mpi: No such file or directory\n"},
        {{"verify", "--deep", "a.mpi"}, 2, "gridmint verify: unknown option '--deep'. Try 'gridmint verify --help'.\n"},
    };
    for (const Case& c : cases) {
        const ChildResult result = RunGridmint(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.err;
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "");
    }
}

TEST(Verify, ChecksEveryFileGivenAndSaysWhichFailed) {
    ScratchFolder folder;
    const std::string sound = ConvertTrustFixture(folder, "cafe_after_img_header.mp");
    std::string bytes = ReadFile(sound);
    bytes.replace(26, 2, "13");
    const std::string broken = folder / "broken.mpi";
    WriteFile(broken, bytes);
    // The sound file stands on both sides of the broken one: its second line shows that checking
    // went on, and the exit code stays 1 although the last file passed.
    const ChildResult verified = RunGridmint({"verify", sound, broken, sound});
    EXPECT_EQ(verified.exitCode, 1);
    const std::string line = sound + ": map \"Test\", 2 cells, 1 record, 1 pair\n";
    EXPECT_EQ(verified.out, line + line);
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // wording after the offset open.
    EXPECT_EQ(verified.err.rfind("gridmint verify: " + broken + ": offset 20: ", 0), 0u) << verified.err;
}

TEST(Verify, AFullStandardOutputIsAFailure) {
    ScratchFolder folder;
    ChildOptions options;
    // On Linux every write to this device fails with ENOSPC. The map is sound, so exit code 1 can
    // come only from the lost output.
    options.standardOutput = "/dev/full";
    const ChildResult result = RunGridmint({"verify", ConvertTrustFixture(folder, "cafe_after_img_header.mp")}, options);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "gridmint: cannot write to standard output: No space left on device\n");
}

// The engine's fixtures: their expected files, and what the program makes of
// their maps today, must all be readable.
TEST(Verify, EveryFixtureOfTheSuiteVerifies) {
    const std::filesystem::path fixtures(GRIDMINT_FIXTURES_DIR);
    ScratchFolder folder;
    for (const auto& entry : std::filesystem::directory_iterator(fixtures)) {
        if (entry.path().extension() == ".mpi") {
            ExpectValidIndexedMap(entry.path().string());
        } else if (entry.path().extension() == ".mp") {
            // Converted maps go to the scratch folder, which leaves the fixture folder unchanged
            // while it is being iterated.
            const std::string output = folder / (entry.path().stem().string() + ".mpi");
            const ChildResult converted = RunGridmint({"convert", entry.path().string(), "-o", output, "--quiet"});
            EXPECT_EQ(converted.exitCode, 0) << converted.err;
            ExpectValidIndexedMap(output);
        }
    }
}

} // namespace
} // namespace gridmint::clitest
