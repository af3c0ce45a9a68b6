// SPDX-License-Identifier: MIT
// Grid edges, the walk's rows and columns, and which cell an object falls in.
// The edges are stepped by the double nearest to 0.1 and rounded to single
// after every step, so none of these values is a multiple of 0.1.
#include <cmath>
#include <random>
#include <stdexcept>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/engine_internals.h"
#include "test_support.h"

namespace gridmint::test {
namespace {

// Where the walk stood each time it wrote an object, as a listener hears it.
struct Visit {
    float top;
    float left;
    bool operator==(const Visit&) const = default;
};

class VisitListener : public BuildListener {
public:
    std::vector<Visit> visits;
    void OnObject(const ObjectOutcome& outcome) override {
        ASSERT_TRUE(outcome.written);
        // The record has just been appended: it ends the output.
        EXPECT_EQ(outcome.recordOffset + outcome.recordLength, outputLength);
        visits.push_back({cellTop, cellLeft});
    }
    LeftOutDetail LeftOutWanted() const override { return LeftOutDetail::kNothing; }
};

class GridTest : public WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        SubscribeToBuilds(listener);
    }
    VisitListener listener;
    std::vector<Visit>& visits = listener.visits;
};

struct EdgeCase {
    const char* name;
    float minLat, maxLat, minLon, maxLon;
    float top, left, bottom, right;
};

TEST_F(GridTest, EdgesAreTheFirstSteppedValuesBeyondTheBounds) {
    // The values one step beyond the globe's edges, where every sequence ends.
    constexpr float kTopEnd = 90.09840393066406f;
    constexpr float kRightEnd = 180.0035858154297f;
    const EdgeCase cases[] = {
        {"example", 45.05f, 45.25f, -122.35f, -122.05f, //
         45.2990837097168f, -122.40049743652344f, 45.00068664550781f, -121.9969253540039f},
        {"all zero", 0.0f, 0.0f, 0.0f, 0.0f, //
         0.09920116513967514f, -0.0017890468006953597f, -0.09920116513967514f,
         0.0017890468006953597f},
        // Just inside the last values within the globe, those values are taken.
        {"inside limits", -89.99f, 89.99f, -179.9f, 179.9f, //
         89.99840545654297f, -179.90357971191406f, -89.99840545654297f, 179.90357971191406f},
        // At those last values, the sequences go one step beyond the globe.
        {"limits", -89.99840545654297f, 89.99840545654297f, -179.90357971191406f,
         179.90357971191406f, //
         kTopEnd, -kRightEnd, -kTopEnd, kRightEnd},
        {"globe's edges", -90.0f, 90.0f, -180.0f, 180.0f, kTopEnd, -kRightEnd, -kTopEnd, kRightEnd},
        // Beyond the globe no value qualifies, and the edge takes the last one.
        {"beyond the globe", -95.0f, 95.0f, -200.0f, 200.0f, kTopEnd, -kRightEnd, -kTopEnd,
         kRightEnd},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        gridTop = gridLeft = gridBottom = gridRight = 123.0f; // never kept
        minLat = c.minLat;
        maxLat = c.maxLat;
        minLon = c.minLon;
        maxLon = c.maxLon;
        ComputeGridEdges();
        EXPECT_EQ(Bits(gridTop), Bits(c.top));
        EXPECT_EQ(Bits(gridLeft), Bits(c.left));
        EXPECT_EQ(Bits(gridBottom), Bits(c.bottom));
        EXPECT_EQ(Bits(gridRight), Bits(c.right));
    }
}

