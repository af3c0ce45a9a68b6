// SPDX-License-Identifier: MIT
#include "render/object_style.h"

namespace gridmint::render {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameKey(std::string_view text, std::string_view key) {
    if (text.size() < key.size()) {
        return false;
    }
    for (size_t i = 0; i < key.size(); ++i) {
        if (Lower(text[i]) != key[i]) {
            return false;
        }
    }
    return true;
}

std::optional<uint32_t> ReadNumber(std::string_view text) {
    uint32_t base = 10;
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

bool Within(uint32_t value, uint32_t low, uint32_t high) { return value >= low && value <= high; }

ObjectFamily LineFamily(uint32_t type) {
    if (Within(type, 0x01, 0x0e) || type == 0x16) {
        return ObjectFamily::kRoad;
    }
    if (type == 0x18 || type == 0x1f || type == 0x26) {
        return ObjectFamily::kWater;
    }
    return ObjectFamily::kOther;
}

ObjectFamily AreaFamily(uint32_t type) {
    if (Within(type, 0x01, 0x0c) || type == 0x13) {
        return ObjectFamily::kBuilding;
    }
    if (Within(type, 0x14, 0x17) || Within(type, 0x1e, 0x20) || Within(type, 0x4e, 0x50)) {
        return ObjectFamily::kGreen;
    }
    if (Within(type, 0x28, 0x29) || type == 0x32 || Within(type, 0x3b, 0x49) || type == 0x4c) {
        return ObjectFamily::kWater;
    }
    return ObjectFamily::kOther;
}

} // namespace

ObjectKind KindOfRecord(std::string_view leadingText) {
    if (StartsWith(leadingText, "[POI]")) {
        return ObjectKind::kPoint;
    }
    if (StartsWith(leadingText, "[POLYGON]")) {
        return ObjectKind::kPolygon;
    }
    return ObjectKind::kPolyline;
}

std::optional<uint32_t> TypeOfRecord(std::string_view leadingText) {
    // The key stands at the start of a line; the header's line comes first.
    for (size_t line = leadingText.find('\n'); line != std::string_view::npos;
         line = leadingText.find('\n', line + 1)) {
        const std::string_view rest = leadingText.substr(line + 1);
        if (SameKey(rest, "type=")) {
            return ReadNumber(rest.substr(5));
        }
    }
    return std::nullopt;
}

ObjectFamily FamilyOf(ObjectKind kind, std::optional<uint32_t> type) {
    if (kind == ObjectKind::kPoint) {
        return ObjectFamily::kPoint;
    }
    if (!type) {
        return ObjectFamily::kOther;
    }
    return kind == ObjectKind::kPolyline ? LineFamily(*type) : AreaFamily(*type);
}

Colour FamilyColour(ObjectFamily family) {
    switch (family) {
    case ObjectFamily::kRoad: return {0.78, 0.36, 0.12};
    case ObjectFamily::kWater: return {0.38, 0.62, 0.86};
    case ObjectFamily::kGreen: return {0.47, 0.72, 0.38};
    case ObjectFamily::kBuilding: return {0.68, 0.58, 0.50};
    case ObjectFamily::kPoint: return {0.40, 0.16, 0.58};
    case ObjectFamily::kOther: return {0.60, 0.60, 0.60};
    }
    return {0.60, 0.60, 0.60};
}

const char* FamilyName(ObjectFamily family) {
    switch (family) {
    case ObjectFamily::kRoad: return "roads";
    case ObjectFamily::kWater: return "rivers and lakes";
    case ObjectFamily::kGreen: return "forest and parks";
    case ObjectFamily::kBuilding: return "buildings";
    case ObjectFamily::kPoint: return "points of interest";
    case ObjectFamily::kOther: return "other";
    }
    return "other";
}

} // namespace gridmint::render
