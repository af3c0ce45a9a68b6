// SPDX-License-Identifier: MIT
// convert's account of the objects it leaves out: one small map per reason,
// next to the report it must give (left_out/NAME.mp, left_out/NAME.report).
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/cli/cli_test_support.h"
#include "tests/trust/verify_helper.h"

namespace gridmint::clitest {
namespace {

using trust::ExpectValidIndexedMap;

struct ReportCase {
    const char* name;
    const char* summary; // the summary's last line but the other sections
};

const ReportCase kCases[] = {
    {"no_key", "3 objects found, 1 written, 2 left out: 2 no coordinate key within 200 bytes"},
    {"outside_grid", "2 objects found, 1 written, 1 left out: 1 first point outside the grid"},
    {"cell_edge", "4 objects found, 2 written, 2 left out: 2 first point on a cell edge"},
    {"taken_into_cut", "2 objects found, 1 written, 1 left out: 1 taken into the cut of the object before"},
    {"no_pair_of_its_own",
     "3 objects found, 1 written, 2 left out: 1 taken into the cut of the object before, 1 no pair of its own"},
    {"no_end", "2 objects found, 1 written, 1 left out: 1 no END] behind it"},
    {"inside_cut", "2 objects found, 1 written, 1 left out: 1 inside another object's cut"},
    {"changed_by_cut", "3 objects found, 2 written, 1 left out: 1 key or pair changed by a cut"},
    {"no_key_lf", "3 objects found, 1 written, 2 left out: 2 no coordinate key within 200 bytes"},
    // Objects alike on one line are listed as one.
    {"objects_in_label", "6 objects found, 2 written, 4 left out: 4 taken into the cut of the object before"},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ReportCase& c, std::ostream* os) {
    *os << c.name;
}

class LeftOutReport : public ::testing::TestWithParam<ReportCase> {
protected:
    ScratchFolder folder;
};

TEST_P(LeftOutReport, ListsEachObjectLeftOutAndLeavesTheFileAsItWas) {
    const ReportCase& c = GetParam();
    const std::string map = TrustFixture(std::string("left_out/") + c.name + ".mp");
    const std::string reported = folder / "reported.mpi";
    const ChildResult result = RunGridmint({"convert", map, "-o", reported, "--report"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Each line begins MAP:LINE:, the map named as given.
    EXPECT_EQ(result.out, ReportOfFixture(c.name, map));
    EXPECT_NE(result.err.find(std::string("\n") + c.summary + "\n"), std::string::npos) << result.err;
    // Line ends read as CR LF are mentioned once, and only when there were any.
    const bool bareLineFeeds = std::string(c.name).ends_with("_lf");
    EXPECT_EQ(result.err.find("line feeds without a carriage return"), result.err.rfind("line feeds without a carriage return"));
    EXPECT_EQ(result.err.find("read 28 line feeds without a carriage return as CR LF\n") != std::string::npos, bareLineFeeds)
        << result.err;
    ExpectValidIndexedMap(reported);

    // The counts add up, and the records written are the records in the file.
    std::smatch counts;
    ASSERT_TRUE(std::regex_search(result.err, counts, std::regex(R"((\d+) objects? found, (\d+) written, (\d+) left out)")));
    EXPECT_EQ(std::stoi(counts[1]), std::stoi(counts[2]) + std::stoi(counts[3]));
    const std::string records = counts[2].str() + (counts[2].str() == "1" ? " record, " : " records, ");
    EXPECT_NE(RunGridmint({"verify", reported}).out.find(", " + records), std::string::npos);

    // Neither the report nor the object search changes a byte of the file or the report.
    const std::string quiet = folder / "quiet.mpi";
    ASSERT_EQ(RunGridmint({"convert", map, "-o", quiet, "--quiet"}).exitCode, 0);
    EXPECT_EQ(ReadFile(quiet), ReadFile(reported));
    const std::string plain = folder / "plain.mpi";
    const ChildResult plainSearch = RunGridmint({"convert", map, "-o", plain, "--report", "--plain-search"});
    EXPECT_EQ(plainSearch.out, result.out);
    EXPECT_EQ(ReadFile(plain), ReadFile(reported));
}

INSTANTIATE_TEST_SUITE_P(Reasons, LeftOutReport, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

TEST(LeftOutSummary, SaysWhenNothingWasLeftOutAndCountsOtherSectionsApart) {
    ScratchFolder folder;
    const ChildResult result =
        RunGridmint({"convert", TrustFixture("cafe_after_img_header.mp"), "-o", folder / "out.mpi", "--report"});
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, TrustFixture("cafe_after_img_header.mp") + ": other section [IMG ID]: 1\n");
    EXPECT_NE(result.err.find("\n1 object found, all written\n"
                              "1 section is not an object to this program (not \"[PO\"): 1 [IMG ID]\n"),
              std::string::npos)
        << result.err;
    // A header of control bytes and bytes that are no UTF-8 is escaped once.
    WriteFile(folder / "odd_section.mp", Map(std::string("[ODD\x1b\xff\\]\r\n[END]\r\n") + Poi(47.15, 8.25), "Odd"));
    const ChildResult odd = RunGridmint({"convert", folder / "odd_section.mp", "-o", folder / "odd.mpi"});
    ASSERT_EQ(odd.exitCode, 0) << odd.err;
    EXPECT_NE(odd.err.find(", 1 [ODD\\x1B\\xFF\\\\]\n"), std::string::npos) << odd.err;
    // --quiet silences the summary, not the report asked for.
    const ChildResult quiet =
        RunGridmint({"convert", TrustFixture("left_out/no_end.mp"), "-o", folder / "q.mpi", "--quiet", "--report"});
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(quiet.out, ReportOfFixture("no_end", TrustFixture("left_out/no_end.mp")));
    // The map is named as given, relative too: an editor or grep finds the line.
    ChildOptions inFixtures;
    inFixtures.workingFolder = TrustFixture("left_out");
    const ChildResult relative =
        RunGridmint({"convert", "no_end.mp", "-o", folder / "r.mpi", "--quiet", "--report"}, inFixtures);
    EXPECT_EQ(relative.out, ReadFile(TrustFixture("left_out/no_end.report")));
}

// Headers are kept once for the objects that share them: each object left
// out is still named by its own, also among many alike of the same length.
TEST(LeftOutHeaders, NamesEachObjectByItsOwn) {
    ScratchFolder folder;
    const std::string order = "ABACDEFAGBBHA";
    std::string objects;
    for (const char kind : order) {
        objects += std::string("[PO") + kind + "]\r\nType=0x1\r\n[END]\r\n";
    }
    WriteFile(folder / "kinds.mp", Map(Poi(47.15, 8.25) + objects, "Kinds"));
    const ChildResult result = RunGridmint({"convert", folder / "kinds.mp", "-o", folder / "kinds.mpi", "--report"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::string named;
    const std::regex header(R"(:\d+: \[PO(.)\]: )");
    for (auto it = std::sregex_iterator(result.out.begin(), result.out.end(), header); it != std::sregex_iterator();
         ++it) {
        named += (*it)[1].str();
    }
    EXPECT_EQ(named, order) << result.out;
}

} // namespace
} // namespace gridmint::clitest