// Places on the globe where a map used to lose objects: the equator and the
// prime meridian (0.0 read as "no bound yet"), and the last cells before the
// globe's edges (no edge value beyond them).
TEST_F(GridTest, EveryCoordinateOnTheGlobeHasACell) {
    const struct {
        const char* name;
        std::vector<const char*> pairs;
        int32_t records;
    } cases[] = {
        {"equator", {"-0.18000,-78.47000", "0.00000,-78.45000", "-0.22000,-78.51000", "-0.10000,-78.40000"}, 4},
        {"prime meridian", {"51.47000,0.00000", "51.50000,0.12000", "51.45000,0.05000"}, 3},
        {"origin first", {"0.00000,0.00000", "0.05000,0.05000", "-0.05000,-0.05000"}, 3},
        {"far east", {"-17.80000,178.40000", "-16.70000,179.95100"}, 2},
        {"far west", {"-14.30000,-178.10000", "-13.30000,-179.95000"}, 2},
        {"far north", {"89.99900,10.00000", "89.95000,10.05000"}, 2},
        {"far south", {"-89.99900,10.00000", "-89.95000,10.05000"}, 2},
        {"both poles", {"89.99999,-179.99999", "-89.99999,179.99999"}, 0}, // does not fit
        // Beyond the globe: outside the grid, whose last edge lies one step beyond.
        {"beyond the globe", {"95.00000,10.00000", "89.95000,10.05000"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "Name=Edges\r\n";
        for (const char* pair : c.pairs) {
            text += Poi(pair);
        }
        SetMapText(text);
        if (c.records == 0) {
            EXPECT_THROW(ConvertLoaded(), EOutputOverflowError);
            continue;
        }
        ConvertLoaded();
        EXPECT_EQ(recordCount, c.records);
    }
}

TEST_F(GridTest, AMapConvertedAfterAnotherGivesTheFileItGivesAlone) {
    // Each of these, converted second, used to keep an edge of the first.
    const std::string first = "Name=First\r\n" + Poi("45.25000,-122.35000");
    const std::string seconds[] = {
        "Name=Fiji\r\n" + Poi("-16.70000,179.95100"),
        "Name=Pole\r\n" + Poi("89.99900,10.00000"),
        "Name=Empty\r\n",
    };
    for (const std::string& second : seconds) {
        SCOPED_TRACE(second.substr(0, 12));
        ResetWorkspace();
        SetMapText(second);
        const std::string alone = ConvertLoaded();
        ResetWorkspace();
        SetMapText(first);
        ConvertLoaded();
        SetMapText(second);
        EXPECT_TRUE(SameBytes(ConvertLoaded(), alone));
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
    ASSERT_EQ(ParsePair("45.25000,-122.19900").longitude, -122.199f);
    const std::string expected =
        "\r\nName=One\r\n[INDEX=00000000]" + record + std::string(12, '\0');
    EXPECT_TRUE(SameBytes(ConvertLoaded(), expected));
}

TEST_F(GridTest, ObjectsOnACellEdgeFollowTheUnroundedEdges) {
    // The premise: these texts parse to exactly the stored edges.
    ASSERT_EQ(ParsePair("45.199086,20.098251").latitude, 45.1990852355957f);
    ASSERT_EQ(ParsePair("45.199086,20.098251").longitude, 20.098251342773438f);
    ASSERT_EQ(ParsePair("9.999204,0").latitude, 9.9992036819458f);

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

namespace gridmint::test {
namespace {

// CellsHolding finds the rows and columns whose test a point passes from a
// guess; it must agree with testing every row and column, for points on and
// beside the edges, far away, and no number at all.
TEST(CellsHoldingTest, AgreesWithTestingEveryRowAndColumn) {
    const GridLines grid = StepGridLines(45.2990837097168f, -122.40049743652344f, 44.0f, -121.0f);
    std::vector<float> values = {std::nanf(""), 1e13f, -1e13f, 0.0f, 45.0f, -122.0f, 90.0f, -180.0f};
    for (const float top : grid.rowTops) {
        for (const float v : {top, std::nextafter(top, 1e9f), std::nextafter(top, -1e9f),
                              static_cast<float>(static_cast<double>(top) - 0.1), top - 0.05f}) {
            values.push_back(v);
        }
    }
    for (const float left : grid.columnLefts) {
        for (const float v : {left, std::nextafter(left, 1e9f), std::nextafter(left, -1e9f),
                              static_cast<float>(static_cast<double>(left) + 0.1), left + 0.05f}) {
            values.push_back(v);
        }
    }
    for (const float latitude : values) {
        for (const float longitude : values) {
            const CellSpan span = CellsHolding(grid, latitude, longitude);
            for (int32_t row = 0; row < grid.rows(); ++row) {
                for (int32_t column = 0; column < grid.columns(); ++column) {
                    const bool inSpan = row >= span.rowFirst && row < span.rowEnd && column >= span.columnFirst &&
                                        column < span.columnEnd;
                    ASSERT_EQ(inSpan, LiesInCell(grid.rowTops[row], grid.columnLefts[column], latitude, longitude))
                        << latitude << "," << longitude << " row " << row << " column " << column;
                }
            }
        }
    }
}

// On a grid of hundreds of rows and columns most points pass the test of one
// row and one column, which CellsHolding checks at its guess alone; random
// points, and points nudged onto and beside the lines, must still give the
// rows and columns that testing each one gives.
TEST(CellsHoldingTest, AgreesWithTestingEachLineOnALargeGrid) {
    const GridLines grid = StepGridLines(19.19f, -19.2f, -19.2f, 19.19f);
    ASSERT_GT(grid.rows(), 300);
    ASSERT_GT(grid.columns(), 300);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> degrees(-19.5f, 19.5f);
    std::uniform_int_distribution<size_t> line(0, grid.rowTops.size() - 1);
    for (int round = 0; round < 20000; ++round) {
        float latitude = degrees(random);
        float longitude = degrees(random);
        if (round % 4 == 1) { // on or next to a stored line, or the unrounded far edge
            const float top = grid.rowTops[line(random)];
            const float left = grid.columnLefts[line(random) % grid.columnLefts.size()];
            const int nudge = static_cast<int>(random() % 5);
            latitude = nudge == 4 ? static_cast<float>(static_cast<double>(top) - 0.1) : top;
            longitude = nudge == 4 ? static_cast<float>(static_cast<double>(left) + 0.1) : left;
            for (int i = 0; i < nudge % 3; ++i) {
                latitude = std::nextafter(latitude, nudge == 1 ? 1e9f : -1e9f);
                longitude = std::nextafter(longitude, nudge == 1 ? -1e9f : 1e9f);
            }
        }
        const CellSpan span = CellsHolding(grid, latitude, longitude);
        for (int32_t row = 0; row < grid.rows(); ++row) {
            const float top = grid.rowTops[static_cast<size_t>(row)];
            const bool holds = BelowRowTop(latitude, top) && AboveRowBottom(latitude, top);
            ASSERT_EQ(holds, row >= span.rowFirst && row < span.rowEnd) << latitude << " row " << row;
        }
        for (int32_t column = 0; column < grid.columns(); ++column) {
            const float left = grid.columnLefts[static_cast<size_t>(column)];
            const bool holds = EastOfColumnLeft(longitude, left) && WestOfColumnRight(longitude, left);
            ASSERT_EQ(holds, column >= span.columnFirst && column < span.columnEnd)
                << longitude << " column " << column;
        }
    }
}

} // namespace
} // namespace gridmint::test

namespace gridmint::test {
namespace {

// Every listener hears every outcome: a second one never silently replaces
// the first, and subscribing one twice is refused.
TEST(BuildListenersTest, TwoListenersBothHearEveryObject) {
    ResetWorkspace();
    struct Counter : BuildListener {
        int written = 0;
        int leftOut = 0;
        void OnObject(const ObjectOutcome& outcome) override { ++(outcome.written ? written : leftOut); }
    };
    Counter first;
    Counter second;
    BuildSubscription one(first);
    BuildSubscription two(second);
    EXPECT_THROW(SubscribeToBuilds(first), std::logic_error);
    SetMapText("Name=Two\r\n" + Poi("45.25,-122.35") + Poi("45.26,-122.36") +
               "[POI]\r\nType=0x1\r\nLabel=no key\r\n[END]\r\n");
    ConvertLoaded();
    EXPECT_EQ(first.written, 2);
    EXPECT_EQ(first.leftOut, 1);
    EXPECT_EQ(second.written, 2);
    EXPECT_EQ(second.leftOut, 1);
    ResetWorkspace();
}

} // namespace
} // namespace gridmint::test
