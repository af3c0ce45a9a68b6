// SPDX-License-Identifier: MIT
#include "import/import_style.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include <toml++/toml.h>

namespace gridmint::import {

namespace {

// The Polish format's types run up to 0xff for the classic ones and on to
// 0x1ffff for the extended ones.
constexpr int64_t kMostType = 0x1ffff;

// Also gives the key as written in the style file, so a message can print [[poi]]; a value outside
// the enum yields the empty text.
const char* KindName(ObjectKind kind) {
    switch (kind) {
    case ObjectKind::kPoi: return "poi";
    case ObjectKind::kPolyline: return "polyline";
    case ObjectKind::kPolygon: return "polygon";
    }
    return "";
}

// Turns the parsed TOML tree into rules and stops at the first fault by throwing, so a caller gets
// a complete list or none.
class StyleReader {
public:
    explicit StyleReader(std::string name) : name_(std::move(name)) {}

    [[noreturn]] void Fail(const toml::node& at, const std::string& what) const {
        Fail(static_cast<int>(at.source().begin.line), what);
    }
    [[noreturn]] void Fail(int line, const std::string& what) const {
        throw EStyleError("Cannot read style " + name_, "line " + std::to_string(line) + ": " + what);
    }

    // Takes the top-level keys one kind at a time, checks each rule through ReadRule, then puts
    // the rules of all kinds back into one sequence by line.
    std::vector<StyleRule> Read(const toml::table& top) const {
        std::vector<StyleRule> rules;
        for (const auto& [key, value] : top) {
            const std::string name(key.str());
            // Has no value yet: the branches below set it or call Fail, which does not return.
            ObjectKind kind;
            if (name == "poi") {
                kind = ObjectKind::kPoi;
            } else if (name == "polyline") {
                kind = ObjectKind::kPolyline;
            } else if (name == "polygon") {
                kind = ObjectKind::kPolygon;
            } else {
                Fail(value, "unknown key '" + name + "' (a style holds [[poi]], [[polyline]] and [[polygon]] rules)");
            }
            const toml::array* array = value.as_array();
            // A single table written [poi] is refused here too; the check also makes the
            // as_table() dereference below valid.
            if (array == nullptr || !array->is_array_of_tables()) {
                Fail(value, "'" + name + "' must be a list of rules, written [[" + name + "]]");
            }
            for (const toml::node& element : *array) {
                rules.push_back(ReadRule(*element.as_table(), kind));
            }
        }
        // toml++ keeps a table's keys sorted; the rules apply in the
        // file's order.
        std::stable_sort(rules.begin(), rules.end(),
                         [](const StyleRule& a, const StyleRule& b) { return a.line < b.line; });
        return rules;
    }

private:
    // The line is stored before the keys are looked at, because a missing 'tags' or 'type' has no
    // node of its own to point at.
    StyleRule ReadRule(const toml::table& table, ObjectKind kind) const {
        StyleRule rule;
        rule.kind = kind;
        rule.line = static_cast<int>(table.source().begin.line);
        bool typed = false;
        bool tagged = false;
        for (const auto& [key, value] : table) {
            const std::string name(key.str());
            if (name == "type") {
                const auto number = value.value<int64_t>();
                // value<int64_t>() also converts, for instance 1.0 to 1, so is_integer() is needed
                // to refuse a float. 0x1ffff passes and 0x20000 does not.
                if (!value.is_integer() || !number || *number < 1 || *number > kMostType) {
                    Fail(value, "'type' must be a whole number from 0x01 to 0x1ffff");
                }
                rule.type = static_cast<int>(*number);
                typed = true;
            } else if (name == "tags") {
                const toml::table* tags = value.as_table();
                // Refusing an empty table gives each rule at least one test, which Style::Index
                // relies on when it takes tests.front().
                if (tags == nullptr || tags->empty()) {
                    Fail(value, "'tags' must be a table of at least one OSM key, as tags = { highway = \"primary\" }");
                }
                // The tests come in toml++'s sorted key order, not as written: { natural =
                // "water", access = "*" } makes access the first test, and so the key the rule is
                // indexed by.
                for (const auto& [tagKey, tagValue] : *tags) {
                    rule.tests.emplace_back(std::string(tagKey.str()), Values(tagValue, std::string(tagKey.str())));
                }
                tagged = true;
            } else {
                Fail(value, "unknown key '" + name + "' in a [[" + KindName(kind) + "]] rule (it takes 'tags' and 'type')");
            }
        }
        if (!tagged) {
            Fail(rule.line, "a [[" + std::string(KindName(kind)) + "]] rule needs 'tags'");
        }
        if (!typed) {
            Fail(rule.line, "a [[" + std::string(KindName(kind)) + "]] rule needs 'type'");
        }
        return rule;
    }

