// SPDX-License-Identifier: MIT
// Every object the report lists stands on the line its number names: the
// line feeds before its "[" in the map, counted one by one, plus one. The
// maps end their lines with CR LF or CR alone, so the loaded text is the
// map itself and its positions are the map's.
#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "report/conversion_report.h"
#include "tests/support/map_generator.h"

namespace {

bool HasBareLineFeed(const std::string& map) {
    for (size_t at = map.find('\n'); at != std::string::npos; at = map.find('\n', at + 1)) {
        if (at == 0 || map[at - 1] != '\r') {
            return true;
        }
    }
    return false;
}

// Returns how many entries it checked.
size_t ExpectLinesCounted(const std::string& map, const std::string& label) {
    EXPECT_FALSE(HasBareLineFeed(map)) << label;
    gridmint::report::ConversionReport report(gridmint::report::ReportDetail::kEachObject);
    gridmint::ConversionOptions options;
    options.asFreshProgram = true;
    options.listeners.push_back(&report);
    gridmint::Convert(std::span(reinterpret_cast<const unsigned char*>(map.data()), map.size()), "generated map",
                      options);
    report.Finish();
    const auto objects = report.leftOut();
    for (const auto& object : objects) {
        const auto before = std::count(map.begin(), map.begin() + object.position, '\n');
        EXPECT_EQ(object.line, before + 1) << label << ": the object at " << object.position;
    }
    return objects.size();
}

TEST(ReportLineNumbers, AwkwardShapes) {
    size_t checked = 0;
    for (const auto& shape : gridmint::support::AwkwardShapes()) {
        const std::string map = gridmint::support::GenerateAwkwardMap(shape.shape, 5, 60'000);
        if (HasBareLineFeed(map)) {
            continue; // loaded as CR LF, it would move the positions
        }
        checked += ExpectLinesCounted(map, shape.name);
    }
    EXPECT_GT(checked, 0u);
}

// Objects with no end, on lines of every length: none, a few bytes, and
// lines reaching over several words of the index, each line feed at a
// random byte of its word.
TEST(ReportLineNumbers, LinesOfEveryLength) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(0, 400);
    std::string map = "Name=T\r\n";
    for (int i = 0; i < 2'000; ++i) {
        map += "[POI]\r\nData0=(45.2,7.2)\r\n";
        map += std::string(static_cast<size_t>(length(random)), 'x') + "\r\n";
        if (i % 3 == 0) {
            map += "\r\n\r\n";
        }
    }
    EXPECT_EQ(ExpectLinesCounted(map, "lines of every length"), 2'000u);
}

} // namespace
