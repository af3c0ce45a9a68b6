// SPDX-License-Identifier: MIT
// Lines for the terminal. Paths and map text may hold any bytes, so every
// message goes out through reader::EscapeText: no map or file name can move
// the cursor, change colours or split a line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gridmint::cli {

// `text` escaped for the terminal (reader::EscapeText).
std::string Shown(std::string_view text);

// Writes `line` escaped and a line feed to standard error.
void PrintMessage(std::string_view line);

// "gridmint: warning: TEXT" on standard error.
void PrintWarning(std::string_view text);

// "gridmint: TEXT" or "gridmint COMMAND: TEXT" (`who` is the part before the
// colon) on standard error, TEXT as AfterColon gives it: every error reads
// alike, as the parser's own messages do.
void PrintError(std::string_view who, std::string_view text);

// `text` as it goes on after a colon: a capitalised first word ("Cannot
// open file", as the engine and the window word it) in lower case. PrintError
// and the "error" of --json read alike so.
std::string AfterColon(std::string_view text);

// "1 map", "3 maps": the count and the word for it (reader::Plural).
std::string Plural(int64_t count, const char* one, const char* many);

} // namespace gridmint::cli
