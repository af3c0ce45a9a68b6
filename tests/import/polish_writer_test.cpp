// SPDX-License-Identifier: MIT
// The Polish map writer: coordinates with all their digits, labels in the
// code page with what it lacks counted, and text the map's readers would
// take for structure changed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "import/polish_writer.h"
#include "tests/support/scratch_files.h"

namespace gridmint::import {
namespace {

using testfiles::ScratchFolder;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(PolishWriter, CoordinatesKeepEveryDigit) {
    const struct {
        int32_t value;
        const char* text;
    } cases[] = {{0, "0.0"},           {-1, "-0.0000001"},       {471234567, "47.1234567"},
                 {-1800000000, "-180.0"}, {95000000, "9.5"}, {1799999999, "179.9999999"}};
    for (const auto& c : cases) {
        std::string text;
        AppendFixed(text, c.value);
        EXPECT_EQ(text, c.text);
    }
}

TEST(PolishWriter, LabelsInTheCodePageWithWhatItLacksCounted) {
    ScratchFolder folder;
    const std::string path = folder / "map.mp";
    // A file name holding "Nam" stays behind the name line.
    PolishWriter writer(path, 1250, "Łódź", "Namibia.osm.pbf");
    writer.Poi(0x2a00, "Łódź € ☃", {517700000, 194500000});
    writer.Poi(0x2a00, "[END] a,(1,2) =(x", {517700000, 194500000});
    writer.Poi(0x2a00, std::string(200, 'x'), {517700000, 194500000});
    writer.Polygon(0x3c, "", {{{1, 2}, {3, 4}, {5, 6}, {1, 2}}, {{7, 8}, {9, 10}, {11, 12}}});
    writer.Finish();
    const std::string text = ReadAll(path);
    // CP1250 has Ł ó ź and €; not the snowman.
    EXPECT_TRUE(text.starts_with("[IMG ID]\r\nName=\xA3\xF3" "d\x9F\r\n")) << text.substr(0, 100);
    EXPECT_NE(text.find("Label=\xA3\xF3" "d\x9F \x80 ?\r\n"), std::string::npos);
    EXPECT_NE(text.find("Label= (END) a, (1,2) = (x\r\n"), std::string::npos);
    EXPECT_NE(text.find("Label=" + std::string(150, 'x') + "\r\nData0="), std::string::npos);
    EXPECT_NE(text.find("[POLYGON]\r\nType=0x3c\r\nData0=(0.0000001,0.0000002),(0.0000003,0.0000004),"
                        "(0.0000005,0.0000006)\r\nData0=(0.0000007,0.0000008),(0.0000009,0.000001),"
                        "(0.0000011,0.0000012)\r\n[END]\r\n"),
              std::string::npos);
    EXPECT_EQ(writer.labelChanges().replaced, 1);
    EXPECT_EQ(writer.labelChanges().adjusted, 1);
    EXPECT_EQ(writer.labelChanges().shortened, 1);
    EXPECT_NE(text.find("CodePage=1250\r\n"), std::string::npos);
    // Every line ends in CR LF.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        ASSERT_EQ(text[at - 1], '\r') << at;
    }
}

// The conversion places a polygon by its first point, on a grid that covers
// only the points of interest and polylines: the outer ring begins inside
// what they cover, and off the whole tenths of a degree (cell edges).
TEST(PolishWriter, AnOuterRingBeginsWhereTheGridWillHoldIt) {
    ScratchFolder folder;
    const std::string path = folder / "map.mp";
    PolishWriter writer(path, 1252, "x", "x.osm");
    writer.Polygon(0x50, "", {{{471000000, 95000000}, {471500000, 95500000}, {471500000, 94500000}}});
    writer.Polyline(0x03, "", {{470000000, 94000000}, {472000000, 96000000}});
    // Outside, outside, inside, inside: begins at the third point; the hole keeps its order.
    writer.Polygon(0x50, "", {{{481234567, 95000000}, {461234567, 95000000}, {471234567, 95234567},
                               {471334567, 95334567}, {481234567, 95000000}},
                              {{471000001, 95000001}, {471000002, 95000001}, {471000002, 95000002}}});
    writer.Finish();
    const std::string text = ReadAll(path);
    // Nothing written before the first polygon: its first point off the edges.
    EXPECT_NE(text.find("Type=0x50\r\nData0=(47.15,9.55),(47.15,9.45),(47.1,9.5)\r\n"), std::string::npos);
    EXPECT_NE(text.find("Type=0x50\r\nData0=(47.1234567,9.5234567),(47.1334567,9.5334567),(48.1234567,9.5),"
                        "(46.1234567,9.5)\r\nData0=(47.1000001,9.5000001),(47.1000002,9.5000001),"
                        "(47.1000002,9.5000002)\r\n"),
              std::string::npos)
        << text;
}

// In Shift-JIS 'Ъ' is 0x84 0x5B: its second byte is '[', and "Ъ" "POI" would
// open a section inside the label.
TEST(PolishWriter, ATwoByteCharacterEndingInABracketIsReplaced) {
    ScratchFolder folder;
    const std::string path = folder / "map.mp";
    PolishWriter writer(path, 932, "x", "x.osm");
    writer.Poi(0x2a00, "\xD0\xAAPOI]", {517700000, 194500000});
    writer.Poi(0x2a00, "\xD0\x96", {517700000, 194500000}); // 'Ж' is 0x84 0x47
    writer.Finish();
    const std::string text = ReadAll(path);
    EXPECT_NE(text.find("Label=?POI)\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Label=\x84\x47\r\n"), std::string::npos) << text;
    EXPECT_EQ(writer.labelChanges().adjusted, 1);
    EXPECT_EQ(writer.labelChanges().replaced, 0);
}

TEST(PolishWriter, UnknownCodePages) {
    EXPECT_EQ(CheckCodePage(1252), "");
    EXPECT_EQ(CheckCodePage(65001), "");
    EXPECT_EQ(CheckCodePage(12345), "unknown code page 12345 (iconv has no CP12345)");
    EXPECT_EQ(CheckCodePage(500), "code page 500 does not keep ASCII as it is, which a Polish map needs");
}

TEST(PolishWriter, NothingStaysWithoutFinish) {
    ScratchFolder folder;
    {
        PolishWriter writer(folder / "map.mp", 1252, "x", "x.osm");
        writer.Poi(1, "a", {0, 0});
    }
    EXPECT_TRUE(folder.Names().empty());
}

} // namespace
} // namespace gridmint::import
