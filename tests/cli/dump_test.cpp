// SPDX-License-Identifier: MIT
// gridmint dump, run as a user runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/cli/cli_test_support.h"
#include "tests/trust/verify_helper.h"

namespace gridmint::clitest {
namespace {


// Runs the dump command as a child process and compares its exit code, standard output and
// standard error with what a user should see. Each test works in its own scratch folder. Most
// inputs are made by converting a .mp map first, so a broken convert command shows up here too.
// The expected offsets and coordinates are tied to the fixtures' contents and change with them.
// Exit code 1 stands for a file or stream that failed, and 2 for a command line that was refused.
TEST(Dump, PrintsTheWorkedExampleAsADeviceReadsIt) {
    ScratchFolder folder;
    const ChildResult dumped = RunGridmint({"dump", ConvertTrustFixture(folder, "cafe_after_img_header.mp")});
    EXPECT_EQ(dumped.exitCode, 0);
    EXPECT_EQ(dumped.err, "");
    // The offsets form a chain: cell 0 names 81 as next, cell 1 sits at 81, and its next of 0 ends
    // the list. Line ends inside a record are printed as \r\n escapes, so each text stays on one
    // output line. 45.25 and -122.25 are exact in binary and print without rounding digits.
    EXPECT_EQ(dumped.out,
              "map \"Test\"\n"
              "cell 0 at 13, next 81\n"
              "  record at 29, 1 pair\n"
              "    text [POI]\\r\\nType=0x2f06\\r\\nLabel=CAFE\\r\\nData0=(\n"
              "    pair 45.25 -122.25\n"
              "cell 1 at 81, next 0\n");
}

TEST(Dump, StrayHeaderBytesInNamesAndLabelsDoNotMisleadTheReader) {
    ScratchFolder folder;
    const std::string file = ConvertTrustFixture(folder, "stray_structure.mp");
    // Checks the converted file on its own first, so that a wrong dump below points at the reader
    // and not at the map it was given.
    trust::ExpectValidIndexedMap(file);
    const ChildResult dumped = RunGridmint({"dump", file});
    EXPECT_EQ(dumped.exitCode, 0) << dumped.err;
    EXPECT_TRUE(Contains(dumped.out, "map \"[IN stray\"\n")) << dumped.out;
    EXPECT_TRUE(Contains(dumped.out, "    text [POI]\\r\\nType=0x2f06\\r\\nLabel=[INDEX=00000000] [END\\r\\nData0=(\n"
                                     "    pair 45.25 -122.25\n"))
        << dumped.out;
    // Pairs of every coordinate line, in text order; a pair text shorter than
    // eight bytes loses nothing.
    EXPECT_TRUE(Contains(dumped.out, "    text [POLYLINE]\\r\\nLabel=A\\tB\\r\\nData0=(\n"
                                     "    pair 45.0999985 -122.099998\n"
                                     "    pair 45 -122\n"
                                     "    pair 45.1499977 -122.150002\n"))
        << dumped.out;
}

TEST(Dump, ShowsWhatWasReadBeforeAFault) {
    ScratchFolder folder;
    std::string bytes = ReadFile(ConvertTrustFixture(folder, "cafe_after_img_header.mp"));
    // Overwrites two bytes in place, so the file keeps its length and nothing after them moves.
    // The bytes lie in cell 0, which runs from 13 to 81 in this map. The name comes before it and
    // is still printed, but no cell line follows.
    bytes.replace(26, 2, "13");
    const std::string broken = folder / "broken.mpi";
    WriteFile(broken, bytes);
    const ChildResult dumped = RunGridmint({"dump", broken});
    EXPECT_EQ(dumped.exitCode, 1);
    EXPECT_EQ(dumped.out, "map \"Test\"\n");
    // rfind with position 0 matches only at the start, so this pins the file name and the offset
    // but leaves the wording of the reason free.
    EXPECT_EQ(dumped.err.rfind("gridmint dump: " + broken + ": offset 20: ", 0), 0u) << dumped.err;
}

TEST(Dump, UnreadableFilesAndBadUsage) {
    ScratchFolder folder;
    const std::string missing = folder / "missing.mpi";
    const std::string huge = folder / "huge.mpi";
    // The file has to exist before resize_file can stretch it.
    WriteFile(huge, "");
    // Sparse, and refused before a byte is read.
    std::filesystem::resize_file(huge, 2'000'000'000);
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string err;
    };
    // Files that cannot be read give 1 and bad usage gives 2. With two missing files both are
    // reported, so the first failure does not end the run. With -x only the option is reported,
    // which shows that a.mpi was not tried.
    const Case cases[] = {
        {{"dump", missing}, 1, "gridmint dump: cannot open file " + missing + ": No such file or directory\n"},
        {{"dump", huge}, 1, "gridmint dump: cannot read file " + huge +
                                ": it is 2000000000 bytes long, more than the 17092488 bytes of the largest indexed map\n"},
        {{"dump"}, 2, "gridmint dump: no .mpi file given. Try 'gridmint dump --help'.\n"},
        {{"dump", "a.mpi", "b.mpi"}, 1, "gridmint dump: cannot open file a.mpi: No such file or directory\n"
                                        "gridmint dump: cannot open file b.mpi: No such file or directory\n"},
        {{"dump", "-x", "a.mpi"}, 2, "gridmint dump: unknown option '-x'. Try 'gridmint dump --help'.\n"},
    };
    for (const Case& c : cases) {
        const ChildResult result = RunGridmint(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.err;
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "");
    }
}

TEST(Dump, SeveralFilesEachBeginWithTheirName) {
    ScratchFolder folder;
    const std::string file = ConvertTrustFixture(folder, "cafe_after_img_header.mp");
    // A single file is dumped without a file line. Its output serves as the expected body for each
    // half of the double run, where the same file given twice is dumped twice.
    const std::string alone = RunGridmint({"dump", file}).out;
    const ChildResult both = RunGridmint({"dump", file, file});
    EXPECT_EQ(both.exitCode, 0) << both.err;
    const std::string named = "file \"" + file + "\"\n" + alone;
    EXPECT_EQ(both.out, named + named);
}

TEST(Dump, AFullStandardOutputIsAFailure) {
    ScratchFolder folder;
    const std::string file = ConvertTrustFixture(folder, "cafe_after_img_header.mp");
    ChildOptions options;
    // Every write to /dev/full fails with "No space left on device", the reason expected at the
    // end of the message.
    options.standardOutput = "/dev/full";
    const ChildResult result = RunGridmint({"dump", file}, options);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "gridmint dump: cannot write the dump of " + file + " to standard output: No space left on device\n");
}

TEST(Dump, TextIsReadInTheCodePageAsked) {
    ScratchFolder folder;
    // "Moskva" in Cyrillic, in code page 1251; an indexed map does not keep
    // its map's CodePage=.
    WriteFile(folder / "cyrillic.mp", "[IMG ID]\r\nName=\xCC\r\nCodePage=1251\r\n[END-IMG ID]\r\n[POI]\r\nType=0x0400\r\n"
                                      "Label=\xCC\xEE\xF1\xEA\xE2\xE0\r\nData0=(55.75,37.60)\r\n[END]\r\n");
    ASSERT_EQ(RunGridmint({"convert", folder / "cyrillic.mp", "--quiet"}).exitCode, 0);
    // The same stored byte reads differently in each case: 0xCC is U+041C in code page 1251,
    // printed as UTF-8 D0 9C, but U+00CC in 1252, printed as C3 8C. With raw it comes out as the
    // four characters \xCC.
    const struct {
        std::vector<std::string> options;
        std::string name;
        std::string label;
    } cases[] = {
        {{}, "\xC3\x8C", "\xC3\x8C\xC3\xAE\xC3\xB1\xC3\xAA\xC3\xA2\xC3\xA0"}, // auto: 1252
        {{"--codepage", "1251"}, "\xD0\x9C", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"},
        {{"--codepage", "raw"}, "\\xCC", "\\xCC\\xEE\\xF1\\xEA\\xE2\\xE0"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"dump", folder / "cyrillic.mpi"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ChildResult dumped = RunGridmint(arguments);
        EXPECT_EQ(dumped.exitCode, 0) << dumped.err;
        EXPECT_TRUE(Contains(dumped.out, "map \"" + c.name + "\"\n")) << dumped.out;
        EXPECT_TRUE(Contains(dumped.out, "\\r\\nLabel=" + c.label + "\\r\\nData0=(\n")) << dumped.out;
    }
    // A number that iconv does not know is still a valid option value: the dump warns, falls back
    // to escaped bytes and succeeds. A word such as koi8 is a usage error instead.
    const ChildResult unknown = RunGridmint({"dump", folder / "cyrillic.mpi", "--codepage", "9999"});
    EXPECT_EQ(unknown.exitCode, 0);
    EXPECT_TRUE(Contains(unknown.err, "code page 9999 is not known to iconv")) << unknown.err;
    EXPECT_TRUE(Contains(unknown.out, "Label=\\xCC\\xEE")) << unknown.out;
    const ChildResult bad = RunGridmint({"dump", folder / "cyrillic.mpi", "--codepage", "koi8"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(Contains(bad.err, "--codepage must be auto, raw or a code page number")) << bad.err;
}

} // namespace
} // namespace gridmint::clitest
