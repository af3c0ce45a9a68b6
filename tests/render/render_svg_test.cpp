// SPDX-License-Identifier: MIT
// The SVG is drawn by the same code as the PNG; its paths are counted: one
// stroked path per line, one closed part per area and per mark, each in its
// family's colour, plus one swatch per family in the legend.
#include <gtest/gtest.h>

#include <string>

#include "render/object_style.h"
#include "tests/render/picture_probe.h"
#include "tests/support/child_process.h"

namespace gridmint::rendertest {
namespace {

using render::FamilyColour;
using render::ObjectFamily;

struct Counts {
    int strokes = 0;     // stroked paths
    int filledParts = 0; // closed parts of filled paths
};

Counts CountFamily(const std::vector<SvgPath>& paths, ObjectFamily family) {
    const std::string colour = SvgColour(FamilyColour(family));
    Counts counts;
    for (const SvgPath& path : paths) {
        if (path.style.find("stroke:" + colour) != std::string::npos) {
            ++counts.strokes;
        }
        if (path.style.find("fill:" + colour) != std::string::npos) {
            counts.filledParts += path.ClosedParts();
        }
    }
    return counts;
}

TEST(Svg, OnePathPerLineAndOnePartPerAreaAndMark) {
    testfiles::ScratchFolder folder;
    const testfiles::ChildResult result =
        testfiles::RunGridmint({"render", std::string(RENDER_FIXTURES_DIR) + "/shapes.mp", "-o", folder / "shapes.svg"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string svg = testfiles::ReadFile(folder / "shapes.svg");
    ASSERT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("width=\"1600px\""), std::string::npos);
    const std::vector<SvgPath> paths = ReadSvgPaths(svg);

    // shapes.mp: 2 forests, 1 lake, 1 building; 3 roads, 1 river, 1 line of
    // another type; 4 points of interest. A family with areas shows a filled
    // square in the legend, one with lines only a stroke, and the points a
    // round mark, which is not closed.
    const struct {
        ObjectFamily family;
        int strokes;
        int filledParts;
    } expected[] = {
        {ObjectFamily::kGreen, 0, 2 + 1},    {ObjectFamily::kWater, 1, 1 + 1},
        {ObjectFamily::kBuilding, 0, 1 + 1}, {ObjectFamily::kRoad, 3 + 1, 0},
        {ObjectFamily::kOther, 1 + 1, 0},    {ObjectFamily::kPoint, 0, 4},
    };
    for (const auto& e : expected) {
        const Counts counts = CountFamily(paths, e.family);
        EXPECT_EQ(counts.strokes, e.strokes) << render::FamilyName(e.family);
        EXPECT_EQ(counts.filledParts, e.filledParts) << render::FamilyName(e.family);
    }
}

} // namespace
} // namespace gridmint::rendertest
