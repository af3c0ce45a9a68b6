// SPDX-License-Identifier: MIT
// The one way map and path bytes reach a terminal or a line of text.
#pragma once

#include <string>
#include <string_view>

namespace gridmint::text {

// Text made safe for a terminal and kept on one line: CR, LF, tab and
// backslash become \r \n \t \\; every other control byte (C0, DEL, and C1
// whether raw or UTF-8 encoded) and every byte that is not part of a
// well-formed UTF-8 sequence becomes \xHH; the rest is kept as it is. Every
// byte from a map or a path that reaches the terminal goes through it.
std::string EscapeText(std::string_view text);
// The same, appended to `out`: a line of many parts is built without a string
// for each.
void AppendEscapedText(std::string& out, std::string_view text);

} // namespace gridmint::text
