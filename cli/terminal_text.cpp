// SPDX-License-Identifier: MIT
#include "cli/terminal_text.h"

#include <cstdio>

#include "reader/indexed_map_reader.h"
#include "reader/words.h"

namespace gridmint::cli {

// Builds the lines for standard error: PrintWarning and PrintError put their prefix in front and
// pass the line to PrintMessage, which escapes it as a whole.
std::string Shown(std::string_view text) {
    return reader::EscapeText(text);
}

void PrintMessage(std::string_view line) {
    // The line feed is added after the escaping, so it goes out as it is.
    const std::string shown = Shown(line) + "\n";
    std::fputs(shown.c_str(), stderr);
}

void PrintWarning(std::string_view text) {
    PrintMessage("gridmint: warning: " + std::string(text));
}

std::string AfterColon(std::string_view text) {
    std::string sentence(text);
    // "Cannot" becomes "cannot", but "PNG" keeps its capital because its second letter is one too.
    if (sentence.size() > 1 && sentence[0] >= 'A' && sentence[0] <= 'Z' && sentence[1] >= 'a' && sentence[1] <= 'z') {
        sentence[0] = static_cast<char>(sentence[0] - 'A' + 'a');
    }
    return sentence;
}

void PrintError(std::string_view who, std::string_view text) {
    PrintMessage(std::string(who) + ": " + AfterColon(text));
}

std::string Plural(int64_t count, const char* one, const char* many) {
    return reader::Plural(count, one, many);
}

} // namespace gridmint::cli
