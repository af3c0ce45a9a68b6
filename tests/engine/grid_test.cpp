// SPDX-License-Identifier: MIT
// Grid edges, the walk's rows and columns, and which cell an object falls in.
// The edges are stepped by the double nearest to 0.1 and rounded to single
// after every step, so none of these values is a multiple of 0.1.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "test_support.h"

namespace gridmint::test {
namespace {

// Where the walk stood each time a record was appended.
struct Visit {
    float top;
    float left;
    bool operator==(const Visit&) const = default;
};
std::vector<Visit> visits;
void RecordVisit(int32_t length) {
    EXPECT_EQ(length, outputLength);
    visits.push_back({cellTop, cellLeft});
}

class GridTest : public WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        visits.clear();
        outputLengthHook = RecordVisit;
    }
};

struct EdgeCase {
    const char* name;
    float minLat, maxLat, minLon, maxLon;
    float top, left, bottom, right;
};

TEST_F(GridTest, EdgesAreTheFirstSteppedValuesBeyondTheBounds) {
    constexpr float kKept = 123.0f; // an edge with no qualifying value keeps it
    const EdgeCase cases[] = {
        {"example", 45.05f, 45.25f, -122.35f, -122.05f, //
         45.2990837097168f, -122.40049743652344f, 45.00068664550781f, -121.9969253540039f},
        {"all zero", 0.0f, 0.0f, 0.0f, 0.0f, //
         0.09920116513967514f, -0.0017890468006953597f, -0.09920116513967514f,
         0.0017890468006953597f},
        // The last values of the sequences: bounds there or beyond keep every edge.
        {"limits", -89.99840545654297f, 89.99840545654297f, -179.90357971191406f,
         179.90357971191406f, //
         kKept, kKept, kKept, kKept},
        {"beyond limits", -90.0f, 90.0f, -180.0f, 180.0f, kKept, kKept, kKept, kKept},
        // Just inside them, the last values are taken.
        {"inside limits", -89.99f, 89.99f, -179.9f, 179.9f, //
         89.99840545654297f, -179.90357971191406f, -89.99840545654297f, 179.90357971191406f},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        gridTop = gridLeft = gridBottom = gridRight = kKept;
        minLat = c.minLat;
        maxLat = c.maxLat;
        minLon = c.minLon;
        maxLon = c.maxLon;
        ComputeGridEdges();
        EXPECT_EQ(gridTop, c.top);
        EXPECT_EQ(gridLeft, c.left);
        EXPECT_EQ(gridBottom, c.bottom);
        EXPECT_EQ(gridRight, c.right);
    }
}

TEST_F(GridTest, WalkVisitsRowsNorthToSouthAndColumnsWestToEast) {
    gridTop = 45.2990837097168f;
    gridBottom = 45.00068664550781f;
    gridLeft = -122.40049743652344f;
    gridRight = -121.9969253540039f;
    const char* latitudes[] = {"45.25", "45.15", "45.05"};
    const char* longitudes[] = {"-122.35", "-122.25", "-122.15", "-122.05", "-121.95"};
    std::string text;
    // Text order south-east first: the walk's order, not the text's, decides.
    for (int row = 2; row >= 0; --row) {
        for (int column = 4; column >= 0; --column) {
            text += Poi(std::string(latitudes[row]) + "," + longitudes[column]);
        }
    }
    // Exactly the second row's top (45.1990852355957), which was rounded up
    // from 45.199083709716795: the object lies in the first row.
    text += Poi("45.199086,-122.35");
    SetMapText(text);

    BuildIndexedMap();

    const float tops[] = {45.2990837097168f, 45.1990852355957f, 45.09908676147461f};
    const float lefts[] = {-122.40049743652344f, -122.30049896240234f, -122.20050048828125f,
                           -122.10050201416016f, -122.00050354003906f};
    std::vector<Visit> expected;
    for (const float top : tops) {
        for (const float left : lefts) {
            expected.push_back({top, left});
        }
    }
    expected.insert(expected.begin(), Visit{tops[0], lefts[0]});
    EXPECT_EQ(visits, expected);
    EXPECT_EQ(cellHeaderCount, 15);
    EXPECT_EQ(recordCount, 16);
}

