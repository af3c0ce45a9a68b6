// SPDX-License-Identifier: MIT
#include "tests/support/map_generator.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdio>
#include <vector>

#include "engine/grid_geometry.h"
#include "engine/map_survey.h"

namespace gridmint::support {

namespace {

// splitmix64: the same numbers on every platform and library.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    // One call adds a fixed step to the state, wrapping modulo 2^64, and mixes a copy of it. A map
    // therefore depends on the seed and on how many draws came before, so adding or removing one
    // draw in a generator changes everything after it.
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, bound).
    uint64_t Below(uint64_t bound) { return bound == 0 ? 0 : Next() % bound; }
    // Below(100) yields 0 to 99, so 0 percent can't succeed and 100 percent can't fail. Either way
    // one draw is spent.
    bool Chance(unsigned percent) { return Below(100) < percent; }
    // Uniform in [low, high) with 1e-5 resolution.
    double Between(double low, double high) {
        // The range is cut into whole steps of 1e-5: Between(0, 2) has 200000 steps and returns 0
        // to 1.99999. A range too narrow for one step returns `low` without spending a draw.
        const auto steps = static_cast<uint64_t>((high - low) * 100000.0);
        return low + static_cast<double>(Below(steps)) / 100000.0;
    }

private:
    uint64_t state_;
};

// Five decimals match the resolution of Random::Between, so a drawn coordinate keeps its value in
// the text apart from rounding noise in the double.
std::string Fixed5(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", value);
    return text;
}

std::string Pair(double lat, double lon) { return "(" + Fixed5(lat) + "," + Fixed5(lon) + ")"; }

const char* const kWords[] = {"MAIN", "OAK", "RIVER", "HILL", "CHURCH", "STATION", "MILL",
                              "PARK", "LAKE", "NORTH", "OLD", "BRIDGE", "CAFE", "SCHOOL"};

// One to three words, drawn with repetition. The words are capitals alone, so a plain label can't
// contain brackets, digits or an equals sign that a search might take for map syntax.
std::string Label(Random& random) {
    std::string label = kWords[random.Below(std::size(kWords))];
    const int words = static_cast<int>(random.Below(3));
    for (int i = 0; i < words; ++i) {
        label += " ";
        label += kWords[random.Below(std::size(kWords))];
    }
    return label;
}

// The box of the realistic maps, latitude 45 to 47 and longitude 5 to 8. Several awkward shapes
// draw from it too.
constexpr double kSouth = 45.0;
constexpr double kWest = 5.0;
constexpr double kHeight = 2.0;
constexpr double kWidth = 3.0;

void AppendLine(std::string& out, const std::string& line, const char* eol = "\r\n") {
    out += line;
    out += eol;
}

// A random walk starting exactly at (lat, lon). `stride` is the most that either coordinate can
// change between two neighbouring points, so small strides give dense, connected lines. Two draws
// are spent for each point, the last included.
std::string Path(Random& random, int points, double lat, double lon, double stride) {
    std::string text;
    for (int i = 0; i < points; ++i) {
        if (i > 0) {
            text += ",";
        }
        text += Pair(lat, lon);
        // Between(0, 2) - 1 lies in [-1, 1), so a step goes either way. Clamping keeps the walk
        // inside the box: at latitude 46.999 a step of +0.002 ends on 47.0 rather than beyond it,
        // so long lines don't stretch the map's bounds.
        lat = std::fmin(kSouth + kHeight, std::fmax(kSouth, lat + (random.Between(0, 2) - 1) * stride));
        lon = std::fmin(kWest + kWidth, std::fmax(kWest, lon + (random.Between(0, 2) - 1) * stride));
    }
    return text;
}