    // One text gives a list of one, a list is copied, and "*" gives an empty list, which Satisfies
    // reads as any value.
    std::vector<std::string> Values(const toml::node& value, const std::string& key) const {
        std::vector<std::string> values;
        auto add = [&](const toml::node& one) {
            const auto text = one.value<std::string>();
            if (!one.is_string() || !text || text->empty()) {
                Fail(one, "the value of '" + key + "' must be a text, a list of texts or \"*\"");
            }
            values.push_back(*text);
        };
        if (const toml::array* array = value.as_array()) {
            // An empty list must be refused, as it would otherwise come out the same as "*".
            if (array->empty()) {
                Fail(value, "the list of values of '" + key + "' is empty");
            }
            for (const toml::node& one : *array) {
                add(one);
            }
        } else {
            add(value);
        }
        // ["*"] means the same as "*", while "*" beside another entry is an error.
        if (std::find(values.begin(), values.end(), "*") != values.end()) {
            if (values.size() > 1) {
                Fail(value, "\"*\" stands for any value of '" + key + "' and cannot be listed with others");
            }
            values.clear();
        }
        return values;
    }

    std::string name_;
};

// Looks up each test's key among the tags and gives up at the first test that fails. If a key
// occurs twice in the tags, its first value counts.
bool Satisfies(const StyleRule& rule, const std::vector<Tag>& tags) {
    for (const auto& [key, values] : rule.tests) {
        const auto found = std::find_if(tags.begin(), tags.end(), [&](const Tag& tag) { return tag.key == key; });
        if (found == tags.end()) {
            return false;
        }
        if (values.empty()) {
            // The value "no" fails only under "*"; a rule that lists "no" itself is checked in the
            // branch below and can match.
            if (found->value == "no") {
                return false;
            }
        } else if (std::find(values.begin(), values.end(), found->value) == values.end()) {
            return false;
        }
    }
    return true;
}

} // namespace

// Syntax faults from toml++ and faults in the rules both leave here as EStyleError with a line
// number.
Style Style::Parse(std::string_view text, const std::string& name) {
    toml::table top;
    try {
        top = toml::parse(text, name);
    } catch (const toml::parse_error& error) {
        throw EStyleError("Cannot read style " + name, "line " + std::to_string(error.source().begin.line) + ": " +
                                                           std::string(error.description()));
    }
    Style style;
    style.rules_ = StyleReader(name).Read(top);
    if (style.rules_.empty()) {
        throw EStyleError("Cannot read style " + name, "it holds no rule");
    }
    // The index holds positions in rules_, so it is built once the list is complete and sorted.
    style.Index();
    return style;
}

// An empty file gives an empty text, which Parse refuses because it holds no rule.
Style Style::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw EFOpenError("Cannot open style " + path, std::strerror(errno), errno);
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        throw EStyleError("Cannot read style " + path);
    }
    return Parse(text.str(), path);
}

// Parses the built-in text anew at each call, under the same checks as a style from disk.
Style Style::Default() {
    return Parse(kDefaultStyleText, "(default style)");
}

// Rule numbers are appended in rising order, which Match needs to stop early. A second call on the
// same style would enter each rule twice.
void Style::Index() {
    for (int r = 0; r < static_cast<int>(rules_.size()); ++r) {
        const StyleRule& rule = rules_[r];
        byFirstKey_[static_cast<int>(rule.kind)][rule.tests.front().first].push_back(r);
        // Keeps each key once, in the order the polygon rules first use it.
        if (rule.kind == ObjectKind::kPolygon &&
            std::find(polygonKeys_.begin(), polygonKeys_.end(), rule.tests.front().first) == polygonKeys_.end()) {
            polygonKeys_.push_back(rule.tests.front().first);
        }
    }
}

// Finds the lowest matching rule number whatever the order of the tags. Say one tag leads to rules
// 4 and 9 and the next to 2 and 7: if 4 holds, best is 4; then 2 is tried, and if it fails, 7 ends
// the search.
const StyleRule* Style::Match(ObjectKind kind, const std::vector<Tag>& tags) const {
    const auto& index = byFirstKey_[static_cast<int>(kind)];
    int best = std::numeric_limits<int>::max();
    for (const Tag& tag : tags) {
        const auto found = index.find(tag.key);
        if (found == index.end()) {
            continue;
        }
        for (int r : found->second) {
            // The numbers rise, so no later entry of this list can beat the match already found.
            if (r >= best) {
                break;
            }
            if (Satisfies(rules_[r], tags)) {
                best = r;
                break;
            }
        }
    }
    // The pointer leads into rules_, so the style must outlive its use.
    return best == std::numeric_limits<int>::max() ? nullptr : &rules_[best];
}

} // namespace gridmint::import
