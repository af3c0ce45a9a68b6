// SPDX-License-Identifier: MIT
// A map read piece by piece (as `split` reads maps of any size) gets exactly
// the bounds of the same map scanned whole, whatever the size of the pieces,
// also where polyline readings run on across many of them.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/bounds_scan.h"
#include "tests/support/engine_internals.h"
#include "test_support.h"
#include "tests/support/map_generator.h"

namespace gridmint::test {
namespace {

MapBounds ScanInPieces(const std::string& map, size_t piece) {
    BoundsScanner scanner;
    std::string held;
    int64_t heldFrom = 0; // map position of held[0]
    int64_t from = 0;     // the next section to scan
    size_t read = 0;
    for (;;) {
        const size_t count = std::min(piece, map.size() - read);
        held.append(map, read, count);
        read += count;
        const bool endsTheMap = read == map.size();
        const int64_t heldEnd = heldFrom + static_cast<int64_t>(held.size());
        const int64_t to = endsTheMap ? heldEnd : std::max(from, heldEnd - BoundsScanner::kSectionReach);
        const ByteView text{reinterpret_cast<const unsigned char*>(held.data()), static_cast<int64_t>(held.size())};
        scanner.Scan(text, heldFrom, from, to, endsTheMap);
        if (endsTheMap) {
            return scanner.bounds();
        }
        from = to;
        const int64_t keep = scanner.EarliestNeeded(from);
        held.erase(0, static_cast<size_t>(keep - heldFrom));
        heldFrom = keep;
    }
}

class BoundsScanTest : public WorkspaceTest {};

TEST_F(BoundsScanTest, PiecesOfAnySizeGiveTheBoundsOfTheWholeMap) {
    std::vector<std::string> maps = {support::GenerateRealisticMap(5, 120'000),
                                     // a reading that runs on to the end of the map
                                     "[POLYLINE]\r\nType=0x1\r\nLabel=X\r\nData0=(45.5,5.5)" +
                                         std::string(5000, 'x') + "(46.5,7.5)" + std::string(3000, 'y')};
    for (const auto& shape : support::AwkwardShapes()) {
        maps.push_back(support::GenerateAwkwardMap(shape.shape, 11, 120'000));
    }
    for (const std::string& map : maps) {
        SCOPED_TRACE(map.substr(0, 50));
        SetMapText(map);
        ScanBounds();
        for (const size_t piece : {size_t{700}, size_t{4096}, size_t{65536}}) {
            SCOPED_TRACE(piece);
            const MapBounds bounds = ScanInPieces(map, piece);
            EXPECT_EQ(bounds.minLatitude, minLat);
            EXPECT_EQ(bounds.maxLatitude, maxLat);
            EXPECT_EQ(bounds.minLongitude, minLon);
            EXPECT_EQ(bounds.maxLongitude, maxLon);
            EXPECT_EQ(bounds.latitudeSet, latitudeBoundsSet == 1);
        }
    }
}

} // namespace
} // namespace gridmint::test