// Appends one whole object and a blank line. Position and kind are drawn first; of 100 kinds, 45
// become points of interest, 35 polylines and 20 polygons.
void AppendRealisticObject(std::string& out, Random& random) {
    const double lat = random.Between(kSouth, kSouth + kHeight);
    const double lon = random.Between(kWest, kWest + kWidth);
    const uint64_t kind = random.Below(100);
    if (kind < 45) {
        AppendLine(out, "[POI]");
        AppendLine(out, "Type=0x" + std::to_string(0x2a00 + random.Below(0x600)));
        AppendLine(out, "Label=" + Label(random));
        if (random.Chance(30)) {
            AppendLine(out, "City=Y");
        }
        AppendLine(out, "Data0=" + Pair(lat, lon));
        AppendLine(out, "[END]");
    } else if (kind < 80) {
        AppendLine(out, "[POLYLINE]");
        AppendLine(out, "Type=0x" + std::to_string(1 + random.Below(0x1f)));
        AppendLine(out, "Label=" + Label(random));
        AppendLine(out, "EndLevel=" + std::to_string(random.Below(4)));
        // Mostly short lines, a few long ones: 2 to 200 points.
        const int points = random.Chance(10) ? 2 + static_cast<int>(random.Below(199))
                                             : 2 + static_cast<int>(random.Below(20));
        AppendLine(out, "Data0=" + Path(random, points, lat, lon, 0.002));
        AppendLine(out, "[END]");
    } else {
        AppendLine(out, "[POLYGON]");
        AppendLine(out, "Type=0x" + std::to_string(1 + random.Below(0x4f)));
        if (random.Chance(60)) {
            AppendLine(out, "Label=" + Label(random));
        }
        // 4 to 43 points. The outline is an open walk: the first point isn't repeated at the end.
        const int points = 4 + static_cast<int>(random.Below(40));
        AppendLine(out, "Data0=" + Path(random, points, lat, lon, 0.003));
        // The second outline is a separate Data0 line under the same header, so one object carries
        // two equal keys. It starts at the same point as the first outline.
        if (random.Chance(15)) {
            AppendLine(out, "Data0=" + Path(random, 4, lat, lon, 0.001)); // a hole
        }
        AppendLine(out, "[END]");
    }
    AppendLine(out, "");
}

// Decimal texts whose parsed value is exactly a stepped grid edge, found by
// trying the 8-decimal neighbours of the edge with the engine's own parser.
std::string TextParsingTo(float target) {
    // Shortest texts come first. Near 45 neighbouring floats are about 3.8e-6 apart, so a step of
    // 1e-5 can jump over the target, while steps of 1e-6 are fine enough to land on it.
    for (int digits = 5; digits <= 9; ++digits) {
        const double scale = std::pow(10.0, digits);
        const double base = std::floor(static_cast<double>(target) * scale);
        // floor() puts `base` at or just below the target, also for negative numbers, so -3 to +4
        // reaches three steps beyond each side of the interval [base, base + 1]. That absorbs
        // rounding in the scaling and in the parser.
        for (int offset = -3; offset <= 4; ++offset) {
            char text[40];
            std::snprintf(text, sizeof text, "%.*f", digits, (base + offset) / scale);
            // A sign, three whole digits, the point and nine decimals make exactly 14 characters,
            // so texts of ordinary degrees pass this limit.
            if (std::string(text).size() > 14) {
                continue;
            }
            // The comparison is for exact float equality on purpose: a text that parses to the
            // neighbouring float would fall on the other side of the edge under test.
            if (ParseDegrees(reinterpret_cast<const unsigned char*>(text)) == target) {
                return text;
            }
        }
    }
    // No candidate matched, so the result is merely close. The float next to zero, about 1.4e-45,
    // ends here because nine decimals can't express it.
    return Fixed5(target);
}

} // namespace

