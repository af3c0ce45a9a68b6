// SPDX-License-Identifier: MIT
// Pictures `gridmint render` draws, checked by their pixels: objects where
// their pairs put them, in their family's colour, in a frame that keeps the
// map's proportions at the width asked; cells shaded by size; what the
// conversion left out in red.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "render/map_layers.h"
#include "render/object_style.h"
#include "tests/render/picture_probe.h"
#include "tests/support/child_process.h"

namespace gridmint::rendertest {
namespace {

using render::ObjectKind;
using testfiles::ChildResult;
using testfiles::RunGridmint;
using testfiles::ScratchFolder;

const std::string kFixtures = RENDER_FIXTURES_DIR;

// The colours of shapes.mp's objects.
const Rgb kForest = ToRgb(StyleColour(ObjectKind::kPolygon, 0x50));
const Rgb kLake = ToRgb(StyleColour(ObjectKind::kPolygon, 0x3c));
const Rgb kBuilding = ToRgb(StyleColour(ObjectKind::kPolygon, 0x13));
const Rgb kMotorway = ToRgb(StyleColour(ObjectKind::kPolyline, 0x01));
const Rgb kRiver = ToRgb(StyleColour(ObjectKind::kPolyline, 0x1f));
const Rgb kShop = ToRgb(StyleColour(ObjectKind::kPoint, 0x2f06));

// Where a pair of shapes.mp lies in its forest, which spans latitudes 60.01
// to 60.09 and longitudes 10.03 to 10.19 and holds every other object.
double ShapesX(double longitude) { return (longitude - 10.03) / 0.16; }
double ShapesY(double latitude) { return (60.09 - latitude) / 0.08; }

// The same map, given as a Polish map or as its indexed map.
std::string Input(const ScratchFolder& folder, const std::string& fixture, bool indexed) {
    const std::string map = kFixtures + "/" + fixture + ".mp";
    if (!indexed) {
        return map;
    }
    const std::string converted = folder / (fixture + ".mpi");
    const ChildResult result = RunGridmint({"convert", map, "-o", converted, "--quiet"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return converted;
}

class ObjectsByPixel : public ::testing::TestWithParam<bool> {};

TEST_P(ObjectsByPixel, EachObjectInItsFamilysColourWhereItsPairsPutIt) {
    ScratchFolder folder;
    const std::string input = Input(folder, "shapes", GetParam());
    const ChildResult result = RunGridmint({"render", input, "-o", folder / "shapes.png"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("13 of 13 objects drawn, 1 label, 1600 x "), std::string::npos) << result.err;

    const PngPicture picture(folder / "shapes.png");
    EXPECT_EQ(picture.width(), 1600);
    const Frame frame = picture.BoxOf(kForest, picture.FindFrame());
    ASSERT_GT(frame.width, 1300) << "the forest spans the map";
    // Inside the forest, away from everything drawn on it.
    EXPECT_TRUE(Near(picture.At(frame.X(ShapesX(10.08)), frame.Y(ShapesY(60.045))), kForest));
    // The lake and the building, at their middles.
    EXPECT_TRUE(Near(picture.At(frame.X(ShapesX(10.06)), frame.Y(ShapesY(60.065))), kLake));
    EXPECT_TRUE(Near(picture.At(frame.X(ShapesX(10.16)), frame.Y(ShapesY(60.065))), kBuilding));
    // A motorway along latitude 60.02 and a river along 60.08.
    EXPECT_TRUE(picture.HasNear(frame.X(ShapesX(10.08)), frame.Y(ShapesY(60.02)), kMotorway));
    EXPECT_TRUE(picture.HasNear(frame.X(ShapesX(10.075)), frame.Y(ShapesY(60.08)), kRiver));
    // The shop in the middle of the map is marked on its pixel, and no mark
    // stands where there is no point.
    EXPECT_TRUE(Near(picture.At(frame.X(0.5), frame.Y(0.5)), kShop));
    EXPECT_FALSE(picture.HasNear(frame.X(ShapesX(10.08)), frame.Y(ShapesY(60.05)), kShop, 3));
    // Its label stands to its right, in dark text.
    int dark = 0;
    for (int x = frame.X(0.5) + 8; x < frame.X(0.5) + 60; ++x) {
        for (int y = frame.Y(0.5) - 8; y < frame.Y(0.5) + 8; ++y) {
            const Rgb c = picture.At(x, y);
            dark += c.red + c.green + c.blue < 200 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 20) << "the label CENTRE";
}

INSTANTIATE_TEST_SUITE_P(FromPolishAndIndexedMaps, ObjectsByPixel, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Mpi" : "Mp");
                         });

class PictureSize : public ::testing::TestWithParam<int> {};

TEST_P(PictureSize, FollowsTheWidthAndKeepsTheMapsProportions) {
    ScratchFolder folder;
    const int width = GetParam();
    const ChildResult result = RunGridmint(
        {"render", kFixtures + "/shapes.mp", "-o", folder / "shapes.png", "--width", std::to_string(width)});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const PngPicture picture(folder / "shapes.png");
    EXPECT_EQ(picture.width(), width);
    // The forest spans the map, from its westernmost pair to its easternmost
    // and from its northernmost to its southernmost.
    const Frame frame = picture.BoxOf(kForest, picture.FindFrame());
    EXPECT_GE(frame.width, width * 0.75);
    EXPECT_GT(picture.height(), frame.height);
    // 0.16 degrees of longitude at 60.05 degrees north against 0.08 of
    // latitude: without the cosine the frame would be twice as wide as tall.
    const double expected = 0.16 * std::cos(60.05 * M_PI / 180) / 0.08;
    EXPECT_NEAR(static_cast<double>(frame.width) / frame.height, expected, 2.0 / frame.height);
}

INSTANTIATE_TEST_SUITE_P(Widths, PictureSize, ::testing::Values(200, 700, 2500));

TEST(LeftOut, ObjectsLeftOutAreRedAtTheirFirstPairWithTheirReasons) {
    ScratchFolder folder;
    const Rgb red = ToRgb(render::kLeftOutColour);
    const ChildResult result =
        RunGridmint({"render", kFixtures + "/left_out.mp", "-o", folder / "left_out.png", "--left-out"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("\n1 left out: first point outside the grid"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("\n1 left out: no single-digit coordinate key (\"Data0=(\" and the like) within 200 "
                              "bytes of its \"[\" (1 without a first pair, not drawn)\n"),
              std::string::npos)
        << result.err;
    // Few enough to be numbered, each with its line and its pair as
    // `convert --report` names them.
    EXPECT_NE(result.err.find("\nmarks by line in the map: 1 line 19 (60.4000015,10.3999996)\n"), std::string::npos)
        << result.err;

    // The polygon left out lies north-east of everything else: its first
    // pair is in the frame's top right corner.
    const PngPicture picture(folder / "left_out.png");
    const Frame frame = picture.FindFrame();
    const Frame mark = picture.BoxOf(red, frame);
    EXPECT_GT(mark.width, 3);
    EXPECT_LT(mark.width, 40) << "one mark and its number";
    EXPECT_GT(mark.X(0.5), frame.X(0.97));
    EXPECT_LT(mark.Y(0.5), frame.Y(0.03));

    const ChildResult plain = RunGridmint({"render", kFixtures + "/left_out.mp", "-o", folder / "plain.png"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const PngPicture without(folder / "plain.png");
    const Frame plainFrame = without.FindFrame();
    for (int y = plainFrame.top; y < plainFrame.top + plainFrame.height; ++y) {
        for (int x = plainFrame.left; x < plainFrame.left + plainFrame.width; ++x) {
            ASSERT_FALSE(Near(without.At(x, y), red)) << "red at " << x << "," << y << " without --left-out";
        }
    }
}

struct GridCase {
    const char* name;
    bool indexed;
    int columns; // drawn: the conversion's grid has an empty third column
};

class Grid : public ::testing::TestWithParam<GridCase> {};

TEST_P(Grid, CellsAreShadedByTheirBytesAndTheLargestIsNamed) {
    ScratchFolder folder;
    const GridCase& c = GetParam();
    const std::string input = Input(folder, "cells", c.indexed);
    const ChildResult result = RunGridmint({"render", input, "-o", folder / "cells.png", "--grid"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("\nlargest cell: cell 1 at offset 82, 432 bytes, 8 records\n"), std::string::npos)
        << result.err;

    const PngPicture picture(folder / "cells.png");
    const Frame frame = picture.FindFrame();
    // Averaged over a patch: the cells are hatched, not washed.
    auto brightness = [&](int column) {
        const int x0 = frame.X((column + 0.5) / GetParam().columns);
        const int y0 = frame.Y(0.3);
        int sum = 0;
        for (int y = y0 - 20; y < y0 + 20; ++y) {
            for (int x = x0 - 20; x < x0 + 20; ++x) {
                const Rgb c0 = picture.At(x, y);
                sum += c0.red + c0.green + c0.blue;
            }
        }
        return sum / 1600;
    };
    // The eastern cell holds eight times the records of the western one.
    EXPECT_LT(brightness(1) + 30, brightness(0));
    if (c.columns == 3) {
        EXPECT_LT(brightness(0), brightness(2)) << "the empty cell is the lightest";
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, Grid,
                         ::testing::Values(GridCase{"Mp", false, 3}, GridCase{"Mpi", true, 2}),
                         [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

TEST(EmptyMap, GivesAPictureThatSaysSo) {
    ScratchFolder folder;
    testfiles::WriteFile(folder / "empty.mp", "[IMG ID]\r\nName=Nothing\r\n[END-IMG ID]\r\n");
    const ChildResult result = RunGridmint({"render", folder / "empty.mp", "--width", "600"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("0 of 0 objects drawn"), std::string::npos) << result.err;
    const PngPicture picture(folder / "empty.png");
    EXPECT_EQ(picture.width(), 600);
    const Frame frame = picture.FindFrame();
    int dark = 0;
    for (int x = frame.left; x < frame.left + frame.width; ++x) {
        const Rgb c = picture.At(x, frame.Y(0.5));
        dark += c.red + c.green + c.blue < 300 ? 1 : 0;
    }
    EXPECT_GT(dark, 10) << "the message across the middle of the frame";
}

TEST(MapName, InWindows1252IsDrawnAsWellAsInUtf8) {
    // Cairo takes only UTF-8 and refuses to draw anything else.
    ScratchFolder folder;
    // On the terminal, bytes that are not UTF-8 are shown escaped.
    const struct {
        std::string name;
        std::string shown;
    } names[] = {{"Z\xFC" "rich \x96 S\xFC" "d", "Z\\xFCrich \\x96 S\\xFCd"},
                 {"Z\xC3\xBC" "rich \xE2\x80\x93 S\xC3\xBC" "d", "Z\xC3\xBC" "rich \xE2\x80\x93 S\xC3\xBC" "d"}};
    for (const auto& [name, shown] : names) {
        testfiles::WriteFile(folder / "named.mp", "[IMG ID]\r\nName=" + name +
                                                  "\r\n[END-IMG ID]\r\n[POI]\r\nType=0x2f06\r\nData0=(47.37,8.54)\r\n[END]\r\n");
        const ChildResult result = RunGridmint({"render", folder / "named.mp"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.err.find("map \"" + shown + "\", 1 of 1 object drawn"), std::string::npos) << result.err;
    }
}

TEST(OffTheGlobe, PairsBeyondNinetyAndOneHundredEightyAreCountedNotDrawn) {
    ScratchFolder folder;
    testfiles::WriteFile(folder / "far.mp",
                     "[IMG ID]\r\nName=Far\r\n[END-IMG ID]\r\n"
                     "[POLYLINE]\r\nType=0x01\r\nData0=(60.05,10.05),(60.06,10.06),(60.07,190.5),(60.08,10.08)\r\n[END]\r\n"
                     "[POI]\r\nType=0x2f06\r\nData0=(60.02,10.02)\r\n[END]\r\n");
    const ChildResult result = RunGridmint({"render", folder / "far.mp"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("2 of 2 objects drawn"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("\n1 pair outside ±90° of latitude or ±180° of longitude not drawn\n"),
              std::string::npos)
        << result.err;
    // The picture covers only what is on the globe: the map's 0.06 degrees,
    // not 180 degrees of longitude.
    const PngPicture picture(folder / "far.png");
    const Frame frame = picture.FindFrame();
    EXPECT_GT(frame.height, frame.width);
}

} // namespace
} // namespace gridmint::rendertest
