// SPDX-License-Identifier: MIT
// The name search and the bounds scan recognise the format by single bytes at
// fixed distances inside fixed windows; these cases sit on those distances.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/engine_internals.h"
#include "test_support.h"

namespace gridmint::test {
namespace {

class NameAndBoundsTest : public WorkspaceTest {};

std::string MapNameText() {
    return std::string(reinterpret_cast<const char*>(mapName),
                       strnlen(reinterpret_cast<const char*>(mapName), sizeof mapName));
}

TEST_F(NameAndBoundsTest, TheFirstNamLineGivesTheName) {
    const std::string seventy(70, 'n');
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"plain", "[IMG ID]\r\nName=Test Map\r\n", "Test Map"},
        {"other N before", "[IMG ID]\r\nNOTE=x\r\nName=Real\r\n", "Real"},
        {"first Nam wins", "Name=First\r\nName=Second\r\n", "First"},
        {"far away", std::string(2000, 'x') + "Name=Far\r\n", "Far"},
        {"70 characters", "Name=" + seventy + "\r\n", seventy.substr(0, 63)},
        // The two bytes after "Nam" are not looked at.
        {"any key", "Namq:Odd\r\n", "Odd"},
        {"empty", "Name=\r\n[POI]\r\n", ""},
        // An 'N' at 500 is passed over; one at 501 ends the search.
        {"other N at 500", std::string(500, 'x') + "Nx Name=Ok\r\n", "Ok"},
        {"other N at 501", std::string(501, 'x') + "Nx Name=Late\r\n", "ERROR"},
        {"upper case", std::string(600, 'x') + "NAME=Test\r\n", "ERROR"},
        {"no N", "[IMG ID]\r\nid=1\r\n", "ERROR"},
        {"nothing", "", "ERROR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(mapName, 'z', sizeof mapName); // cleared before every search
        SetMapText(c.text);
        FindMapName();
        EXPECT_EQ(MapNameText(), c.expected);
    }
}

// A point of interest whose "Data0=(" opens `distance` bytes after its '['.
std::string PoiWithKeyAt(int distance, const std::string& pair) {
    const std::string head = "[POI]\r\nType=0x2f06\r\nLabel=FAR\r\nStreetDesc=";
    const std::string tail = "\r\nData0=(";
    return head + std::string(distance + 1 - head.size() - tail.size(), 'x') + tail + pair +
           ")\r\n[END]\r\n";
}

TEST_F(NameAndBoundsTest, BoundsTakeInPointsOfInterestAndPolylinesOnly) {
    const std::string longLabel(61, 'x');
    const struct {
        const char* name;
        std::string text;
        float minLat, maxLat, minLon, maxLon;
    } cases[] = {
        {"key at 200", PoiWithKeyAt(200, "45.25,-122.5"), 45.25f, 45.25f, -122.5f, -122.5f},
        {"key at 201", PoiWithKeyAt(201, "45.25,-122.5"), 0.0f, 0.0f, 0.0f, 0.0f},
        {"no parenthesis", "[POI]\r\nType=0x2f06\r\nLabel=X\r\n[END]\r\n", 0.0f, 0.0f, 0.0f, 0.0f},
        // The label's value is passed over, with its parentheses ...
        {"label skipped",
         "[POI]\r\nType=0x2f06\r\nLabel=A (1.5,2.5)\r\nData0=(45.25,-122.5)\r\n[END]\r\n", 45.25f,
         45.25f, -122.5f, -122.5f},
        // ... over 61 bytes at most: a "(" as the 61st byte is passed over,
        // one as the 62nd is taken for the pair.
        {"label of 61",
         "[POI]\r\nType=0x2f06\r\nLabel=" + longLabel.substr(1) +
             "(1.5,2.5)\r\nData0=(45.25,-122.5)\r\n[END]\r\n",
         45.25f, 45.25f, -122.5f, -122.5f},
        {"label of 62",
         "[POI]\r\nType=0x2f06\r\nLabel=" + longLabel +
             "(1.5,2.5)\r\nData0=(45.25,-122.5)\r\n[END]\r\n",
         1.5f, 1.5f, 2.5f, 2.5f},
        {"one pair per point",
         "[POI]\r\nType=0x2f06\r\nLabel=X\r\nData0=(45.25,-122.5),(46.5,-121.5)\r\n[END]\r\n",
         45.25f, 45.25f, -122.5f, -122.5f},
        {"three polyline lines",
         "[POLYLINE]\r\nType=0x06\r\nLabel=ROAD (OLD)\r\nData0=(45.25,-122.5),(45.5,-122.25)\r\n"
         "Data1=(46.5,-121.5)\r\nData2=(44.5,-123.5)\r\n[END]\r\n",
         44.5f, 46.5f, -123.5f, -121.5f},
        // A ']' ends a polyline's pairs wherever it stands.
        {"bracket before pairs",
         "[POLYLINE]\r\nType=0x06\r\nLabel=A\r\nEndLevel=[1]\r\nData0=(45.25,-122.5)\r\n[END]\r\n",
         0.0f, 0.0f, 0.0f, 0.0f},
        {"bracket between lines",
         "[POLYLINE]\r\nType=0x06\r\nLabel=A\r\nData0=(45.25,-122.5)\r\nX=]\r\nData1=(46.5,-121.5)"
         "\r\n[END]\r\n",
         45.25f, 45.25f, -122.5f, -122.5f},
        // A zero byte does not end a pair copy: the "(" behind it is copied too.
        // The first pair is (1.5, 0.0), and 0.0 is a longitude like any other.
        {"zero byte in a pair",
         "[POLYLINE]\r\nType=0x06\r\nLabel=A\r\nData0=(1.5" + std::string(1, '\0') +
             "(7.5,7.5),(2.5,3.5)\r\n[END]\r\n",
         1.5f, 2.5f, 0.0f, 3.5f},
        {"polygon", Polygon("(45.25,-122.5),(46.5,-121.5)"), 0.0f, 0.0f, 0.0f, 0.0f},
        {"other sections",
         "[IMG ID]\r\nName=(1.5,2.5)\r\n[END-IMG ID]\r\n[RGN10]\r\nData0=(1.5,2.5)\r\n[END]\r\n",
         0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        minLat = maxLat = minLon = maxLon = 7.0f; // the scan starts from 0.0
        SetMapText(c.text);
        ScanBounds();
        EXPECT_EQ(minLat, c.minLat);
        EXPECT_EQ(maxLat, c.maxLat);
        EXPECT_EQ(minLon, c.minLon);
        EXPECT_EQ(maxLon, c.maxLon);
    }
}

TEST_F(NameAndBoundsTest, ASecondMapGetsBoundsOfItsOwn) {
    SetMapText(Poi("10.5,20.5"));
    ScanNameAndBounds();
    SetMapText(Poi("45.25,-122.5"));
    ScanNameAndBounds();
    EXPECT_EQ(minLat, 45.25f);
    EXPECT_EQ(maxLat, 45.25f);
    EXPECT_EQ(minLon, -122.5f);
    EXPECT_EQ(maxLon, -122.5f);
    EXPECT_EQ(gridTop, 45.2990837097168f);
}

} // namespace
} // namespace gridmint::test
