// SPDX-License-Identifier: MIT
// How a record is drawn: its kind from its section header, its look from its
// "Type=". Every look lives in the one table of object_style.cpp, in the
// order they are drawn: areas from the largest kinds of land to buildings,
// then lines from contours to motorways and railways, then points.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace gridmint::render {

enum class ObjectKind : uint8_t {
    kPoint,    // "[POI]": a symbol at its first pair
    kPolyline, // "[POLYLINE]", and any other "[PO" section: a stroked line
    kPolygon,  // "[POLYGON]": a filled area
};

struct Colour {
    double red;
    double green;
    double blue;
};

enum class Dash : uint8_t { kSolid, kDashed, kDotted };
enum class Symbol : uint8_t { kDot, kSquare, kTriangle, kDiamond, kCross, kTown };

struct ObjectStyle {
    const char* name; // in the legend: "motorways", "forest", ...
    ObjectKind kind;
    Colour colour;    // an area's fill, a line's stroke, a point's symbol
    // Lines: the width in units of the picture's base line width; points:
    // the symbol's size in units of the base mark radius.
    double size;
    Dash dash;
    Symbol symbol;
    // Labels with a lower rank are placed first and win where two collide.
    uint8_t labelRank;
};

using StyleIndex = uint16_t;

// The look of a record: the first row of the table that matches its kind
// and type; a type no row names takes its kind's "other" row.
StyleIndex StyleOf(ObjectKind kind, std::optional<uint32_t> type);
const ObjectStyle& Style(StyleIndex index);
StyleIndex StyleCount();

// From the section header at the start of a record's leading text.
ObjectKind KindOfRecord(std::string_view leadingText);

// The number on the record's "Type=" line (hexadecimal after "0x", else
// decimal), or none when it has no such line or the number does not read.
std::optional<uint32_t> TypeOfRecord(std::string_view leadingText);

// The bytes of the record's first "Label=" line, without the format's
// "~[0x..]" codes (road shields and the like); empty when there is none.
std::string_view LabelOfRecord(std::string_view leadingText);

// Objects the conversion left out are drawn in this colour, which no style
// uses.
constexpr Colour kLeftOutColour{0.86, 0.0, 0.0};

} // namespace gridmint::render
