// SPDX-License-Identifier: MIT
#include "render/object_style.h"

#include <array>

#include "reader/header_keys.h"

namespace gridmint::render {

namespace {

using K = ObjectKind;
using D = Dash;
using S = Symbol;

// The looks, in drawing order within each kind.
constexpr ObjectStyle kStyles[] = {
    // Areas: land use first, water over it, buildings on top.
    {"other areas", K::kPolygon, {0.86, 0.86, 0.84}, 0, D::kSolid, S::kDot, 9},
    {"built-up areas", K::kPolygon, {0.93, 0.89, 0.85}, 0, D::kSolid, S::kDot, 6},
    {"industry and services", K::kPolygon, {0.90, 0.86, 0.88}, 0, D::kSolid, S::kDot, 8},
    {"forest", K::kPolygon, {0.68, 0.84, 0.60}, 0, D::kSolid, S::kDot, 8},
    {"parks and green", K::kPolygon, {0.78, 0.90, 0.70}, 0, D::kSolid, S::kDot, 7},
    {"wetland and glacier", K::kPolygon, {0.80, 0.89, 0.90}, 0, D::kSolid, S::kDot, 8},
    {"water", K::kPolygon, {0.62, 0.78, 0.93}, 0, D::kSolid, S::kDot, 5},
    {"buildings", K::kPolygon, {0.72, 0.62, 0.58}, 0, D::kSolid, S::kDot, 9},
    // Lines: the thin and faint first, the major roads and railways last.
    {"contours", K::kPolyline, {0.80, 0.62, 0.45}, 0.5, D::kSolid, S::kDot, 9},
    {"major contours", K::kPolyline, {0.62, 0.40, 0.22}, 0.8, D::kSolid, S::kDot, 9},
    {"other lines", K::kPolyline, {0.55, 0.55, 0.58}, 0.7, D::kSolid, S::kDot, 9},
    {"boundaries", K::kPolyline, {0.55, 0.35, 0.60}, 0.9, D::kDashed, S::kDot, 9},
    {"power lines", K::kPolyline, {0.45, 0.45, 0.50}, 0.5, D::kSolid, S::kDot, 9},
    {"streams", K::kPolyline, {0.30, 0.55, 0.85}, 0.8, D::kSolid, S::kDot, 6},
    {"rivers", K::kPolyline, {0.25, 0.50, 0.85}, 1.8, D::kSolid, S::kDot, 4},
    {"paths", K::kPolyline, {0.45, 0.30, 0.20}, 0.7, D::kDotted, S::kDot, 8},
    {"tracks", K::kPolyline, {0.55, 0.38, 0.22}, 1.0, D::kDashed, S::kDot, 7},
    {"streets", K::kPolyline, {0.55, 0.55, 0.55}, 1.0, D::kSolid, S::kDot, 5},
    {"minor roads", K::kPolyline, {0.90, 0.72, 0.15}, 1.6, D::kSolid, S::kDot, 4},
    {"main roads", K::kPolyline, {0.92, 0.50, 0.10}, 2.2, D::kSolid, S::kDot, 3},
    {"motorways", K::kPolyline, {0.80, 0.15, 0.20}, 2.8, D::kSolid, S::kDot, 2},
    {"railways", K::kPolyline, {0.15, 0.15, 0.18}, 1.2, D::kDashed, S::kDot, 6},
    // Points of interest by family.
    {"other points", K::kPoint, {0.45, 0.30, 0.55}, 0.8, D::kSolid, S::kDot, 8},
    {"summits and nature", K::kPoint, {0.45, 0.30, 0.15}, 1.1, D::kSolid, S::kTriangle, 3},
    {"food and lodging", K::kPoint, {0.80, 0.35, 0.10}, 1.0, D::kSolid, S::kSquare, 6},
    {"sights and leisure", K::kPoint, {0.60, 0.15, 0.55}, 1.0, D::kSolid, S::kDiamond, 5},
    {"shops and services", K::kPoint, {0.15, 0.40, 0.70}, 1.0, D::kSolid, S::kSquare, 7},
    {"health and emergency", K::kPoint, {0.85, 0.10, 0.15}, 1.0, D::kSolid, S::kCross, 5},
    {"towns and places", K::kPoint, {0.10, 0.10, 0.12}, 1.3, D::kSolid, S::kTown, 1},
};

// Indices into kStyles, by name of their row, for the type table below.
enum Row : StyleIndex {
    // The values count up from 0 in step with the rows of kStyles: kOtherArea is 0, kContour 8,
    // kOtherPoint 22 and kTown 28. A row added to or moved in kStyles needs the same change here,
    // since StyleOf returns these values as table indices.
    kOtherArea, kBuiltUp, kIndustry, kForest, kPark, kWetland, kWater, kBuilding,
    kContour, kMajorContour, kOtherLine, kBoundary, kPowerLine, kStream, kRiver, kPath, kTrack, kStreet,
    kMinorRoad, kMainRoad, kMotorway, kRailway,
    kOtherPoint, kNature, kFood, kSights, kShops, kHealth, kTown,
};
// This compares only the number of rows: kTown is 28, so the table must have 29. Two rows swapped
// in one list alone still compile and then draw with each other's look.
static_assert(static_cast<size_t>(kTown) + 1 == std::size(kStyles));

// Both ends of the range are inclusive. The kind belongs to the key because the same number means
// different things in each: 0x14 is a railway as a polyline but a park as a polygon.
struct TypeRange {
    ObjectKind kind;
    uint32_t low;
    uint32_t high;
    Row row;
};

// Types by the ranges the Polish format gives them; the first match wins.
constexpr TypeRange kTypes[] = {
    {K::kPolyline, 0x01, 0x01, kMotorway},   {K::kPolyline, 0x02, 0x03, kMainRoad},
    {K::kPolyline, 0x04, 0x05, kMinorRoad},  {K::kPolyline, 0x06, 0x07, kStreet},
    {K::kPolyline, 0x08, 0x09, kMainRoad},   {K::kPolyline, 0x0a, 0x0a, kTrack},
    {K::kPolyline, 0x0b, 0x0c, kMinorRoad},  {K::kPolyline, 0x0d, 0x0e, kPath},
    {K::kPolyline, 0x14, 0x14, kRailway},    {K::kPolyline, 0x15, 0x15, kStream},
    {K::kPolyline, 0x16, 0x16, kPath},       {K::kPolyline, 0x18, 0x18, kStream},
    {K::kPolyline, 0x1a, 0x1b, kOtherLine},  {K::kPolyline, 0x1c, 0x1e, kBoundary},
    {K::kPolyline, 0x1f, 0x1f, kRiver},      {K::kPolyline, 0x20, 0x21, kContour},
    {K::kPolyline, 0x22, 0x22, kMajorContour}, {K::kPolyline, 0x23, 0x25, kContour},
    {K::kPolyline, 0x26, 0x26, kStream},     {K::kPolyline, 0x28, 0x29, kPowerLine},
    {K::kPolyline, 0x2a, 0x2b, kBoundary},

    {K::kPolygon, 0x01, 0x03, kBuiltUp},     {K::kPolygon, 0x04, 0x0c, kIndustry},
    {K::kPolygon, 0x0d, 0x0d, kPark},        {K::kPolygon, 0x0e, 0x0e, kIndustry},
    {K::kPolygon, 0x13, 0x13, kBuilding},    {K::kPolygon, 0x14, 0x19, kPark},
    {K::kPolygon, 0x1a, 0x1a, kPark},        {K::kPolygon, 0x1e, 0x20, kPark},
    {K::kPolygon, 0x28, 0x29, kWater},       {K::kPolygon, 0x32, 0x32, kWater},
    {K::kPolygon, 0x3b, 0x49, kWater},       {K::kPolygon, 0x4c, 0x4c, kWater},
    {K::kPolygon, 0x4d, 0x4d, kWetland},     {K::kPolygon, 0x4e, 0x4e, kPark},
    {K::kPolygon, 0x4f, 0x50, kForest},      {K::kPolygon, 0x51, 0x53, kWetland},
    {K::kPolygon, 0x6c, 0x6c, kBuilding},

    // Points: small numbers and the high byte name the family.
    {K::kPoint, 0x0001, 0x11ff, kTown},      {K::kPoint, 0x2800, 0x28ff, kTown},
    {K::kPoint, 0x2a00, 0x2bff, kFood},      {K::kPoint, 0x2c00, 0x2dff, kSights},
    {K::kPoint, 0x2e00, 0x2fff, kShops},     {K::kPoint, 0x3000, 0x30ff, kHealth},
    {K::kPoint, 0x4400, 0x4aff, kShops},     {K::kPoint, 0x4b00, 0x4bff, kHealth},
    {K::kPoint, 0x4c00, 0x4fff, kSights},    {K::kPoint, 0x5000, 0x5fff, kNature},
    {K::kPoint, 0x6400, 0x66ff, kNature},
};

// A text shorter than the prefix does not match: substr cuts at the end of the text, and the
// comparison then fails on length. Case counts.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Maps ASCII letters only, whatever the locale; bytes of other alphabets in a label or number pass
// through unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The rest of the line at the start of the first line of `leadingText` (the
// header's line is never one) that begins with `key`.
std::optional<std::string_view> KeyValue(std::string_view leadingText, std::string_view key) {
    // The search starts at the first line break, which is what skips the header's line. A text
    // without any line break therefore gives no value.
    for (size_t line = leadingText.find('\n'); line != std::string_view::npos;
         line = leadingText.find('\n', line + 1)) {
        const std::string_view rest = leadingText.substr(line + 1);
        if (reader::StartsWithKey(rest, key)) {
            // Takes the match to cover exactly key.size() bytes, so the key must be passed with
            // its "=" sign.
            std::string_view value = rest.substr(key.size());
            // Stopping at either character keeps the '\r' of a CRLF line out of the value. The
            // result is a view into `leadingText` and is valid only as long as that text is.
            const size_t end = value.find_first_of("\r\n");
            return end == std::string_view::npos ? value : value.substr(0, end);
        }
    }
    return std::nullopt;
}

// Reads the digits at the start of the text and ignores what follows them: "0x2c00" gives 11264
// and "12abc" gives 12. Leading spaces are not skipped, so a value that begins with one has no
// digits and gives none.
std::optional<uint32_t> ReadNumber(std::string_view text) {
    uint32_t base = 10;
    // The prefix counts only with something after it. A bare "0x" is read as decimal, where the 0
    // is a digit and the x ends the number, giving 0; "0xg" is read as hexadecimal, finds no digit
    // and gives none.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    uint64_t value = 0;
    size_t digits = 0;
    for (const char c : text) {
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (base == 16 && Lower(c) >= 'a' && Lower(c) <= 'f') {
            digit = static_cast<uint32_t>(Lower(c) - 'a' + 10);
        } else {
            break;
        }
        value = value * base + digit;
        // Checked after each digit, so `value` is at most UINT32_MAX before the next
        // multiplication and the 64-bit sum cannot wrap. 4294967295 is the largest number
        // accepted; 4294967296 gives none.
        if (value > UINT32_MAX) {
            return std::nullopt;
        }
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

} // namespace

// Walks kTypes from the top and compares kind and number together. Polyline 0x03 falls in 0x02 to
// 0x03 and gives kMainRoad; polyline 0x17 lies in no range and ends at kOtherLine, as does a
// polyline without a type.
StyleIndex StyleOf(ObjectKind kind, std::optional<uint32_t> type) {
    if (type) {
        for (const TypeRange& range : kTypes) {
            if (range.kind == kind && *type >= range.low && *type <= range.high) {
                return range.row;
            }
        }
    }
    switch (kind) {
    case K::kPoint: return kOtherPoint;
    case K::kPolygon: return kOtherArea;
    case K::kPolyline: return kOtherLine;
    }
    // Reached only by a value outside the three enumerators; it gives the function a result on
    // that path too.
    return kOtherLine;
}

// The index is not checked, so it must come from StyleOf or be below StyleCount(). The reference
// points into a constant table and stays valid for the whole run.
const ObjectStyle& Style(StyleIndex index) { return kStyles[index]; }

// Indices run from 0 to one below this, and counting them up visits the looks in drawing order.
StyleIndex StyleCount() { return static_cast<StyleIndex>(std::size(kStyles)); }

// The closing bracket is part of each comparison, so only the complete section name counts.
// Whatever is neither of the two becomes a polyline.
ObjectKind KindOfRecord(std::string_view leadingText) {
    if (StartsWith(leadingText, "[POI]")) {
        return ObjectKind::kPoint;
    }
    if (StartsWith(leadingText, "[POLYGON]")) {
        return ObjectKind::kPolygon;
    }
    return ObjectKind::kPolyline;
}

// Only the first matching line is read. When its number does not read, later ones are not tried,
// and the empty result sends StyleOf to the kind's "other" row.
std::optional<uint32_t> TypeOfRecord(std::string_view leadingText) {
    const std::optional<std::string_view> value = KeyValue(leadingText, "type=");
    return value ? ReadNumber(*value) : std::nullopt;
}

std::string_view LabelOfRecord(std::string_view leadingText) {
    std::string_view label = KeyValue(leadingText, "label=").value_or(std::string_view{});
    // Strips codes one after another from the front: "~[0x04] ~[0x05]A1" becomes "~[0x05]A1" and
    // then "A1". A code further inside the label stays where it is.
    while (StartsWith(label, "~[")) {
        const size_t end = label.find(']');
        // A code without its closing bracket has no known end, so the label is kept from there on
        // as it is; without the break the loop would never finish.
        if (end == std::string_view::npos) {
            break;
        }
        label.remove_prefix(end + 1);
        // Only spaces that follow a removed code are dropped. A label without a code keeps its
        // leading spaces.
        while (!label.empty() && label.front() == ' ') {
            label.remove_prefix(1);
        }
    }
    return label;
}

} // namespace gridmint::render
