// SPDX-License-Identifier: MIT
// The small rules every command shares: how a whole number is read from an
// option or a record, and how a count is worded.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "text/whole_number.h"
#include "text/words.h"

namespace gridmint::clitest {
namespace {

TEST(TextRules, AWholeNumberIsDecimalDigitsOnlyWithinItsRange) {
    struct Case {
        std::string text;
        std::optional<int64_t> number;
    };
    const Case cases[] = {
        {"7", 7},
        {"010", 10}, // decimal, not octal
        {"256", 256},
        {"257", std::nullopt},
        {"0", std::nullopt},
        {"", std::nullopt},
        {"+5", std::nullopt},
        {"-5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"0x10", std::nullopt},
        {"1e2", std::nullopt},
        {"99999999999999999999999", std::nullopt}, // beyond int64_t: out of range, not a crash
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::ParseWholeNumber(c.text, 1, 256), c.number) << "'" << c.text << "'";
    }
    EXPECT_EQ(text::ParseWholeNumber("9223372036854775807", 0, std::numeric_limits<int64_t>::max()),
              std::numeric_limits<int64_t>::max());
    // A header's value: the digits it begins with.
    EXPECT_EQ(text::ParseLeadingWholeNumber("1252\r\n", 1, 65535), 1252);
    EXPECT_EQ(text::ParseLeadingWholeNumber("70000\r\n", 1, 65535), std::nullopt);
    EXPECT_EQ(text::ParseLeadingWholeNumber("\r\n", 1, 65535), std::nullopt);
}

TEST(TextRules, OneIsSingularEveryOtherCountPlural) {
    EXPECT_EQ(text::Plural(1, "record", "records"), "1 record");
    EXPECT_EQ(text::Plural(0, "record", "records"), "0 records");
    EXPECT_EQ(text::Plural(2, "map was", "maps were"), "2 maps were");
    EXPECT_EQ(text::GroupedPlural(1, "object", "objects"), "1 object");
    EXPECT_EQ(text::GroupedPlural(1234567, "object", "objects"), "1,234,567 objects");
    EXPECT_EQ(text::GroupDigits(-1000), "-1,000");
}

} // namespace
} // namespace gridmint::clitest
