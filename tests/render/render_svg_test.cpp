// SPDX-License-Identifier: MIT
// The SVG is drawn by the same code as the PNG, and written so that a vector
// editor can work with it: one group per layer, in drawing order, each
// object's path in its style's colour, and every text a <text> element
// holding the label decoded from the map's code page.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "render/object_style.h"
#include "render/painter.h"
#include "tests/render/picture_probe.h"
#include "tests/support/child_process.h"

namespace gridmint::rendertest {
namespace {

using render::ObjectKind;
using testfiles::ChildResult;
using testfiles::RunGridmint;
using testfiles::ScratchFolder;

// The content of the group `id`, which holds no group of its own.
std::string Group(const std::string& svg, const std::string& id) {
    const std::string open = "<g id=\"" + id + "\">";
    const size_t start = svg.find(open);
    if (start == std::string::npos) {
        return {};
    }
    const size_t end = svg.find("</g>", start);
    return svg.substr(start + open.size(), end - start - open.size());
}

std::vector<std::string> Texts(const std::string& svg) {
    std::vector<std::string> texts;
    for (size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
        const size_t from = svg.find('>', at) + 1;
        texts.push_back(svg.substr(from, svg.find("</text>", from) - from));
    }
    return texts;
}

struct Counts {
    int strokes = 0;     // stroked paths
    int filledParts = 0; // closed parts of filled paths
};

Counts CountStyle(const std::string& group, ObjectKind kind, uint32_t type) {
    const std::string colour = render::SvgColour(StyleColour(kind, type));
    Counts counts;
    for (const SvgPath& path : ReadSvgPaths(group)) {
        if (path.style.find("stroke:" + colour) != std::string::npos) {
            ++counts.strokes;
        }
        if (path.style.find("fill:" + colour) != std::string::npos) {
            counts.filledParts += path.ClosedParts();
        }
    }
    return counts;
}

std::string RenderSvg(const ScratchFolder& folder, const std::string& map, std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments = {"render", map, "-o", folder / "map.svg"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const ChildResult result = RunGridmint(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return testfiles::ReadFile(folder / "map.svg");
}

TEST(Svg, LayersAreGroupsInDrawingOrderWithOnePathPerLineAndOnePartPerAreaAndMark) {
    ScratchFolder folder;
    const std::string svg = RenderSvg(folder, std::string(RENDER_FIXTURES_DIR) + "/shapes.mp");
    ASSERT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("width=\"1600px\""), std::string::npos);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    size_t previous = 0;
    for (const char* id : {"paper", "title", "map", "areas", "lines", "points", "labels", "frame", "scale", "legend"}) {
        const size_t at = svg.find("<g id=\"" + std::string(id) + "\">");
        ASSERT_NE(at, std::string::npos) << id;
        EXPECT_GT(at, previous) << id << " out of order";
        previous = at;
    }

    // shapes.mp: 2 forests, 1 lake, 1 building; a motorway, a street, a
    // path, a river and a ferry; 2 shops, a sight and a summit.
    const std::string areas = Group(svg, "areas");
    EXPECT_EQ(CountStyle(areas, ObjectKind::kPolygon, 0x50).filledParts, 2);
    EXPECT_EQ(CountStyle(areas, ObjectKind::kPolygon, 0x3c).filledParts, 1);
    EXPECT_EQ(CountStyle(areas, ObjectKind::kPolygon, 0x13).filledParts, 1);
    const std::string lines = Group(svg, "lines");
    for (const uint32_t type : {0x01, 0x06, 0x16, 0x1f, 0x1a}) {
        EXPECT_EQ(CountStyle(lines, ObjectKind::kPolyline, type).strokes, 1) << type;
    }
    EXPECT_NE(lines.find("stroke-dasharray"), std::string::npos) << "the path is dotted";
    const std::string points = Group(svg, "points");
    EXPECT_EQ(CountStyle(points, ObjectKind::kPoint, 0x2f06).filledParts, 2);
    EXPECT_EQ(CountStyle(points, ObjectKind::kPoint, 0x2c0a).filledParts, 1);
    EXPECT_EQ(CountStyle(points, ObjectKind::kPoint, 0x6401).filledParts, 1);

    EXPECT_EQ(Texts(Group(svg, "labels")), std::vector<std::string>{"CENTRE"});
    EXPECT_EQ(Texts(Group(svg, "title")).back(), "Shapes");
    // The frame names round latitudes and longitudes.
    const std::vector<std::string> ticks = Texts(Group(svg, "frame"));
    EXPECT_NE(std::find(ticks.begin(), ticks.end(), "60.05°N"), ticks.end()) << ::testing::PrintToString(ticks);
    EXPECT_NE(std::find(ticks.begin(), ticks.end(), "10.10°E"), ticks.end()) << ::testing::PrintToString(ticks);
    const std::vector<std::string> legend = Texts(Group(svg, "legend"));
    EXPECT_NE(std::find(legend.begin(), legend.end(), "motorways"), legend.end());
    EXPECT_NE(std::find(legend.begin(), legend.end(), "forest"), legend.end());
}

// Cyrillic and Western labels in their maps' code pages, a label that
// collides with one placed before it, and characters XML reserves.
TEST(Svg, LabelsAreDecodedFromTheMapsCodePageAndNeverOverlap) {
    ScratchFolder folder;
    const std::string moscow = "\xCC\xEE\xF1\xEA\xE2\xE0"; // in code page 1251
    const std::string zurich = "Z\xFCrich & <Sons>";       // in code page 1252
    std::string shadowed;
    for (int i = 0; i < 6; ++i) {
        shadowed += "[POI]\r\nType=0x2f06\r\nLabel=Shadowed\r\nData0=(55.75,37.60)\r\n[END]\r\n";
    }
    auto write = [&](const std::string& codePage) {
        testfiles::WriteFile(folder / "labels.mp",
                             "[IMG ID]\r\nName=Labels\r\n" + codePage + "[END-IMG ID]\r\n"
                             "[POLYLINE]\r\nType=0x1c\r\nData0=(55.6,37.3),(55.9,37.3),(55.9,37.8),(55.6,37.8)\r\n[END]\r\n"
                             "[POI]\r\nType=0x0400\r\nLabel=" + moscow + "\r\nData0=(55.75,37.60)\r\n[END]\r\n"
                             + shadowed +
                             "[POI]\r\nType=0x2f06\r\nLabel=" + zurich + "\r\nData0=(55.70,37.50)\r\n[END]\r\n");
    };
    write("CodePage=1251\r\n");
    const std::string svg = RenderSvg(folder, folder / "labels.mp");
    // The shops' symbols would cover the town's: only the town is marked
    // there, and the shop elsewhere.
    EXPECT_EQ(CountStyle(Group(svg, "points"), ObjectKind::kPoint, 0x0400).filledParts, 1);
    EXPECT_EQ(CountStyle(Group(svg, "points"), ObjectKind::kPoint, 0x2f06).filledParts, 1);
    std::vector<std::string> labels = Texts(Group(svg, "labels"));
    // The town's label is placed first. Six shops stand on the town: their
    // labels take what is left of the four places around it, and the rest
    // are left out rather than drawn over each other.
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels.front(), "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0");
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "Z\xD1\x8Crich &amp; &lt;Sons&gt;"), 1);
    EXPECT_LE(std::count(labels.begin(), labels.end(), "Shadowed"), 3);
    EXPECT_GE(std::count(labels.begin(), labels.end(), "Shadowed"), 1);

