// SPDX-License-Identifier: MIT
// The name search recognises the name line by single bytes, exactly as the
// maps in the field were converted so far; it never splits lines or keys.
#include "engine/internal/name_and_bounds.h"

#include <cstring>
#include <vector>

#include "engine/bounds_scan.h"
#include "engine/coordinate_parser.h"
#include "engine/grid_geometry.h"
#include "engine/internal/pair_copy.h"
#include "engine/parallel_work.h"
#include "engine/internal/workspace.h"

namespace gridmint {

namespace {

constexpr int32_t kNameSearchLimit = 500;

void SetErrorName() {
    std::memset(mapName, 0, sizeof mapName);
    std::memcpy(mapName, "ERROR", 5);
}

} // namespace

void FindMapName() {
    std::memset(mapName, 0, sizeof mapName);
    // Behind the loaded text mapText is all zero and holds no 'N'.
    const int64_t start = MapNameStart(MapTextView());
    if (start < 0) {
        SetErrorName();
        return;
    }
    for (int32_t i = 0; i < kNameLimit; ++i) {
        const unsigned char byte = MapByte(start + i);
        if (byte == '\r') {
            break;
        }
        mapName[i] = byte;
    }
}

int64_t MapNameStart(const ByteView& text) {
    for (int64_t p = FindByte(text, 0, text.length, 'N'); p >= 0; p = FindByte(text, p + 1, text.length, 'N')) {
        if (text[p + 1] == 'a' && text[p + 2] == 'm') {
            return p + 5;
        }
        if (p > kNameSearchLimit) {
            break;
        }
    }
    return -1;
}

MapBounds WorkspaceBounds() {
    MapBounds bounds;
    bounds.minLatitude = minLat;
    bounds.maxLatitude = maxLat;
    bounds.minLongitude = minLon;
    bounds.maxLongitude = maxLon;
    bounds.latitudeSet = latitudeBoundsSet == 1;
    bounds.longitudeSet = longitudeBoundsSet == 1;
    return bounds;
}

void SetWorkspaceBounds(const MapBounds& bounds) {
    minLat = bounds.minLatitude;
    maxLat = bounds.maxLatitude;
    minLon = bounds.minLongitude;
    maxLon = bounds.maxLongitude;
    latitudeBoundsSet = bounds.latitudeSet ? 1 : 0;
    longitudeBoundsSet = bounds.longitudeSet ? 1 : 0;
}

void ScanBounds() {
    const int32_t limit = mapTextLength;
    const ByteView text = MapTextView();
    // With the fast search the same pass collects the matches it indexes, so
    // that the text is read once before the walk; the plain search reads the
    // text its own way.
    FastSearchIndex::ScannedMatches& scanned = fastSearchIndex.scanned;
    scanned.Drop();
    const bool collect = objectSearch == ObjectSearch::kFast;
    MapBounds bounds;
    if (limit < parallelFromBytes) {
        BoundsScanner scanner;
        scanner.CollectInto(collect ? &scanned.halves[0] : nullptr);
        scanner.Scan(text, 0, 0, limit, true);
        bounds = scanner.bounds();
    } else {
        // Sections are read independently of each other, and the bounds are a
        // minimum and a maximum, which do not depend on the order in which the
        // pairs arrive: each half of the map is scanned on a thread of its own.
        const int32_t middle = limit / 2;
        BoundsScanner first;
        BoundsScanner second;
        first.CollectInto(collect ? &scanned.halves[0] : nullptr);
        second.CollectInto(collect ? &scanned.halves[1] : nullptr);
        RunBoth([&] { first.Scan(text, 0, 0, middle, true); },
                [&] { second.Scan(text, 0, middle, limit, true); });
        bounds = first.bounds();
        bounds.Widen(second.bounds());
    }
    SetWorkspaceBounds(bounds);
    scanned.textLength = limit;
    scanned.kept = collect;
}

namespace {

// The first value of an edge sequence that qualifies. Each sequence runs from
// one side of the globe to the other and one step beyond it, so that every
// coordinate on the globe lies inside the grid; when no value qualifies the
// edge takes that last value, and no edge is ever left from an earlier map.
template <typename Step, typename WithinGlobe, typename Qualifies>
float FirstEdgeValue(float start, Step step, WithinGlobe withinGlobe, Qualifies qualifies) {
    float value = start;
    while (!qualifies(value) && withinGlobe(value)) {
        value = step(value);
    }
    return value;
}

} // namespace

GridEdges GridEdgesFor(float minLatitude, float maxLatitude, float minLongitude, float maxLongitude) {
    GridEdges edges{};
    edges.top = FirstEdgeValue(-90.0f, StepUp, [](float v) { return v < 90.0f; },
                               [maxLatitude](float v) { return v > maxLatitude; });
    edges.left = FirstEdgeValue(180.0f, StepDown, [](float v) { return v > -180.0f; },
                                [minLongitude](float v) { return v < minLongitude; });
    edges.bottom = FirstEdgeValue(90.0f, StepDown, [](float v) { return v > -90.0f; },
                                  [minLatitude](float v) { return v < minLatitude; });
    edges.right = FirstEdgeValue(-180.0f, StepUp, [](float v) { return v < 180.0f; },
                                 [maxLongitude](float v) { return v > maxLongitude; });
    return edges;
}

void ComputeGridEdges() {
    const GridEdges edges = GridEdgesFor(minLat, maxLat, minLon, maxLon);
    gridTop = edges.top;
    gridLeft = edges.left;
    gridBottom = edges.bottom;
    gridRight = edges.right;
}

void ScanNameAndBounds() {
    FindMapName();
    ScanBounds();
    ComputeGridEdges();
}

} // namespace gridmint