// The header is followed by whole objects while they fit, then by padding to the exact size. A
// `size` smaller than the header yields the header alone, which is then longer than asked.
std::string GenerateRealisticMap(uint64_t seed, size_t size) {
    Random random(seed);
    std::string out;
    out.reserve(size + 4096);
    AppendLine(out, "; Generated map " + std::to_string(seed));
    AppendLine(out, "[IMG ID]");
    AppendLine(out, "Name=Generated " + std::to_string(seed));
    AppendLine(out, "CodePage=1252");
    AppendLine(out, "Levels=2");
    AppendLine(out, "Level0=24");
    AppendLine(out, "Level1=21");
    AppendLine(out, "[END-IMG ID]");
    AppendLine(out, "");
    std::string object;
    for (;;) {
        object.clear();
        AppendRealisticObject(object, random);
        // An object is built apart and added only when it fits whole, so the map doesn't end
        // inside one. The first that doesn't fit ends the loop, even if a shorter one might have
        // followed. Four spare bytes leave room for the smallest padding comment.
        if (out.size() + object.size() + 4 > size) {
            break;
        }
        out += object;
    }
    // Pad with comment lines to the exact size.
    while (out.size() < size) {
        const size_t room = size - out.size();
        // A padding comment takes at least four bytes: ';', one dash and the line end. A smaller
        // rest is filled with spaces. With 203 bytes left, one line of 200 is written and then
        // three spaces.
        if (room < 4) {
            out.append(room, ' ');
            break;
        }
        const size_t line = std::min<size_t>(room, 200);
        out += ';';
        // The 3 stands for the ';' and the two bytes of the line end, so the whole line takes
        // exactly `line` bytes.
        out.append(line - 3, '-');
        out += "\r\n";
    }
    return out;
}

