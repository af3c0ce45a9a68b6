// SPDX-License-Identifier: MIT
#include "cli/terminal_text.h"

#include <cstdio>

#include "reader/indexed_map_reader.h"

namespace gridmint::cli {

std::string Shown(std::string_view text) {
    return reader::EscapeText(text);
}

void PrintMessage(std::string_view line) {
    const std::string shown = Shown(line) + "\n";
    std::fputs(shown.c_str(), stderr);
}

void PrintWarning(std::string_view text) {
    PrintMessage("gridmint: warning: " + std::string(text));
}

std::string Plural(int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace gridmint::cli
