// SPDX-License-Identifier: MIT
// Inputs and outputs that fail, through the program as a user runs it: exit
// code 1, a message that names the file, no output file left behind (no
// temporary either), and an existing output left exactly as it was. The
// tests run as root, so no case relies on permission bits.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/trust/child_process.h"
#include "tests/trust/verify_helper.h"

namespace gridmint::trust {
namespace {

namespace fs = std::filesystem;

std::string Poi(double latitude, double longitude) {
    return "[POI]\r\nType=0x2f06\r\nLabel=CAFE\r\nData0=(" + std::to_string(latitude) + "," +
           std::to_string(longitude) + ")\r\n[END]\r\n";
}

std::string Map(const std::string& objects) {
    return "[IMG ID]\r\nName=Failing\r\n[END-IMG ID]\r\n" + objects;
}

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
     false, "Cannot open file "},
    {"InputIsAFolder",
     [](const ScratchFolder& f, std::string& out) {
         fs::create_directory(f / "folder.mp");
         out = f / "out.mpi";
         return (f / "folder.mp").string();
     },
     false, "Cannot open file "},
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
     false, "Cannot open file "},
    {"OutputInAMissingFolder",
     [](const ScratchFolder& f, std::string& out) { out = f / "missing" / "out.mpi"; return SmallMap(f); },
     true, "Cannot create file ", false},
    {"OutputIsAFolder",
     [](const ScratchFolder& f, std::string& out) {
         fs::create_directory(f / "out.mpi");
         out = f / "out.mpi";
         return SmallMap(f);
     },
     true, "Cannot create file ", false},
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
     true, "Cannot write file ", true, 4096},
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

    const ChildResult result = RunGridmint({"convert", input, "-o", output}, c.fileSizeLimit);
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

    const ChildResult result = RunGridmint({"convert", input, "-o", output}, c.fileSizeLimit);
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

} // namespace
} // namespace gridmint::trust
