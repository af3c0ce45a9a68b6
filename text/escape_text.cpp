// SPDX-License-Identifier: MIT
#include "text/escape_text.h"

#include <cstdio>

namespace gridmint::text {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
size_t Utf8SequenceLength(std::string_view text) {
    const auto at = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80; // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no UTF-16 surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (text.size() < length || at(1) < low || at(1) > high) {
        return 0;
    }
    for (size_t i = 2; i < length; ++i) {
        if (at(i) < 0x80 || at(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

void AppendHex(std::string& out, unsigned char byte) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    out += hex;
}

// Printable ASCII other than the backslash: kept as it is.
bool KeptAsItIs(unsigned char byte) { return byte >= 0x20 && byte < 0x7F && byte != '\\'; }

} // namespace

std::string EscapeText(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    AppendEscapedText(escaped, text);
    return escaped;
}

void AppendEscapedText(std::string& escaped, std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        // Most text is plain: a run of it goes in at once, where a byte at a
        // time would cost more than the rest of a report's line.
        size_t plainEnd = i;
        while (plainEnd < text.size() && KeptAsItIs(static_cast<unsigned char>(text[plainEnd]))) {
            ++plainEnd;
        }
        if (plainEnd > i) {
            escaped.append(text.data() + i, plainEnd - i);
            i = plainEnd;
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        switch (byte) {
        case '\r': escaped += "\\r"; ++i; continue;
        case '\n': escaped += "\\n"; ++i; continue;
        case '\t': escaped += "\\t"; ++i; continue;
        case '\\': escaped += "\\\\"; ++i; continue;
        default: break;
        }
        if (byte < 0x80) { // a control byte or DEL: the plain run took the rest
            AppendHex(escaped, byte);
            ++i;
            continue;
        }
        const size_t length = Utf8SequenceLength(text.substr(i));
        // U+0080 to U+009F (C2 80 to C2 9F) are the C1 controls, which a
        // terminal obeys like the C0 ones.
        const bool c1Control = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (length == 0 || c1Control) {
            AppendHex(escaped, byte);
            ++i;
            continue;
        }
        escaped.append(text.substr(i, length));
        i += length;
    }
}

} // namespace gridmint::text
