// SPDX-License-Identifier: MIT
// The style: its rules in the file's order, and every mistake named with its
// line.
#include <gtest/gtest.h>

#include "import/import_style.h"

namespace gridmint::import {
namespace {

// Feeds small TOML texts to the style parser and checks the errors it raises and the rules it then
// matches. The helper turns a parse into its full error message, or an empty text when the parse
// succeeds, so a bad style that is accepted fails against the non-empty expected message. The
// later tests match an object's tags against parsed rules and against the built-in style.
std::string MessageOf(const std::string& text) {
    try {
        Style::Parse(text, "my.toml");
    } catch (const EStyleError& error) {
        return error.FullMessage();
    }
    return "";
}

TEST(ImportStyle, MistakesNameTheFileAndTheLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"[[poi]]\ntags = { amenity = \"cafe\" }\ntype = 0x2a0e\ncolour = \"red\"\n",
         "Cannot read style my.toml: line 4: unknown key 'colour' in a [[poi]] rule (it takes 'tags' and 'type')"},
        {"\n\n[[point]]\ntags = { amenity = \"cafe\" }\ntype = 1\n",
         "Cannot read style my.toml: line 3: unknown key 'point' (a style holds [[poi]], [[polyline]] and [[polygon]] rules)"},
        {"[[polyline]]\ntags = { highway = \"primary\" }\n", "Cannot read style my.toml: line 1: a [[polyline]] rule needs 'type'"},
        {"[[polyline]]\ntype = 3\n", "Cannot read style my.toml: line 1: a [[polyline]] rule needs 'tags'"},
        {"[[polygon]]\ntags = { natural = \"wood\" }\ntype = 0x20000\n",
         "Cannot read style my.toml: line 3: 'type' must be a whole number from 0x01 to 0x1ffff"},
        {"[[polygon]]\ntags = { natural = 5 }\ntype = 0x50\n",
         "Cannot read style my.toml: line 2: the value of 'natural' must be a text, a list of texts or \"*\""},
        {"[[polygon]]\ntags = { natural = [\"*\", \"wood\"] }\ntype = 0x50\n",
         "Cannot read style my.toml: line 2: \"*\" stands for any value of 'natural' and cannot be listed with others"},
        {"[[poi]]\ntags = { amenity = \"cafe\" \ntype = 1\n", "Cannot read style my.toml: line 2: "},
        {"# nothing\n", "Cannot read style my.toml: it holds no rule"},
    };
    for (const auto& c : cases) {
        const std::string message = MessageOf(c.text);
        EXPECT_EQ(message.substr(0, std::string(c.message).size()), c.message) << c.text;
    }
}

TEST(ImportStyle, TheFirstRuleInTheFileWinsAndStarIsNotNo) {
    const Style style = Style::Parse("[[polyline]]\n"
                                     "tags = { highway = \"primary\", junction = \"roundabout\" }\n"
                                     "type = 0x0c\n"
                                     "[[polyline]]\n"
                                     "tags = { highway = [\"primary\", \"secondary\"] }\n"
                                     "type = 0x03\n"
                                     "[[polygon]]\n"
                                     "tags = { building = \"*\" }\n"
                                     "type = 0x13\n",
                                     "test");
    // -1 stands for no matching rule, so a null result can be compared like a type.
    auto type = [&](ObjectKind kind, std::vector<Tag> tags) {
        const StyleRule* rule = style.Match(kind, tags);
        return rule == nullptr ? -1 : rule->type;
    };
    // Both polyline rules fit highway=primary. The earlier one wins with 0x0c, although the object
    // lists its tags in another order than the rule.
    EXPECT_EQ(type(ObjectKind::kPolyline, {{"junction", "roundabout"}, {"highway", "primary"}}), 0x0c);
    // A rule needs all its tags: junction=roundabout alone does not satisfy the first rule, so the
    // second gives 0x03.
    EXPECT_EQ(type(ObjectKind::kPolyline, {{"highway", "secondary"}, {"junction", "roundabout"}}), 0x03);
    EXPECT_EQ(type(ObjectKind::kPolyline, {{"highway", "tertiary"}}), -1);
    EXPECT_EQ(type(ObjectKind::kPoi, {{"highway", "primary"}}), -1);
    EXPECT_EQ(type(ObjectKind::kPolygon, {{"building", "house"}}), 0x13);
    EXPECT_EQ(type(ObjectKind::kPolygon, {{"building", "no"}}), -1);
    EXPECT_EQ(style.PolygonKeys(), std::vector<std::string>{"building"});
}

TEST(ImportStyle, TheDefaultStyleReads) {
    const Style style = Style::Default();
    EXPECT_GT(style.rules().size(), 50u);
    const StyleRule* primary = style.Match(ObjectKind::kPolyline, {{"highway", "primary"}, {"name", "x"}});
    // Ends the test here on null, before the rule is dereferenced below.
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->type, 0x03);
}

} // namespace
} // namespace gridmint::import
