// SPDX-License-Identifier: MIT
// Helpers shared by the engine tests. The engine works on process-wide
// buffers, so every test starts by putting the workspace into the state of a
// freshly started program (the engine's ResetWorkspace) and then loads what
// it needs through the engine's own loader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/support/engine_internals.h"
#include "tests/support/scratch_files.h"

namespace gridmint::test {

// Loads `text` as a map file of these bytes would be loaded.
void SetMapText(std::string_view text);

// Runs a conversion of what is loaded and returns the bytes a save writes.
std::string ConvertLoaded();

// Loads `path` with LoadMapFile and converts it.
std::string ConvertFile(const std::filesystem::path& path);

// Parses the pair text as the engine parses every pair it copies.
struct ParsedPair {
    float latitude;
    float longitude;
};
ParsedPair ParsePair(std::string_view text);

// Map sections in the usual layout, each line ended by CR LF.
std::string Poi(std::string_view pair, std::string_view label = "CAFE");
std::string Polygon(std::string_view pairs, std::string_view label = "PARK");

uint32_t Bits(float value);

// The four bytes of `value`, least significant first, as the file holds them.
std::string Le(float value);

using testfiles::ReadFile;
using testfiles::WriteFile;
using TempDir = testfiles::ScratchFolder;

// Equal bytes, or a failure that gives the sizes and the first differing offset
// with the bytes around it (a full dump of a map file helps nobody).
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected);

// The base of every engine test: a clean workspace before and after.
class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override { ResetWorkspace(); }
    void TearDown() override { ResetWorkspace(); }
};

} // namespace gridmint::test
