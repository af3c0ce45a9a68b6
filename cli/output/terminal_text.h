// SPDX-License-Identifier: MIT
// Lines for the terminal. Paths and map text may hold any bytes, so every
// message goes out through text::EscapeText: no map or file name can move
// the cursor, change colours or split a line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/escape_text.h"
#include "text/words.h"

namespace gridmint::cli {

// Every command escapes and counts with the same helpers as the reader, the
// report and the window.
using text::EscapeText;
using text::Plural;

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

// What a command says when memory ran out: whatever it was writing was a
// temporary file, and leaving the scopes removed it.
inline constexpr std::string_view kOutOfMemory = "out of memory; no file was written";

// The one place where a failure no command turned into a message of its own
// reaches the user: says why on standard error ("gridmint: ...") and returns
// the exit code. Call it only in a catch block, as each program's main does.
int ReportFailure();

} // namespace gridmint::cli