std::string GenerateAdversarialMap(uint64_t seed, size_t size) {
    Random random(seed);
    // A small box of a few rows and columns; two anchor points of interest at
    // its corners fix the map's bounds, so the grid's stepped edges are known
    // here and objects can be put exactly on them.
    static const double kOrigins[][2] = {{-0.25, -0.35}, {20.0, 40.0}, {-33.9, 151.1}, {0.0, 0.0}};
    const auto& origin = kOrigins[random.Below(std::size(kOrigins))];
    const double south = origin[0];
    const double west = origin[1];
    // Height and width are drawn separately, each 0.05 to 0.34 degrees in steps of 0.01.
    const double height = 0.05 + static_cast<double>(random.Below(30)) / 100.0;
    const double width = 0.05 + static_cast<double>(random.Below(30)) / 100.0;
    const std::string southText = Fixed5(south), northText = Fixed5(south + height);
    const std::string westText = Fixed5(west), eastText = Fixed5(west + width);
    // Bounds go through text and the engine's parser, not straight from the doubles, so they are
    // the same floats that the anchor texts give when the map is read. A last-bit difference would
    // shift the stepped edges computed from them.
    auto parse = [](const std::string& text) {
        return ParseDegrees(reinterpret_cast<const unsigned char*>(text.c_str()));
    };
    const float minLatitude = parse(southText), maxLatitude = parse(northText);
    const float minLongitude = parse(westText), maxLongitude = parse(eastText);
    const GridEdges edges = GridEdgesFor(minLatitude, maxLatitude, minLongitude, maxLongitude);
    const GridLines grid = StepGridLines(edges.top, edges.left, edges.bottom, edges.right);
    // Each stepped edge, its float neighbours, and the floats next to the
    // unrounded far edge of the cell: where a value passes two tests or none.
    std::vector<std::string> latEdges;
    std::vector<std::string> lonEdges;
    // Both limits are strict, which leaves out candidates equal to a bound of the box or beyond
    // it. The two large constants just give std::nextafter a direction, up or down.
    auto addAround = [](std::vector<std::string>& edges, float value, float low, float high) {
        const float candidates[] = {value, std::nextafter(value, 1e9f), std::nextafter(value, -1e9f)};
        for (float candidate : candidates) {
            if (candidate > low && candidate < high) {
                edges.push_back(TextParsingTo(candidate));
            }
        }
    };
    for (const float row : grid.rowTops) {
        addAround(latEdges, row, minLatitude, maxLatitude);
        // Rows step southwards, so a cell's far edge is its top minus the step; columns step
        // eastwards and add it. The sum is made in double and rounded to float once, which may
        // give another float than the next stepped edge.
        addAround(latEdges, static_cast<float>(static_cast<double>(row) - kGridStep), minLatitude, maxLatitude);
    }
    for (const float column : grid.columnLefts) {
        addAround(lonEdges, column, minLongitude, maxLongitude);
        addAround(lonEdges, static_cast<float>(static_cast<double>(column) + kGridStep), minLongitude, maxLongitude);
    }
    // Four times in ten the text is one of the edge texts, otherwise a uniform value. Latitude and
    // longitude choose independently, so about 16 in 100 ordinary pairs sit on an edge both ways,
    // at a cell corner. An empty list falls through to the uniform value.
    auto latitude = [&]() -> std::string {
        if (!latEdges.empty() && random.Chance(40)) {
            return latEdges[random.Below(latEdges.size())];
        }
        return Fixed5(random.Between(south, south + height));
    };
    auto longitude = [&]() -> std::string {
        if (!lonEdges.empty() && random.Chance(40)) {
            return lonEdges[random.Below(lonEdges.size())];
        }
        return Fixed5(random.Between(west, west + width));
    };
    // Four of the 14 draws give a damaged or distant pair, the other ten an ordinary one. The
    // first cuts each number to four characters: 20.17000 and 40.17000 become "(20.1,40.1)". The
    // second adds zeros after the decimals, which lengthens the text but not the number. The third
    // has no comma and no longitude.
    auto pair = [&]() -> std::string {
        switch (random.Below(14)) {
        case 0: return "(" + Fixed5(south + height / 2).substr(0, 4) + "," + Fixed5(west + width / 2).substr(0, 4) + ")";
        case 1: return "(" + latitude() + "," + longitude() + "0000000000000000000)"; // over 31
        case 2: return "(" + latitude() + ")";
        case 3: return "(" + Fixed5(south - 1.0) + "," + Fixed5(west + 2.0) + ")"; // off the grid
        default: return "(" + latitude() + "," + longitude() + ")";
        }
    };
    // Eight in ten lines end in CRLF, one in a lone line feed and one in a lone carriage return,
    // so a line start can't be found by one fixed pair of bytes.
    auto eol = [&]() -> const char* {
        switch (random.Below(10)) {
        case 0: return "\n";
        case 1: return "\r";
        default: return "\r\n";
        }
    };

    std::string out;
    AppendLine(out, "[IMG ID]", eol());
    AppendLine(out, "Name=Adversarial " + std::to_string(seed), eol());
    AppendLine(out, "[END-IMG ID]", eol());
    // The anchors reuse the very texts parsed above, and have fixed line ends and a proper
    // "[END]", so that the random damage starts after them.
    AppendLine(out, "[POI]\r\nType=0x1\r\nData0=(" + southText + "," + westText + ")\r\n[END]");
    AppendLine(out, "[POI]\r\nType=0x1\r\nData0=(" + northText + "," + eastText + ")\r\n[END]");
    // Repeated entries act as weights: the three real kinds come up twice in eight, "[RGN10]" and
    // the bare "[PO]" once each. The former opens a section that isn't an object, the latter has
    // the "[PO" of one and nothing more.
    static const char* const kSections[] = {"[POI]", "[POLYLINE]", "[POLYGON]", "[RGN10]",
                                            "[POI]", "[POLYLINE]", "[PO]", "[POLYGON]"};
    // Fragments of real syntax placed at the end of a label. They put object openings, keys, ends
    // and pairs where a search by pattern meets them outside their proper place.
    static const char* const kLabelTraps[] = {"[POI]", "Data0=(", "END]", "(1,2)", "[END]",
                                              "Data1=(9.5,9.5)", "[IN", "=(", ",("};
    // The size is tested between sections, so the last one may run past it, and even a size of
    // zero gives the header and both anchors.
    while (out.size() < size) {
        AppendLine(out, kSections[random.Below(std::size(kSections))], eol());
        if (random.Chance(70)) {
            AppendLine(out, "Type=0x" + std::to_string(random.Below(0x30)), eol());
        }
        if (random.Chance(60)) {
            std::string label = "Label=" + Label(random);
            if (random.Chance(40)) {
                label += kLabelTraps[random.Below(std::size(kLabelTraps))];
            }
            if (random.Chance(8)) {
                label.append(120 + random.Below(100), 'x'); // pushes the key towards 200
            }
            AppendLine(out, label, eol());
        }
        if (random.Chance(10)) {
            AppendLine(out, "Origin0=" + pair(), eol()); // a key the search does not know
        }
        const uint64_t keyKind = random.Below(8);
        if (keyKind != 0) { // sometimes no key of its own
            // Of eight draws one writes no key, one "Data10=", one "Dxxa9=" and five the usual
            // "Data0=". The line then holds one to four pairs, each of which may be damaged on its
            // own.
            const std::string key = keyKind == 1 ? "Data10=" : keyKind == 2 ? "Dxxa9=" : "Data0=";
            std::string line = key;
            const int points = 1 + static_cast<int>(random.Below(4));
            for (int i = 0; i < points; ++i) {
                line += (i ? "," : "") + pair();
            }
            AppendLine(out, line, eol());
            // A second key line appears just for objects that have a first one, so an object drawn
            // without a key stays without.
            if (random.Chance(25)) {
                AppendLine(out, "Data1=" + pair(), eol());
            }
        }
        if (random.Chance(15)) {
            AppendLine(out, "EndLevel=1", eol());
        }
        // 17 of 20 sections close normally. The other three endings write no line end of their
        // own, and after "END]" or "[END]" the next section's '[' directly follows a ']' instead
        // of starting a line.
        const uint64_t ending = random.Below(20);
        if (ending == 0) {
            // no end at all
        } else if (ending == 1) {
            out += "END]";
        } else if (ending == 2) {
            out += "[END]"; // no line end: the next section follows at once
        } else {
            AppendLine(out, "[END]", eol());
        }
    }
    return out;
}

} // namespace gridmint::support

