// SPDX-License-Identifier: MIT
// Whole files: every NAME.mp of the fixtures folder (and of the shared
// acceptance folder, where present) converts to exactly NAME.mpi, as one load
// and one conversion in a fresh program would.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/engine_internals.h"
#include "test_support.h"

namespace gridmint::test {
namespace {

// Both folders come from macros the build has to define. Their contents are read when the test
// program runs, so a new map needs no change here.
const std::filesystem::path kFixtures = GRIDMINT_FIXTURES_DIR;
const std::filesystem::path kSharedCases = GRIDMINT_SHARED_CASES_DIR;

// Gives bare stems, so "lf_only.mp" becomes "lf_only". The extension must match exactly, which
// keeps the .mpi files out. A folder that does not exist gives an empty list instead of an
// exception.
std::vector<std::string> MapsIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    if (std::filesystem::is_directory(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".mp") {
                names.push_back(entry.path().stem().string());
            }
        }
    }
    // A directory iterator promises no order; sorting keeps the order of the tests the same
    // everywhere.
    std::sort(names.begin(), names.end());
    return names;
}

// Both object searches must write the same bytes: the plain one is the
// reference the fast one is held to.
class BothSearches {
public:
    // objectSearch is shared by the whole program. The destructor puts it back however the test
    // body ends, so later tests do not inherit the last search tried.
    BothSearches() : saved_(objectSearch) {}
    ~BothSearches() { objectSearch = saved_; }
    static constexpr ObjectSearch kAll[] = {ObjectSearch::kPlain, ObjectSearch::kFast};
    static const char* Name(ObjectSearch search) {
        return search == ObjectSearch::kPlain ? "plain search" : "fast search";
    }

private:
    ObjectSearch saved_;
};

// WorkspaceTest already brings the googletest base class, so only the parameter interface is
// added; TestWithParam would bring that base in twice.
class FixtureTest : public WorkspaceTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(FixtureTest, ConvertsToTheExpectedFile) {
    const std::filesystem::path map = kFixtures / (GetParam() + ".mp");
    // replace_extension changes the path it is called on, hence the temporary copy.
    const std::string expected = ReadFile(std::filesystem::path(map).replace_extension(".mpi"));
    BothSearches restore;
    for (const ObjectSearch search : BothSearches::kAll) {
        SCOPED_TRACE(BothSearches::Name(search));
        ResetWorkspace();
        objectSearch = search;
        EXPECT_TRUE(SameBytes(ConvertFile(map), expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureTest, ::testing::ValuesIn(MapsIn(kFixtures)),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // The stem becomes part of the test's name, where googletest takes
                             // only letters, digits and underscores, so fixture files must be
                             // named that way.
                             return info.param;
                         });

class WholeFileTest : public WorkspaceTest {};

TEST_F(WholeFileTest, WorkedExampleGivesThe109ByteFile) {
    // The first index holds 81, the offset of the second header: 13 bytes of name lines, 16 of
    // header and 52 of record. The last header holds zero. The coordinates are little-endian
    // floats, 45.25 and -122.25.
    const unsigned char expected[109] = {
        0x0D, 0x0A, 0x4E, 0x61, 0x6D, 0x65, 0x3D, 0x54, 0x65, 0x73, 0x74, 0x0D, 0x0A, 0x5B,
        0x49, 0x4E, 0x44, 0x45, 0x58, 0x3D, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x38, 0x31,
        0x5D, 0x5B, 0x50, 0x4F, 0x49, 0x5D, 0x0D, 0x0A, 0x54, 0x79, 0x70, 0x65, 0x3D, 0x30,
        0x78, 0x32, 0x66, 0x30, 0x36, 0x0D, 0x0A, 0x4C, 0x61, 0x62, 0x65, 0x6C, 0x3D, 0x43,
        0x41, 0x46, 0x45, 0x0D, 0x0A, 0x44, 0x61, 0x74, 0x61, 0x30, 0x3D, 0x28, 0x00, 0x00,
        0x35, 0x42, 0x00, 0x80, 0xF4, 0xC2, 0x5B, 0x45, 0x4E, 0x44, 0x5D, 0x5B, 0x49, 0x4E,
        0x44, 0x45, 0x58, 0x3D, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x5D, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    };
    const std::string file = ConvertFile(kFixtures / "worked_example.mp");
    EXPECT_TRUE(
        SameBytes(file, std::string(reinterpret_cast<const char*>(expected), sizeof expected)));
    // The 12 zero bytes that end the file are not counted: 109 - 12 = 97.
    EXPECT_EQ(outputLength, 97);
}

TEST_F(WholeFileTest, LineFeedsAloneConvertAsTheirCrLfTwin) {
    EXPECT_TRUE(SameBytes(ConvertFile(kFixtures / "lf_only.mp"),
                          ConvertFile(kFixtures / "interleaved.mp")));
}

TEST_F(WholeFileTest, SharedAcceptanceMapsConvertExactly) {
    const std::vector<std::string> names = MapsIn(kSharedCases);
    if (names.empty()) {
        // An absent or empty folder shows up as a skipped test, not as a pass.
        GTEST_SKIP() << "no acceptance maps in " << kSharedCases;
    }
    BothSearches restore;
    for (const ObjectSearch search : BothSearches::kAll) {
        SCOPED_TRACE(BothSearches::Name(search));
        objectSearch = search;
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            ResetWorkspace(); // each expected file is a fresh program's
            const std::filesystem::path map = kSharedCases / (name + ".mp");
            EXPECT_TRUE(SameBytes(ConvertFile(map), ReadFile(kSharedCases / (name + ".mpi"))));
        }
    }
}

} // namespace
} // namespace gridmint::test
