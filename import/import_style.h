// SPDX-License-Identifier: MIT
// The style of an import: which OSM objects become points of interest,
// polylines or polygons of the Polish map, and with which Type=. Read from a
// TOML file (toml++, kept inside import_style.cpp); the default style is
// import/default-style.toml, compiled in. docs/import-style.md describes the
// format.
#pragma once

#include <string>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/exceptions.h"

namespace gridmint::import {

enum class ObjectKind { kPoi = 0, kPolyline = 1, kPolygon = 2 };

// A style that cannot be used; the message names the file and the line.
class EStyleError : public Exception {
    using Exception::Exception;
};

// One OSM tag as the import sees it; the strings belong to the caller.
struct Tag {
    std::string_view key;
    std::string_view value;
};

struct StyleRule {
    ObjectKind kind = ObjectKind::kPoi;
    int type = 0;
    // Every test must hold: the key is present and, unless `values` is
    // empty ("*"), its value is one of them. "*" never matches "no".
    std::vector<std::pair<std::string, std::vector<std::string>>> tests;
    int line = 0; // where the rule begins in its file
};

class Style {
public:
    // The style compiled into the program.
    static Style Default();
    // Raises EStyleError ("Cannot read style FILE: line N: ...") or
    // EFOpenError.
    static Style ReadFile(const std::string& path);
    // `name` is what messages call the text.
    static Style Parse(std::string_view text, const std::string& name);

    // The first rule of `kind`, in the file's order, that `tags` satisfy;
    // nullptr when none does.
    const StyleRule* Match(ObjectKind kind, const std::vector<Tag>& tags) const;
    // Whether some polygon rule tests `key` first: areas are assembled only
    // for objects that carry one of these keys.
    const std::vector<std::string>& PolygonKeys() const { return polygonKeys_; }
    const std::vector<StyleRule>& rules() const { return rules_; }

private:
    void Index();

    std::vector<StyleRule> rules_;
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    // For each kind, the rules by the key of their first test (any test
    // would do: all must hold), so that an object is only checked against
    // rules whose first key it carries.
    std::unordered_map<std::string, std::vector<int>, KeyHash, std::equal_to<>> byFirstKey_[3];
    std::vector<std::string> polygonKeys_;
};

// The text of import/default-style.toml.
extern const char* const kDefaultStyleText;

} // namespace gridmint::import
