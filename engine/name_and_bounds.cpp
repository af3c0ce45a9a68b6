// SPDX-License-Identifier: MIT
// The scans recognise the format by single bytes at fixed distances from a '['
// inside fixed windows, exactly as the maps in the field were converted so far;
// they never split lines or keys.
#include "engine/name_and_bounds.h"

#include <cstring>
#include <vector>

#include "engine/coordinate_parser.h"
#include "engine/grid_geometry.h"
#include "engine/pair_copy.h"
#include "engine/parallel_work.h"
#include "engine/workspace.h"

namespace gridmint {

namespace {

constexpr int32_t kNameSearchLimit = 500;
constexpr int32_t kNameLimit = 63;
constexpr int32_t kValueSkipLimit = 61;
constexpr int32_t kPoiKeyStart = 12;
constexpr int32_t kPoiWindow = 200;
constexpr int32_t kPolylineKeyStart = 19;
constexpr int32_t kPolylineWindow = 100;

void SetErrorName() {
    std::memset(mapName, 0, sizeof mapName);
    std::memcpy(mapName, "ERROR", 5);
}

// Passes over a key's value from `at`: advances until a carriage return,
// over at most 61 bytes.
int64_t SkipValue(int64_t at) {
    for (int32_t skipped = 0; skipped < kValueSkipLimit && MapByte(at) != '\r'; ++skipped) {
        ++at;
    }
    return at;
}

// Where the pair readings of polyline scans began their looks. From a look's
// start on, a reading reads the same pairs whichever scan it belongs to, and
// the bounds are a minimum and a maximum: a scan that reaches a look start
// another scan looked on from has nothing new to read. Without this, every '['
// of a long stretch without ']' would read all pairs up to its end again.
// The positions are noted only once scans begin to overlap, which maps as
// they come from the field never do.
class LookStarts {
public:
    void ScanStarts(int64_t f) {
        if (bits_.empty() && f < reached_ && mapTextLength > 0) {
            bits_.assign(static_cast<size_t>(mapTextLength / 64 + 1), 0);
        }
    }
    // Whether a look starting at f has been looked on from before; notes it.
    bool SeenBefore(int64_t f) {
        if (bits_.empty() || f < 0 || f >= mapTextLength) {
            return false;
        }
        uint64_t& word = bits_[static_cast<size_t>(f / 64)];
        const uint64_t bit = uint64_t{1} << (f % 64);
        const bool seen = (word & bit) != 0;
        word |= bit;
        return seen;
    }
    void ScanEnded(int64_t f) { reached_ = f > reached_ ? f : reached_; }

private:
    int64_t reached_ = -1;
    std::vector<uint64_t> bits_;
};

// Reads the pair behind the '(' at `open` the way the workspace scan does:
// through pairText and the parser, which widens the bounds.
struct WorkspacePairReader {
    LookStarts looks;
    int64_t operator()(int64_t open) {
        const int64_t stop = CopyPairFromMap(open);
        ParseCoordinatePair();
        return stop;
    }
};

// Reads pairs on a thread of its own, with the same copy and parse on
// private fields, and keeps their extremes.
struct RangeReader {
    LookStarts looks;
    int64_t pairs = 0;
    float lowLat = 0, highLat = 0, lowLon = 0, highLon = 0;
    int64_t operator()(int64_t open) {
        const PairReading read = ReadPairAt(MapTextView(), open);
        const float latitude = read.latitude;
        const float longitude = read.longitude;
        if (pairs++ == 0) {
            lowLat = highLat = latitude;
            lowLon = highLon = longitude;
        }
        lowLat = latitude < lowLat ? latitude : lowLat;
        highLat = latitude > highLat ? latitude : highLat;
        lowLon = longitude < lowLon ? longitude : lowLon;
        highLon = longitude > highLon ? longitude : highLon;
        return read.stop;
    }
};

template <typename Reader>
void ScanPointOfInterest(int64_t p, Reader& read) {
    const ByteView text = MapTextView();
    int64_t e = FindByte(text, p + kPoiKeyStart, p + kPoiWindow + 1, '=');
    if (e < 0) {
        e = p + kPoiWindow + 1;
    }
    if (MapByte(e - 1) == 'l') {
        e = SkipValue(e + 1);
    } else {
        e = e + 1;
    }
    // The byte at the starting e is tested even when it lies beyond the window.
    const int64_t open = FindByte(text, e, (e > p + kPoiWindow ? e : p + kPoiWindow) + 1, '(');
    if (open >= 0) {
        read(open);
    }
}

template <typename Reader>
void ScanPolyline(int64_t p, Reader& read) {
    const ByteView text = MapTextView();
    int64_t f = FindByte(text, p + kPolylineKeyStart, p + kPolylineWindow + 1, '=');
    if (f < 0) {
        f = p + kPolylineWindow + 1;
    }
    f = f + 1;
    if (MapByte(f - 2) == 'l') {
        f = SkipValue(f);
    }
    read.looks.ScanStarts(f);
    for (;;) {
        if (read.looks.SeenBefore(f)) {
            break;
        }
        // The byte where a look starts is tested for '(' only; every byte after
        // it for ']' first and then for '('.
        if (MapByte(f) != '(') {
            bool ended = false;
            for (;;) {
                ++f;
                if (f >= mapTextLength) { // all zero from here on: no ']' and no '('
                    ended = true;
                    break;
                }
                const unsigned char byte = mapText[f];
                if (byte == ']') {
                    ended = true;
                    break;
                }
                if (byte == '(') {
                    break;
                }
            }
            if (ended) {
                break;
            }
        }
        f = read(f);
    }
    read.looks.ScanEnded(f);
}

template <typename Reader>
void ScanSection(int64_t p, Reader& read) {
    if (MapByte(p) != '[') {
        return;
    }
    if (MapByte(p + 2) == 'O' && MapByte(p + 3) == 'I') {
        ScanPointOfInterest(p, read);
    }
    if (MapByte(p + 5) == 'L') {
        ScanPolyline(p, read);
    }
}

// Calls ScanSection for every '[' in [from, to); behind the loaded text
// mapText is all zero, so no position there can start a section.
template <typename Reader>
void ScanRange(int32_t from, int32_t to, Reader& read) {
    ForEachByte(MapTextView(), from, to, '[', [&read](int64_t p) { ScanSection(p, read); });
}

} // namespace

void FindMapName() {
    std::memset(mapName, 0, sizeof mapName);
    // Behind the loaded text mapText is all zero and holds no 'N'.
    const int64_t limit = mapTextLength;
    int64_t p = 0;
    for (;;) {
        const auto* found = p < limit ? static_cast<const unsigned char*>(
                                            std::memchr(mapText + p, 'N', static_cast<size_t>(limit - p)))
                                      : nullptr;
        if (found == nullptr) {
            SetErrorName();
            return;
        }
        p = found - mapText;
        if (MapByte(p + 1) == 'a' && MapByte(p + 2) == 'm') {
            for (int32_t i = 0; i < kNameLimit; ++i) {
                const unsigned char byte = MapByte(p + 5 + i);
                if (byte == '\r') {
                    break;
                }
                mapName[i] = byte;
            }
            return;
        }
        if (p > kNameSearchLimit) {
            SetErrorName();
            return;
        }
        ++p;
        if (p >= kMapTextSize) {
            SetErrorName();
            return;
        }
    }
}

void ScanSectionAt(int32_t p) {
    WorkspacePairReader read;
    ScanSection(p, read);
}

void ScanBounds() {
    boundsMode = 1;
    minLat = 0.0f;
    maxLat = 0.0f;
    minLon = 0.0f;
    maxLon = 0.0f;
    latitudeBoundsSet = 0;
    longitudeBoundsSet = 0;
    const int32_t limit = scanLimit < mapTextLength ? scanLimit : mapTextLength;
    if (limit < parallelFromBytes) {
        WorkspacePairReader read;
        ScanRange(0, limit, read);
    } else {
        // Sections are read independently of each other, and the bounds are
        // a minimum and a maximum, which do not depend on the order in which
        // the pairs arrive: the first half widens the bounds as usual while a
        // second thread keeps the extremes of the second half.
        const int32_t middle = limit / 2;
        RangeReader second;
        WorkspacePairReader read;
        RunBoth([&read, middle] { ScanRange(0, middle, read); },
                [&second, middle, limit] { ScanRange(middle, limit, second); });
        if (second.pairs > 0) {
            WidenBounds(second.lowLat, second.lowLon);
            WidenBounds(second.highLat, second.highLon);
        }
    }
    boundsMode = 0;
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
