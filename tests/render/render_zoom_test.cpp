// SPDX-License-Identifier: MIT
// Zooming (--bbox in degrees or as a tile's name, --cell), the height limit
// and what is said when it cuts the picture down, and inputs that are not
// regular files, refused before anything is read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/render/picture_probe.h"
#include "tests/support/child_process.h"

namespace gridmint::rendertest {
namespace {

using render::ObjectKind;
using testfiles::ChildResult;
using testfiles::RunGridmint;
using testfiles::ScratchFolder;

const std::string kFixtures = RENDER_FIXTURES_DIR;
const std::string kShapes = kFixtures + "/shapes.mp";

TEST(Zoom, ABoundingBoxInDegreesOrAsATileNameFillsTheFrame) {
    ScratchFolder folder;
    // The lake spans 60.06 to 60.07 north and 10.05 to 10.07 east.
    const ChildResult degrees =
        RunGridmint({"render", kShapes, "-o", folder / "degrees.png", "--bbox", "60.06,10.05,60.07,10.07"});
    ASSERT_EQ(degrees.exitCode, 0) << degrees.err;
    const PngPicture picture(folder / "degrees.png");
    const Frame frame = picture.FindFrame();
    const Rgb lake = ToRgb(StyleColour(ObjectKind::kPolygon, 0x3c));
    for (const double fx : {0.05, 0.5, 0.95}) {
        for (const double fy : {0.05, 0.5, 0.95}) {
            EXPECT_TRUE(Near(picture.At(frame.X(fx), frame.Y(fy)), lake))
                << fx << "," << fy << " in " << frame.left << "," << frame.top << " " << frame.width << "x" << frame.height;
        }
    }
    // 0.02 degrees of longitude at 60 degrees north span about as far as 0.01
    // of latitude.
    EXPECT_NEAR(static_cast<double>(frame.width) / frame.height, 1.0, 0.05);

    const ChildResult tile =
        RunGridmint({"render", kShapes, "-o", folder / "tile.png", "--bbox", "N60.06E010.05-N60.07E010.07"});
    ASSERT_EQ(tile.exitCode, 0) << tile.err;
    EXPECT_EQ(testfiles::ReadFile(folder / "tile.png"), testfiles::ReadFile(folder / "degrees.png"));
    // The name split gives a second tile of the same rounded corners.
    const ChildResult second =
        RunGridmint({"render", kShapes, "-o", folder / "second.png", "--bbox", "N60.06E010.05-N60.07E010.07-2"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(testfiles::ReadFile(folder / "second.png"), testfiles::ReadFile(folder / "degrees.png"));

    // Longitudes first, by mistake: an empty frame, and a warning that says
    // where the map is.
    const ChildResult swapped =
        RunGridmint({"render", kShapes, "-o", folder / "swapped.png", "--bbox", "10.05,60.06,10.07,60.07"});
    EXPECT_EQ(swapped.exitCode, 0) << swapped.err;
    EXPECT_NE(swapped.err.find("warning: " + kShapes + ": nothing of the map lies in the part of the globe drawn; "
                               "the map reaches from 60.0"),
              std::string::npos)
        << swapped.err;
    EXPECT_EQ(degrees.err.find("nothing of the map"), std::string::npos) << degrees.err;
}

// Zoomed far in, the map's other pairs lie millions of pixels off the frame,
// beyond the coordinates Cairo can hold: a motorway across the map vanished
// there, and the grid's hatching of cells a million pixels wide ran out of
// memory after minutes.
TEST(Zoom, FarInPathsThatReachFarOutStillShow) {
    ScratchFolder folder;
    testfiles::WriteFile(folder / "far.mp",
                         "[IMG ID]\r\nName=Far\r\n[END-IMG ID]\r\n"
                         "[POLYLINE]\r\nType=0x01\r\nData0=(-8,-17),(8,17)\r\n[END]\r\n"
                         "[POLYGON]\r\nType=0x3c\r\nData0=(-6,-10),(-6,10),(6,10),(6,-10)\r\n[END]\r\n");
    const std::string box = "-0.0003,-0.0003,0.0003,0.0003";
    const ChildResult result = RunGridmint({"render", folder / "far.mp", "-o", folder / "far.png", "--bbox", box});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const PngPicture picture(folder / "far.png");
    const Frame frame = picture.FindFrame();
    EXPECT_TRUE(picture.HasNear(frame.X(0.5), frame.Y(0.5), ToRgb(StyleColour(ObjectKind::kPolyline, 0x01))));
    for (const double f : {0.1, 0.9}) {
        EXPECT_TRUE(Near(picture.At(frame.X(f), frame.Y(f)), ToRgb(StyleColour(ObjectKind::kPolygon, 0x3c)))) << f;
    }
    const ChildResult grid =
        RunGridmint({"render", folder / "far.mp", "-o", folder / "grid.png", "--bbox", box, "--grid"});
    EXPECT_EQ(grid.exitCode, 0) << grid.err;
}

TEST(Zoom, ACellIsDrawnOnItsOwn) {
    ScratchFolder folder;
    const ChildResult result = RunGridmint({"render", kFixtures + "/cells.mp", "-o", folder / "cell.svg", "--cell", "1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string svg = testfiles::ReadFile(folder / "cell.svg");
    // Its frame runs along the conversion's grid lines, about 10.1 and 10.2
    // east; the western cell is cut away.
    EXPECT_NE(svg.find(">10.12°E<"), std::string::npos);
    EXPECT_NE(svg.find(">10.18°E<"), std::string::npos);
    EXPECT_EQ(svg.find(">10.04°E<"), std::string::npos);
    EXPECT_EQ(svg.find(">WEST<"), std::string::npos);
    EXPECT_NE(svg.find(">EAST<"), std::string::npos);

    const ChildResult missing = RunGridmint({"render", kFixtures + "/cells.mp", "-o", folder / "x.png", "--cell", "9"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("cells.mp: there is no cell 9: the map has 3 cells"), std::string::npos)
        << missing.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "x.png"));
    // In decimal, as the check reads it: not cell 8 by octal.
    const ChildResult ten = RunGridmint({"render", kFixtures + "/cells.mp", "-o", folder / "x.png", "--cell", "010"});
    EXPECT_NE(ten.err.find("there is no cell 10:"), std::string::npos) << ten.err;
}

TEST(Height, APictureTooTallForItsLimitIsDrawnNarrowerAndSaysSo) {
    ScratchFolder folder;
    const ChildResult result =
        RunGridmint({"render", kShapes, "-o", folder / "short.png", "--width", "2500", "--height", "900"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const PngPicture picture(folder / "short.png");
    EXPECT_EQ(picture.width(), 2500);
    EXPECT_LE(picture.height(), 900);
    EXPECT_NE(result.err.find("gridmint render: warning: " + kShapes +
                              ": the picture may be at most 900 pixels tall (--height), and at 2,500 pixels wide "
                              "the map would need a frame "),
              std::string::npos)
        << result.err;
    // Unasked, the limit is the largest side a picture may have.
    const ChildResult wide = RunGridmint({"render", kShapes, "-o", folder / "wide.png", "--width", "8192"});
    ASSERT_EQ(wide.exitCode, 0) << wide.err;
    EXPECT_NE(wide.err.find("the picture may be at most 8,192 pixels tall, and at 8,192 pixels wide"),
              std::string::npos)
        << wide.err;
    // A height the title and the legend alone would fill is refused, not
    // exceeded.
    const ChildResult sliver =
        RunGridmint({"render", kShapes, "-o", folder / "sliver.png", "--width", "8192", "--height", "300"});
    EXPECT_EQ(sliver.exitCode, 1);
    EXPECT_NE(sliver.err.find("sliver.png: at 8,192 pixels wide the title, the frame's values and the legend take "),
              std::string::npos)
        << sliver.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "sliver.png"));
}

TEST(Inputs, APipeOrADeviceIsRefusedAtOnce) {
    ScratchFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe.mp").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((folder / "pipe.mpi").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder / "zero.mp");
    std::filesystem::create_symlink("/dev/zero", folder / "zero.mpi");
    for (const std::string name : {"pipe.mp", "pipe.mpi", "zero.mp", "zero.mpi"}) {
        const ChildResult result = RunGridmint({"render", folder / name, "-o", folder / "out.png"});
        EXPECT_EQ(result.exitCode, 1) << name;
        EXPECT_EQ(result.err, "gridmint render: cannot open file " + (folder / name).string() +
                                  ": it is not a regular file\n");
        EXPECT_FALSE(std::filesystem::exists(folder / "out.png"));
    }
}

TEST(Usage, ZoomAndCodePageOptionsThatCannotBeRunExitWithTwo) {
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"render", kShapes, "--bbox", "60,10,61"}, "--bbox must be S,W,N,E in degrees"},
        {{"render", kShapes, "--bbox", "61,10,60,11"}, "must have its south below its north"},
        {{"render", kShapes, "--bbox", "N60E010-X"}, "or a tile's name"},
        {{"render", kShapes, "--bbox", "N60E010-N61E011-"}, "or a tile's name"},
        {{"render", kShapes, "--bbox", "60,10,61,11", "--cell", "0"}, "--bbox and --cell both say what to draw"},
        {{"render", kShapes, "--codepage", "cp1251"}, "--codepage must be auto, raw or a code page number"},
        {{"render", kShapes, "--height", "100"}, "from 200 to 8192, not '100'"},
    };
    for (const auto& c : cases) {
        const ChildResult result = RunGridmint(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

} // namespace
} // namespace gridmint::rendertest