namespace gridmint::support {

namespace {

const std::string kAwkwardHeader = "[IMG ID]\r\nName=Awkward\r\n[END-IMG ID]\r\n\r\n";

// Appends objects made by `next` while they fit in `size`.
template <typename Next>
std::string FillTo(size_t size, std::string out, Next next) {
    // `next` gets an empty string each time and may append to it or assign it. `out` comes back
    // unchanged when the first piece is too large, so the result exceeds `size` only if the text
    // passed in already did.
    std::string piece;
    for (;;) {
        piece.clear();
        next(piece);
        if (piece.empty() || out.size() + piece.size() > size) {
            return out;
        }
        out += piece;
    }
}

// Copies the text without the "[END]" lines for which `drop` returns true. Ordinals count from 0
// over all end lines, kept ones too. The header's "[END-IMG ID]" doesn't match the pattern and
// stays.
std::string DropEnds(const std::string& text, bool (*drop)(size_t ordinal)) {
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    size_t ordinal = 0;
    for (size_t at = text.find("[END]\r\n"); at != std::string::npos; at = text.find("[END]\r\n", from)) {
        out.append(text, from, at - from);
        if (!drop(ordinal++)) {
            out += "[END]\r\n";
        }
        // 7 is the length of "[END]" with its CRLF. The whole line goes, so the result shrinks by
        // seven bytes for each dropped end.
        from = at + 7;
    }
    out.append(text, from, std::string::npos);
    return out;
}

std::string Poi(const std::string& label, double lat, double lon) {
    return "[POI]\r\nType=0x2f06\r\nLabel=" + label + "\r\nData0=" + Pair(lat, lon) + "\r\n[END]\r\n";
}

} // namespace

// Built at the first call and kept for the life of the program, so the reference stays valid.
// Nothing ties the list to the enum: a new shape needs a row here and a case in
// GenerateAwkwardMap.
const std::vector<AwkwardShapeName>& AwkwardShapes() {
    static const std::vector<AwkwardShapeName> shapes = {
        {AwkwardShape::kOneHugeCell, "one-huge-cell"},
        {AwkwardShape::kMillionCells, "million-cells"},
        {AwkwardShape::kSomeEndsMissing, "some-ends-missing"},
        {AwkwardShape::kEndOnlyAtTheEnd, "end-only-at-the-end"},
        {AwkwardShape::kNoEndAtAll, "no-end-at-all"},
        {AwkwardShape::kFirstPairsOnCellEdges, "pairs-on-cell-edges"},
        {AwkwardShape::kVeryLongPolylines, "very-long-polylines"},
        {AwkwardShape::kMostlyComments, "mostly-comments"},
        {AwkwardShape::kLongLabels, "long-labels"},
        {AwkwardShape::kObjectsInLabels, "objects-in-labels"},
        {AwkwardShape::kUnclosedPairs, "unclosed-pairs"},
        {AwkwardShape::kUnclosedBrackets, "unclosed-brackets"},
        {AwkwardShape::kNestedCuts, "nested-cuts"},
    };
    return shapes;
}

std::string GenerateAwkwardMap(AwkwardShape shape, uint64_t seed, size_t size) {
    Random random(seed);
    switch (shape) {
    case AwkwardShape::kOneHugeCell:
        // All coordinates stay in a square of 0.05 degrees, half the 0.1-degree cell side that the
        // other shapes here count with. Half the objects are points, half polylines of eight
        // pairs.
        return FillTo(size, kAwkwardHeader, [&](std::string& out) {
            const double lat = random.Between(45.22, 45.27);
            const double lon = random.Between(5.22, 5.27);
            if (random.Chance(50)) {
                out += Poi(Label(random), lat, lon);
            } else {
                std::string line = "Data0=";
                for (int i = 0; i < 8; ++i) {
                    line += (i ? "," : "") + Pair(random.Between(45.22, 45.27), random.Between(5.22, 5.27));
                }
                out += "[POLYLINE]\r\nType=0x6\r\nLabel=" + Label(random) + "\r\n" + line + "\r\n[END]\r\n";
            }
        });
    case AwkwardShape::kMillionCells: {
        // As many cells as the output can hold beside the records (about 0.85
        // bytes of record per byte of map), at most a million.
        const double room = (17'000'000.0 - 0.85 * static_cast<double>(size)) / 16.0 * 0.9;
        // For a map of 1,000,000 bytes `room` is about 908,437 cells. At 20,000,000 bytes the
        // records take up everything and the floor of 100 cells applies.
        const double cells = std::max(100.0, std::min(1'000'000.0, room));
        // Cells are 0.1 degrees wide, hence the division by 10. 908,437 cells give 953 to a side,
        // or 95.3 degrees; 100 cells give 1 degree.
        const double side = std::floor(std::sqrt(cells)) / 10.0; // degrees
        // Two corner points span the whole grid whatever the random ones do. For a side of 95.3
        // they lie at -47.65 and 47.64, and all later points fall between them.
        std::string out = kAwkwardHeader + Poi("SW", -side / 2, -side / 2) + Poi("NE", side / 2 - 0.01, side / 2 - 0.01);
        return FillTo(size, out, [&](std::string& piece) {
            piece = Poi(Label(random), random.Between(-side / 2, side / 2 - 0.01),
                        random.Between(-side / 2, side / 2 - 0.01));
        });
    }
    case AwkwardShape::kSomeEndsMissing:
        // Ordinals 1, 3, 5 and so on are dropped, so the first object keeps its end and every
        // second one runs on into its neighbour. The map comes out shorter than `size` by the
        // dropped lines.
        return DropEnds(GenerateRealisticMap(seed, size), [](size_t ordinal) { return ordinal % 2 == 1; });
    case AwkwardShape::kEndOnlyAtTheEnd:
        // Seven bytes are held back for the one end line added after the padding. The test on
        // `size` keeps the unsigned subtraction from wrapping for tiny sizes.
        return DropEnds(GenerateRealisticMap(seed, size > 8 ? size - 7 : size), [](size_t) { return true; }) +
               "[END]\r\n";
    case AwkwardShape::kNoEndAtAll:
        return DropEnds(GenerateRealisticMap(seed, size), [](size_t) { return true; });
    case AwkwardShape::kFirstPairsOnCellEdges: {
        // The bounds are fixed by two points, so the stepped edges are known.
        const float minLatitude = ParseDegrees(reinterpret_cast<const unsigned char*>("45.00000"));
        // These literals are the texts that Poi() writes for the two corner points below, so the
        // edges come from the same floats as the map's own bounds.
        const float maxLatitude = ParseDegrees(reinterpret_cast<const unsigned char*>("46.00000"));
        const float minLongitude = ParseDegrees(reinterpret_cast<const unsigned char*>("5.00000"));
        const float maxLongitude = ParseDegrees(reinterpret_cast<const unsigned char*>("6.00000"));
        const GridEdges edges = GridEdgesFor(minLatitude, maxLatitude, minLongitude, maxLongitude);
        const GridLines grid = StepGridLines(edges.top, edges.left, edges.bottom, edges.right);
        std::vector<std::string> lats;
        std::vector<std::string> lons;
        for (const float top : grid.rowTops) {
            for (const float value : {top, std::nextafter(top, 1e9f), std::nextafter(top, -1e9f)}) {
                if (value > minLatitude && value < maxLatitude) {
                    lats.push_back(TextParsingTo(value));
                }
            }
        }
        for (const float left : grid.columnLefts) {
            for (const float value : {left, std::nextafter(left, 1e9f), std::nextafter(left, -1e9f)}) {
                if (value > minLongitude && value < maxLongitude) {
                    lons.push_back(TextParsingTo(value));
                }
            }
        }
        std::string out = kAwkwardHeader + Poi("SW", 45.0, 5.0) + Poi("NE", 46.0, 6.0);
        return FillTo(size, out, [&](std::string& piece) {
            // Each coordinate is an edge text six times in ten, chosen independently, so about 36
            // in 100 points lie on or beside a cell corner.
            const std::string lat = random.Chance(60) ? lats[random.Below(lats.size())] : Fixed5(random.Between(45.0, 46.0));
            const std::string lon = random.Chance(60) ? lons[random.Below(lons.size())] : Fixed5(random.Between(5.0, 6.0));
            piece = "[POI]\r\nType=0x2f06\r\nLabel=" + Label(random) + "\r\nData0=(" + lat + "," + lon + ")\r\n[END]\r\n";
        });
    }
    case AwkwardShape::kVeryLongPolylines:
        return FillTo(size, kAwkwardHeader, [&](std::string& out) {
            // 2000 to 21999 points. A pair with its comma takes some 19 bytes here, so one line
            // runs from about 38,000 to 418,000 bytes.
            const int points = 2000 + static_cast<int>(random.Below(20000));
            const double lat = random.Between(kSouth, kSouth + kHeight);
            const double lon = random.Between(kWest, kWest + kWidth);
            out = "[POLYLINE]\r\nType=0x1\r\nLabel=" + Label(random) + "\r\nData0=" +
                  Path(random, points, lat, lon, 0.0005) + "\r\n[END]\r\n";
            // FillTo stops at the first piece that doesn't fit, so an oversized line would leave a
            // small map with nothing but its header. A line over half the map is replaced by one
            // of 50 points: at 100,000 bytes that happens above roughly 2,600 points.
            if (out.size() > size / 2) {
                out = "[POLYLINE]\r\nType=0x1\r\nData0=" + Path(random, 50, lat, lon, 0.0005) + "\r\n[END]\r\n";
            }
        });
    case AwkwardShape::kMostlyComments:
        return FillTo(size, kAwkwardHeader, [&](std::string& out) {
            // Every comment line carries a pair and a bracketed word, so it resembles data to a
            // scan that ignores the ';'. Forty lines average about 4,300 bytes for each real
            // point.
            for (int line = 0; line < 40; ++line) {
                out += ";" + std::string(20 + random.Below(120), random.Chance(50) ? '-' : '=') + " (" +
                       Fixed5(random.Between(45, 47)) + "," + Fixed5(random.Between(5, 8)) + ") [note]\r\n";
            }
            out += Poi(Label(random), random.Between(kSouth, kSouth + kHeight), random.Between(kWest, kWest + kWidth));
        });
    case AwkwardShape::kLongLabels:
        return FillTo(size, kAwkwardHeader, [&](std::string& out) {
            std::string label = Label(random);
            // The limit is drawn anew on each pass, which favours shorter labels. The loop can't
            // end below 100 bytes, since that is the smallest limit.
            while (label.size() < 100 + random.Below(200)) {
                label += " " + Label(random);
            }
            out = "[POLYLINE]\r\nType=0x6\r\nLabel=" + label + "\r\nData0=" +
                  Path(random, 2 + static_cast<int>(random.Below(10)), random.Between(kSouth, kSouth + kHeight),
                       random.Between(kWest, kWest + kWidth), 0.002) +
                  "\r\n[END]\r\n";
        });
    case AwkwardShape::kObjectsInLabels:
        return FillTo(size, kAwkwardHeader, [&](std::string& out) {
            std::string label;
            // 180 bytes of openings inside one label. With the polyline's own that makes 61 "[PO"
            // before a single key and a single end.
            for (int i = 0; i < 60; ++i) {
                label += "[PO";
            }
            out = "[POLYLINE]\r\nType=0x6\r\nLabel=" + label + "\r\nData0=" +
                  Path(random, 2 + static_cast<int>(random.Below(10)), random.Between(kSouth, kSouth + kHeight),
                       random.Between(kWest, kWest + kWidth), 0.002) +
                  "\r\n[END]\r\n";
        });
    case AwkwardShape::kUnclosedPairs:
        // Two complete points at the corners of the box come first, so the map has proper bounds
        // however the unclosed pairs are read.
        return FillTo(size, kAwkwardHeader + Poi("A", kSouth, kWest) + Poi("B", kSouth + kHeight, kWest + kWidth),
                      [&](std::string& out) {
                          for (int i = 0; i < 60; ++i) {
                              out += "[PO";
                          }
                          out += "\r\nData0=(" + Fixed5(random.Between(kSouth, kSouth + kHeight)) + "," +
                                 Fixed5(random.Between(kWest, kWest + kWidth)) + "\r\n";
                      });
    case AwkwardShape::kUnclosedBrackets: {
        std::string out = GenerateRealisticMap(seed, size / 2);
        // Each unit is 26 bytes and has a '[' but no ']'. No ']' follows anywhere after the
        // realistic half, so a search for the closing bracket from any unit would run to the end
        // of the text.
        const std::string unit = "[aaaaL(" + Fixed5(45.5) + "," + Fixed5(5.5) + ")\r\n";
        while (out.size() + unit.size() <= size) {
            out += unit;
        }
        return out;
    }
    case AwkwardShape::kNestedCuts: {
        // Object k of m (in text order) lies in the (m - k)-th cell of the
        // walk, so the walk takes them from the last to the first, and each
        // one's end search runs past the ends zeroed by the cuts before.
        const std::string filler = "\r\nEndLevel=1\r\nLabel2=" + std::string(24, 'x') + "\r\n";
        // The size is reckoned with the widest pair text and includes the object's "[END]" line,
        // 88 bytes in all. A map of 10,000 bytes, less 40 for the header, gets 113 objects on a
        // grid 11 cells wide.
        const size_t objectBytes = std::string("[POI]\r\nData0=(-00.00000,000.00000)").size() + filler.size() + 7;
        const size_t count = std::max<size_t>(2, (size - kAwkwardHeader.size()) / objectBytes);
        const auto side = static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(count))));
        std::vector<std::string> objects;
        objects.reserve(count);
        for (size_t visit = 0; visit < count; ++visit) {
            // Points sit in the middle of 0.1-degree cells, row by row from latitude 40 southwards
            // and west to east within a row. With 11 to a side, visit 0 is at (39.95, 0.05) and
            // visit 12 at (39.85, 0.15).
            const double lat = 40.0 - static_cast<double>(visit / side) * 0.1 - 0.05;
            const double lon = static_cast<double>(visit % side) * 0.1 + 0.05;
            objects.push_back("[POI]\r\nData0=" + Pair(lat, lon) + filler);
        }
        std::string out = kAwkwardHeader;
        // Written in reverse, so the cell visited first belongs to the last object in the text.
        // Testing before the decrement lets the unsigned counter stop after index 0.
        for (size_t k = count; k-- > 0;) {
            out += objects[k];
        }
        // One end for each object, all behind the last of them. With 113 objects, the search for
        // the last one visited has 112 zeroed ends to pass.
        for (size_t k = 0; k < count; ++k) {
            out += "[END]\r\n";
        }
        // Two objects are made even when the size holds fewer. The excess is cut off here, in the
        // middle of a line if need be.
        if (out.size() > size) {
            out.resize(size);
        }
        return out;
    }
    }
    // Reached for a value outside the enum; each named shape returns from its own case.
    return kAwkwardHeader;
}

} // namespace gridmint::support
