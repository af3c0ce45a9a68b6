// SPDX-License-Identifier: MIT
// The fast object search must take exactly the objects the plain search takes,
// in the same order and cells, and announce the same outcome for every object:
// whole outputs, the outcome sequences and the text left behind are compared
// on generated maps, realistic and adversarial.
#include <cstdio>
#include <climits>
#include <cstring>
#include <string>
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/conversion_capture.h"
#include "tests/support/map_generator.h"
#include "tests/support/engine_internals.h"

namespace {

using gridmint::support::CaptureConversion;
using gridmint::support::ConversionCapture;

ConversionCapture Convert(const std::string& map, gridmint::ObjectSearch search, int32_t parallelFromBytes) {
    ConversionCapture capture;
    CaptureConversion(map.data(), map.size(), search, capture, nullptr, parallelFromBytes);
    return capture;
}

// Every line an outcome names is 1 + the line feeds of the loaded text before
// the position, counted here byte by byte.
void ExpectLinesCounted(const ConversionCapture& capture, const std::string& label) {
    const std::string& map = capture.loadedText;
    std::vector<int32_t> lineAt(map.size() + 1, 1);
    for (size_t i = 0; i < map.size(); ++i) {
        lineAt[i + 1] = lineAt[i] + (map[i] == '\n' ? 1 : 0);
    }
    for (const std::string& outcome : capture.outcomes) {
        int position = 0;
        int line = 0;
        int reason = 0;
        int cut = 0;
        int cutLine = 0;
        if (std::sscanf(outcome.c_str(), "object %d line %d left out (%d) cut %d line %d", &position, &line, &reason,
                        &cut, &cutLine) == 5) {
            EXPECT_EQ(line, lineAt[static_cast<size_t>(position)]) << label << ": " << outcome;
            EXPECT_EQ(cutLine, cut >= 0 ? lineAt[static_cast<size_t>(cut)] : 0) << label << ": " << outcome;
        } else if (std::sscanf(outcome.c_str(), "section %d line %d", &position, &line) == 2) {
            EXPECT_EQ(line, lineAt[static_cast<size_t>(position)]) << label << ": " << outcome;
        }
    }
}

void ExpectSameConversion(const std::string& map, const std::string& label,
                          int32_t parallelFromBytes = gridmint::kParallelFromBytes) {
    const ConversionCapture plain = Convert(map, gridmint::ObjectSearch::kPlain, parallelFromBytes);
    const ConversionCapture fast = Convert(map, gridmint::ObjectSearch::kFast, parallelFromBytes);
    ASSERT_EQ(plain.overflow, fast.overflow) << label;
    ASSERT_TRUE(plain == fast) << label << ": " << gridmint::support::FirstDifference(plain, fast);
    if (!plain.overflow) {
        // Every "[PO" ends in exactly one outcome, and never an unexplained one.
        EXPECT_EQ(plain.objectsFound, gridmint::support::CountObjectOpenings(map.data(), map.size())) << label;
        EXPECT_EQ(plain.unexplained, 0) << label;
        ExpectLinesCounted(plain, label);
    }
}

// Runs the conversion with the work on one thread and on two.
class ThreadsBothWays : public ::testing::TestWithParam<int32_t> {};

TEST_P(ThreadsBothWays, RealisticAndAdversarialMaps) {
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        ExpectSameConversion(gridmint::support::GenerateRealisticMap(seed, 40'000),
                             "realistic seed " + std::to_string(seed), GetParam());
    }
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        ExpectSameConversion(gridmint::support::GenerateAdversarialMap(seed, 3'000),
                             "adversarial seed " + std::to_string(seed), GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, ThreadsBothWays, ::testing::Values(0, INT32_MAX));

// On two threads the walk hands records to the encoder through a ring of jobs
// that it settles when full; a map of many small objects in many cells goes
// round that ring several times, with the records far apart in the text.
// Too large for the plain search, so the fast one on one thread stands in.
TEST(SearchDifferential, TwoThreadsAsOneOnManyRecords) {
    const std::string map =
        gridmint::support::GenerateAwkwardMap(gridmint::support::AwkwardShape::kFirstPairsOnCellEdges, 5, 1'500'000);
    const ConversionCapture one = Convert(map, gridmint::ObjectSearch::kFast, INT32_MAX);
    const ConversionCapture two = Convert(map, gridmint::ObjectSearch::kFast, 0);
    const int64_t laidOut = gridmint::fastSearchStatistics.laidOut;
    ASSERT_FALSE(one.overflow);
    ASSERT_TRUE(one == two) << gridmint::support::FirstDifference(one, two);
    EXPECT_GT(laidOut, 4 * gridmint::FastSearchIndex::kJobRing);
}

// The bounds scan takes shortcuts (two halves at once, readings that stop
// where another one read on before); its bounds must be those of testing
// every position of the map in turn on its own, also with
// coordinates of exactly 0.0 and on the awkward shapes.
TEST(BoundsScan, SameAsTestingEveryPositionInTurn) {
    using namespace gridmint;
    const std::string zeroLine =
        "[POLYLINE]\r\nType=0x1\r\nLabel=X\r\nData0=(45.5,0.00000),(0.00000,6.5)\r\n[END]\r\n";
    const std::string southern = "[POI]\r\nType=0x1\r\nData0=(-33.5,151.25)\r\n[END]\r\n";
    std::vector<std::string> maps = {
        support::GenerateRealisticMap(7, 200'000) + support::GenerateRealisticMap(8, 100'000),
        support::GenerateRealisticMap(7, 200'000) + zeroLine + support::GenerateRealisticMap(8, 100'000),
        zeroLine + support::GenerateRealisticMap(9, 300'000),
        southern + support::GenerateRealisticMap(10, 150'000) + southern + zeroLine,
    };
    for (const auto& shape : support::AwkwardShapes()) {
        maps.push_back(support::GenerateAwkwardMap(shape.shape, 3, 300'000));
    }
    for (const std::string& map : maps) {
        SCOPED_TRACE(map.substr(0, 60));
        float bounds[3][4];
        for (int run = 0; run < 3; ++run) {
            ResetWorkspace();
            LoadMapBytes(map.data(), static_cast<int64_t>(map.size()), "generated map");
            if (run < 2) {
                parallelFromBytes = run == 0 ? INT32_MAX : 0;
                ScanBounds();
            } else {
                MapBounds each;
                for (int32_t p = 0; p < mapTextLength; ++p) {
                    BoundsScanner scanner;
                    scanner.Scan(MapTextView(), 0, p, int64_t{p} + 1, true);
                    if (scanner.pairsRead() > 0) {
                        each.Widen(scanner.bounds());
                    }
                }
                SetWorkspaceBounds(each);
            }
            const float values[4] = {minLat, maxLat, minLon, maxLon};
            std::copy(values, values + 4, bounds[run]);
        }
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(bounds[0][i], bounds[2][i]) << "one thread, bound " << i;
            EXPECT_EQ(bounds[1][i], bounds[2][i]) << "two threads, bound " << i;
        }
    }
    ResetWorkspace();
}

TEST(SearchDifferential, RealisticMaps) {
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        ExpectSameConversion(gridmint::support::GenerateRealisticMap(seed, 60'000),
                             "realistic seed " + std::to_string(seed));
    }
}

TEST(SearchDifferential, AdversarialMaps) {
    gridmint::FastSearchStatistics reached;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        ExpectSameConversion(gridmint::support::GenerateAdversarialMap(seed, 1'500 + seed * 7 % 4'000),
                             "adversarial seed " + std::to_string(seed));
        const auto& last = gridmint::fastSearchStatistics;
        reached.inSeveralCells += last.inSeveralCells;
        reached.inNoCell += last.inNoCell;
        reached.reevaluations += last.reevaluations;
        reached.withoutEnd += last.withoutEnd;
    }
    // The maps must keep reaching the rare paths, or this test proves little.
    // (Two neighbouring rows cannot both take a value: each edge is the float
    // nearest to the unrounded one, so no float lies between them.)
    EXPECT_GT(reached.inNoCell, 0);
    EXPECT_GT(reached.reevaluations, 0);
    EXPECT_GT(reached.withoutEnd, 0);
    std::printf("rare paths reached: %lld in two cells, %lld in none, %lld re-evaluated, %lld without end\n",
                static_cast<long long>(reached.inSeveralCells), static_cast<long long>(reached.inNoCell),
                static_cast<long long>(reached.reevaluations), static_cast<long long>(reached.withoutEnd));
}

TEST(SearchDifferential, AwkwardShapes) {
    for (const auto& shape : gridmint::support::AwkwardShapes()) {
        // The plain search passes over the map once per cell: a million cells
        // would take it hours, and the shape is about the grid, not the search.
        if (shape.shape == gridmint::support::AwkwardShape::kMillionCells) {
            continue;
        }
        for (const uint64_t seed : {1, 2}) {
            ExpectSameConversion(gridmint::support::GenerateAwkwardMap(shape.shape, seed, 30'000),
                                 std::string(shape.name) + " seed " + std::to_string(seed));
        }
    }
}

TEST(SearchDifferential, HandPickedTraps) {
    const std::string crlf = "\r\n";
    const char* const maps[] = {
        // A point whose own text has no key: it is placed by the next object's
        // key, and the cut takes both.
        "Name=T\r\n[POI]\r\nType=1\r\nOrigin0=(45.25,7.25)\r\n[END]\r\n[POI]\r\nType=1\r\nData0=(45.25,7.25)\r\n[END]\r\n",
        // An object with no end, followed by objects of the same and other cells.
        "Name=T\r\n[POI]\r\nData0=(45.21,7.21)\r\n[POI]\r\nData0=(45.21,7.21)\r\nEND]\r\n[POI]\r\nData0=(45.31,7.31)\r\n[END]\r\n",
        // Labels that hold the patterns themselves.
        "Name=T\r\n[POI]\r\nLabel=[POI] Data0=(45.3,7.3) END]\r\nData0=(45.21,7.21)\r\n[END]\r\n[POLYGON]\r\nData0=(45.22,7.22),(45.3,7.3)\r\n[END]\r\n",
        // A later cut zeroes the key of an earlier object that is not yet taken.
        "Name=T\r\n[POI]\r\nType=1\r\n[POLYLINE]\r\nData0=(45.25,7.25),(45.35,7.35)\r\n[END]\r\n[POI]\r\nData0=(45.35,7.35)\r\n[END]\r\n",
        // Short pair texts and a pair text over 31 bytes.
        "Name=T\r\n[POI]\r\nData0=(1,2)\r\n[END]\r\n[POLYLINE]\r\nData0=(1.5,2.5),(1.00000000000000000000001,2)\r\n[END]\r\n",
    };
    for (const char* map : maps) {
        ExpectSameConversion(map, map);
    }
    (void)crlf;
}

TEST(SearchDifferential, LinesOfObjectsLeftOut) {
    std::string manyOnOneLine;
    for (int i = 0; i < 150; ++i) {
        manyOnOneLine += "[PO";
    }
    const std::string longLine(700, 'x');
    // Objects at the starts of lines a little longer than a look-up's reach,
    // at every alignment: no look-up may take the next line for this one's.
    std::string lineAfterLine = "Name=T\r\n";
    for (size_t length = 250; length < 400; length += 7) {
        lineAfterLine += "[PO" + std::string(length, 'x') + "\r\n";
    }
    const std::string maps[] = {
        lineAfterLine,
        // Objects taken along on a line far longer than a look-up's reach,
        // then objects left in the text on long lines, one after the other.
        "Name=T\r\n[POLYLINE]\r\nLabel=" + manyOnOneLine + "\r\nData0=(45.2,7.2)\r\n[END]\r\n[POI]\r\nLabel=" +
            longLine + "[PO" + longLine + "[PO\r\nData0=(45.3,7.3)\r\n[POI]\r\n" + longLine +
            "\r\nData0=(95.3,7.3)\r\n[END]\r\n",
        // A cut whose start lies lines before the objects it takes along, and
        // objects on the lines between.
        "Name=T\n[POI]\nType=1\n\n\nLabel=[PO [PO\n" + longLine + "\n[PO\nData0=(45.25,7.25)\n[END]\n[POI]\nData0=(45.3,7.3)\n",
        // Runs of objects longer than a key window before a key, left in
        // the text: the run's first objects read no key, its last ones read it.
        "Name=T\r\n" + manyOnOneLine + "\r\nData0=(45.2,7.2)\r\n" + manyOnOneLine + "[PO\r\nData0=(45.3,7.3)\r\n",
        // No line feed at all: every object on line 1.
        "Name=T\r[IMG]\r[POI]\rLabel=" + manyOnOneLine + "\rData0=(45.2,7.2)\r[END]\r[POI]\r" + longLine + "\r",
    };
    for (const std::string& map : maps) {
        ExpectSameConversion(map, map.substr(0, 60));
    }
}

} // namespace