TEST_F(GridTest, AMapWithoutPointsGetsTheTwoCellsAroundTheOrigin) {
    // Polygons do not count towards the bounds, but are placed in the grid.
    SetMapText(Polygon("(0.05000,0.05000),(0.06000,0.06000)") +
               Polygon("(-0.05000,0.05000),(-0.06000,0.06000)"));
    ConvertLoaded();
    EXPECT_EQ(minLat, 0.0f);
    EXPECT_EQ(maxLon, 0.0f);
    // The second row's top is stepped from the first one, and differs from the
    // edge sequence's -0.0007988378638401628 at that place.
    const std::vector<Visit> expected = {{0.09920116513967514f, -0.0017890468006953597f},
                                         {-0.0007988348370417953f, -0.0017890468006953597f}};
    EXPECT_EQ(visits, expected);
    EXPECT_EQ(cellHeaderCount, 2);
}

TEST_F(GridTest, NothingLoadedGivesTheErrorNameAndTwoEmptyCells) {
    const std::string expected = std::string("\r\nName=ERROR\r\n") + "[INDEX=00000030]" +
                                 "[INDEX=00000000]" + std::string(12, '\0');
    EXPECT_TRUE(SameBytes(ConvertLoaded(), expected));
    EXPECT_TRUE(visits.empty());
}

TEST_F(GridTest, ASingleCellKeepsTheZeroOffset) {
    // -122.199 lies between the edge values -122.2005 and -122.1969.
    const std::string object = Poi("45.25000,-122.19900");
    SetMapText("Name=One\r\n" + object);
    const std::string record =
        object.substr(0, object.find('(') + 1) + Le(45.25f) + Le(-122.199f) + "[END]";
    // -122.199f: the parser's sum agrees with the nearest float here.
    ParsePair("45.25000,-122.19900");
    ASSERT_EQ(lonValue, -122.199f);
    const std::string expected =
        "\r\nName=One\r\n[INDEX=00000000]" + record + std::string(12, '\0');
    EXPECT_TRUE(SameBytes(ConvertLoaded(), expected));
}

TEST_F(GridTest, ObjectsOnACellEdgeFollowTheUnroundedEdges) {
    // The premise: these texts parse to exactly the stored edges.
    ParsePair("45.199086,20.098251");
    ASSERT_EQ(latValue, 45.1990852355957f);
    ASSERT_EQ(lonValue, 20.098251342773438f);
    ParsePair("9.999204,0");
    ASSERT_EQ(latValue, 9.9992036819458f);

    const struct {
        const char* name;
        const char* pair;
        float top;
        float left;
        bool found;
    } cases[] = {
        {"inside", "10.05,20.05", 10.099204063415527f, 19.99825096130371f, true},
        // The row top 45.1990852355957 was rounded up from the row above's
        // bottom: a latitude equal to it lies in the row above ...
        {"rounded up, row above", "45.199086,-122.35", 45.2990837097168f, -122.40049743652344f,
         true},
        // ... and never in the row it tops.
        {"rounded up, own row", "45.199086,-122.35", 45.1990852355957f, -122.40049743652344f,
         false},
        // 9.9992036819458 was rounded down: that latitude lies in no row.
        {"rounded down, row above", "9.999204,20.15", 10.099204063415527f, 20.098251342773438f,
         false},
        {"rounded down, own row", "9.999204,20.15", 9.9992036819458f, 20.098251342773438f, false},
        // 20.098251342773438 was rounded up: that longitude lies in no column.
        {"column edge, west", "10.05,20.098251", 10.099204063415527f, 19.99825096130371f, false},
        {"column edge, east", "10.05,20.098251", 10.099204063415527f, 20.098251342773438f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = Poi(c.pair);
        SetMapText(text);
        cellTop = c.top;
        cellLeft = c.left;
        EXPECT_EQ(FindObjectInCell(), c.found);
        if (c.found) {
            EXPECT_EQ(objectStart, 0);
            EXPECT_EQ(objectEnd, static_cast<int32_t>(text.rfind(']')));
        }
    }
}

TEST_F(GridTest, AnObjectWithoutAnEndIsNotFound) {
    SetMapText("[POI]\r\nType=0x2f06\r\nData0=(10.05,20.05)\r\n[EN]\r\n");
    cellTop = 10.099204063415527f;
    cellLeft = 19.99825096130371f;
    EXPECT_FALSE(FindObjectInCell());
}

} // namespace
} // namespace gridmint::test