    write("CodePage=1252\r\n");
    labels = Texts(Group(RenderSvg(folder, folder / "labels.mp"), "labels"));
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "Z\xC3\xBCrich &amp; &lt;Sons&gt;"), 1);
    // Asked for, a code page wins over the map's; raw shows the bytes.
    labels = Texts(Group(RenderSvg(folder, folder / "labels.mp", {"--codepage", "1251"}), "labels"));
    EXPECT_EQ(labels.at(0), "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0");
    labels = Texts(Group(RenderSvg(folder, folder / "labels.mp", {"--codepage", "raw"}), "labels"));
    EXPECT_EQ(labels.at(0), "\\xCC\\xEE\\xF1\\xEA\\xE2\\xE0");
    EXPECT_TRUE(Texts(Group(RenderSvg(folder, folder / "labels.mp", {"--no-labels"}), "labels")).empty());

    write("CodePage=9999\r\n");
    const ChildResult unknown = RunGridmint({"render", folder / "labels.mp", "-o", folder / "unknown.svg"});
    EXPECT_EQ(unknown.exitCode, 0) << unknown.err;
    EXPECT_NE(unknown.err.find("warning: " + (folder / "labels.mp").string() +
                               ": code page 9999 is not known to iconv; text is shown with its bytes escaped"),
              std::string::npos)
        << unknown.err;
    labels = Texts(Group(testfiles::ReadFile(folder / "unknown.svg"), "labels"));
    EXPECT_EQ(labels.at(0), "\\xCC\\xEE\\xF1\\xEA\\xE2\\xE0");
}

// In code page 65001 a byte that begins no well-formed sequence is shown as
// U+FFFD: a code point beyond U+10FFFF or a surrogate would make the SVG
// ill-formed XML.
TEST(Svg, BrokenUtf8LabelsAreRepaired) {
    ScratchFolder folder;
    testfiles::WriteFile(folder / "utf8.mp", "[IMG ID]\r\nName=UTF-8\r\nCodePage=65001\r\n[END-IMG ID]\r\n"
                                             "[POLYLINE]\r\nType=0x1c\r\nData0=(55.6,37.3),(55.9,37.8)\r\n[END]\r\n"
                                             "[POI]\r\nType=0x0400\r\nLabel=a\xF4\x90\x80\x80" "b\xED\xA0\x80" "c\xC3"
                                             "\r\nData0=(55.75,37.60)\r\n[END]\r\n"
                                             "[POI]\r\nType=0x0400\r\nLabel=Z\xC3\xBCrich \xD7\xA9\xCC\x81"
                                             "\r\nData0=(55.70,37.50)\r\n[END]\r\n");
    const std::string replacement = "\xEF\xBF\xBD";
    std::vector<std::string> labels = Texts(Group(RenderSvg(folder, folder / "utf8.mp"), "labels"));
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"Z\xC3\xBCrich \xD7\xA9\xCC\x81",
                                                "a" + replacement + replacement + replacement + replacement + "b" +
                                                    replacement + replacement + replacement + "c" + replacement}));
}

} // namespace
} // namespace gridmint::rendertest
