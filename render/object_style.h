// SPDX-License-Identifier: MIT
// How a record is drawn: its kind from its section header, its colour from
// the family its "Type=" belongs to. The table holds the common families
// only; every other type takes one neutral colour.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace gridmint::render {

enum class ObjectKind : uint8_t {
    kPoint,    // "[POI]": a mark at its first pair
    kPolyline, // "[POLYLINE]", and any other "[PO" section: a stroked line
    kPolygon,  // "[POLYGON]": a filled area
};

enum class ObjectFamily : uint8_t { kRoad, kWater, kGreen, kBuilding, kPoint, kOther };
constexpr int kFamilyCount = 6;

struct Colour {
    double red;
    double green;
    double blue;
};

// From the section header at the start of a record's leading text.
ObjectKind KindOfRecord(std::string_view leadingText);

// The number on the record's "Type=" line (hexadecimal after "0x", else
// decimal), or none when it has no such line or the number does not read.
std::optional<uint32_t> TypeOfRecord(std::string_view leadingText);

// Points of interest are one family; lines and areas go by their type.
ObjectFamily FamilyOf(ObjectKind kind, std::optional<uint32_t> type);

Colour FamilyColour(ObjectFamily family);
// For the legend: "roads", "rivers and lakes", ...
const char* FamilyName(ObjectFamily family);

// Objects the conversion left out are drawn in this colour, which no family
// uses.
constexpr Colour kLeftOutColour{0.86, 0.0, 0.0};

} // namespace gridmint::render
