// SPDX-License-Identifier: MIT
#include "cli/processes/result_record.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <sstream>

#include "text/whole_number.h"

namespace gridmint::cli {

namespace {

// Turns a conversion's result into tab-separated text lines and back. FormatResultRecord writes
// the name and five counts first, then lines that each open with one of these tags;
// ParseResultRecord picks a branch by the tag and gives up on the whole record at the first field
// it cannot read. Writer and parser share the tags, but the order of the counts is kept by hand in
// both.
constexpr const char* kReasonsField = "reasons";
constexpr const char* kExtentField = "extent";
constexpr const char* kApartField = "apart";
constexpr const char* kWarningField = "warning";
constexpr const char* kSecondsField = "seconds";

// On a refused field `value` keeps what it held.
bool ParseCount(const std::string& field, int64_t& value) {
    const std::optional<int64_t> number = text::ParseWholeNumber(field, 0, std::numeric_limits<int64_t>::max());
    value = number.value_or(value);
    return number.has_value();
}

// "reasons\tCODE:COUNT...\textent:COUNT"
bool ParseReasons(const std::string& line, ConversionResult& result) {
    std::istringstream reasons(line);
    std::string field;
    // The caller passes the whole line, so the tag is read first and dropped.
    std::getline(reasons, field, '\t');
    result.hasReasons = true;
    while (std::getline(reasons, field, '\t')) {
        const auto colon = field.find(':');
        int64_t count = 0;
        if (colon == std::string::npos || !ParseCount(field.substr(colon + 1), count)) {
            return false;
        }
        const std::string key = field.substr(0, colon);
        int64_t code = 0;
        if (key == kExtentField) {
            result.byTileExtent = count;
        } else if (ParseCount(key, code) && code <= static_cast<int64_t>(LeftOutReason::kUnexplained)) {
            // The code is checked against the last enumerator before the cast. Counts add up if a
            // code comes twice: "2:5" and "2:1" give 6 for code 2.
            result.byReason[static_cast<LeftOutReason>(code)] += count;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

// Sums the counts and the reasons only. The name, hasReasons, warnings and seconds of this result
// stay as they were, so a total is formatted with reasons only if its owner sets hasReasons.
void ConversionResult::Add(const ConversionResult& other) {
    cells += other.cells;
    records += other.records;
    bytes += other.bytes;
    found += other.found;
    leftOut += other.leftOut;
    byTileExtent += other.byTileExtent;
    for (const auto& [reason, count] : other.byReason) {
        byReason[reason] += count;
    }
}

std::string FormatResultRecord(const ConversionResult& result) {
    std::string record = result.name + "\t" + std::to_string(result.cells) + "\t" + std::to_string(result.records) +
                         "\t" + std::to_string(result.bytes) + "\t" + std::to_string(result.found) + "\t" +
                         std::to_string(result.leftOut) + "\n";
    if (result.hasReasons) {
        record += kReasonsField;
        for (const auto& [reason, count] : result.byReason) {
            record += "\t" + std::to_string(static_cast<int>(reason)) + ":" + std::to_string(count);
        }
        // Written even when zero, so a reasons line carries at least this field.
        record += "\t" + std::string(kExtentField) + ":" + std::to_string(result.byTileExtent) + "\n";
        if (!result.placedApartLines.empty()) {
            record += kApartField;
            for (const int64_t line : result.placedApartLines) {
                record += "\t" + std::to_string(line);
            }
            record += "\n";
        }
    }
    // Each warning takes one line, so it must hold no line break: the parser would take the
    // remainder for a new tag. Tabs inside it survive, as only the first one splits the line.
    for (const std::string& warning : result.warnings) {
        record += std::string(kWarningField) + "\t" + warning + "\n";
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.6f", result.seconds);
    return record + kSecondsField + "\t" + seconds + "\n";
}

std::optional<ConversionResult> ParseResultRecord(const std::string& record) {
    std::istringstream lines(record);
    std::string line;
    if (!std::getline(lines, line)) {
        return std::nullopt;
    }
    ConversionResult result;
    std::istringstream fields(line);
    if (!std::getline(fields, result.name, '\t')) {
        return std::nullopt;
    }
    std::string number;
    // Same order as FormatResultRecord writes them; a missing or unreadable count refuses the
    // record.
    for (int64_t* count : {&result.cells, &result.records, &result.bytes, &result.found, &result.leftOut}) {
        if (!std::getline(fields, number, '\t') || !ParseCount(number, *count)) {
            return std::nullopt;
        }
    }
    while (std::getline(lines, line)) {
        const std::string tag = line.substr(0, line.find('\t'));
        // A line without a tab is all tag and leaves this empty: "warning" alone gives an empty
        // warning, "seconds" alone is refused below.
        const std::string rest = tag.size() < line.size() ? line.substr(tag.size() + 1) : "";
        if (tag == kWarningField) {
            result.warnings.push_back(rest);
        } else if (tag == kSecondsField) {
            char* end = nullptr;
            result.seconds = std::strtod(rest.c_str(), &end);
            // For empty text strtod stops at once on the terminating null, which looks like
            // success, hence the separate test.
            if (rest.empty() || *end != '\0') {
                return std::nullopt;
            }
        } else if (tag == kApartField) {
            std::istringstream apart(rest);
            std::string field;
            while (std::getline(apart, field, '\t')) {
                int64_t number = 0;
                if (!ParseCount(field, number)) {
                    return std::nullopt;
                }
                result.placedApartLines.push_back(number);
            }
        } else if (tag != kReasonsField || !ParseReasons(line, result)) {
            // An unknown tag refuses the record too, so a new kind of line needs its own branch
            // above.
            return std::nullopt;
        }
    }
    return result;
}

} // namespace gridmint::cli
