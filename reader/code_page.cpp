// SPDX-License-Identifier: MIT
#include "reader/code_page.h"

#include <cerrno>

#include "reader/header_keys.h"
#include "reader/indexed_map_reader.h"
#include "text/escape_text.h"
#include "text/whole_number.h"

namespace gridmint::reader {

namespace {

// The value iconv_open returns on failure. It also marks a converter that was not opened, so the
// destructor knows what to close.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// A code page's number: 1 to 65535 (65001 is UTF-8).
std::optional<int> ReadCodePageNumber(std::string_view digits) {
    const std::optional<int64_t> number = text::ParseLeadingWholeNumber(digits, 1, 65535);
    return number ? std::optional<int>(static_cast<int>(*number)) : std::nullopt;
}

std::string IconvName(int number) { return number == 65001 ? "UTF-8" : "CP" + std::to_string(number); }

// Control characters would move the text about or hide in it.
void ReplaceControls(std::string& text) {
    // Expects UTF-8. The byte 0xC2 occurs there only as the first of two, so C2 85 becomes one
    // U+FFFD while C2 A0, a no-break space, stays. Tabs and line ends are replaced too.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            out += kReplacement;
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            out += kReplacement; // C1 controls, U+0080 to U+009F
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    text.swap(out);
}

} // namespace

std::optional<CodePageChoice> ParseCodePageChoice(std::string_view text) {
    if (text == "auto") {
        return CodePageChoice{};
    }
    if (text == "raw") {
        return CodePageChoice{CodePageChoice::Mode::kRaw, 0};
    }
    // 65535 has five digits, so anything longer cannot be a valid number.
    if (text.empty() || text.size() > 5) {
        return std::nullopt;
    }
    const std::optional<int> number = ReadCodePageNumber(text);
    // Writing the number back and comparing accepts only its plain form: "01252" reads as 1252,
    // but "1252" differs from it, so it is refused.
    if (!number || std::to_string(*number) != text) {
        return std::nullopt;
    }
    return CodePageChoice{CodePageChoice::Mode::kNumber, *number};
}

// Tests the start of each line, including a last one without a line end. The first line with the
// key decides: if its number does not read, the result is none and later lines are not tried.
std::optional<int> FindDeclaredCodePage(std::string_view header) {
    size_t line = 0;
    while (line < header.size()) {
        if (StartsWithKey(header.substr(line), "codepage=")) {
            // Nine is the length of "codepage=".
            return ReadCodePageNumber(header.substr(line + 9));
        }
        const size_t next = header.find('\n', line);
        if (next == std::string_view::npos) {
            break;
        }
        line = next + 1;
    }
    return std::nullopt;
}

namespace {

// The length of the well-formed UTF-8 sequence at `i`, or 0 where there is
// none: overlong forms, surrogates and code points beyond U+10FFFF are not
// UTF-8, though older decoders (iconv among them) let the last pass.
size_t Utf8SequenceAt(std::string_view bytes, size_t i) {
    // The caller must pass an `i` inside `bytes`. The lead byte sets the length and the range
    // allowed for the second byte; later bytes may be 0x80 to 0xBF.
    const auto lead = static_cast<unsigned char>(bytes[i]);
    size_t length = 1;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // For example E0 80 80 would be an overlong zero, and its second byte lies below 0xA0.
        low = lead == 0xE0 ? 0xA0 : 0x80; // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 needs at least 0x90 to avoid overlong forms, and F4 at most 0x8F to stay within
        // U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // Continuation bytes on their own, C0 and C1 (always overlong) and F5 upwards begin
        // nothing.
        return 0;
    }
    if (i + length > bytes.size()) {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[i + k]);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) {
            return 0;
        }
    }
    return length;
}

// UTF-8 text with each byte that begins no well-formed sequence as U+FFFD.
std::string RepairUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t length = Utf8SequenceAt(bytes, i);
        if (length == 0) {
            out += kReplacement;
            // Only one byte is skipped, so text right behind a broken sequence is kept: E2 82 41
            // gives two U+FFFD and then "A".
            ++i;
        } else {
            out.append(bytes.substr(i, length));
            i += length;
        }
    }
    return out;
}

} // namespace

bool IsUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t length = Utf8SequenceAt(bytes, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

// The user's number comes before the map's declaration, and that before the default of 1252. At
// most one iconv converter is opened.
TextDecoder::TextDecoder(CodePageChoice choice, std::optional<int> declared)
    : converter_(kNoConverter), fallback_(kNoConverter) {
    if (choice.mode == CodePageChoice::Mode::kRaw) {
        raw_ = true;
        return;
    }
    int number = 1252;
    if (choice.mode == CodePageChoice::Mode::kNumber) {
        number = choice.number;
    } else if (declared) {
        number = *declared;
    } else {
        utf8First_ = true;
    }
    if (number == 65001) {
        utf8_ = true;
        return;
    }
    converter_ = iconv_open("UTF-8", IconvName(number).c_str());
    if (converter_ == kNoConverter) {
        // From here on the decoder behaves as if "raw" had been asked for, and the warning says
        // why.
        raw_ = true;
        warning_ = "code page " + std::to_string(number) + " is not known to iconv; text is shown with its bytes escaped";
    }
    // The handle is moved, not shared, so the destructor closes it once.
    if (utf8First_) {
        fallback_ = converter_;
        converter_ = kNoConverter;
    }
}

TextDecoder::~TextDecoder() {
    if (converter_ != kNoConverter) {
        iconv_close(converter_);
    }
    if (fallback_ != kNoConverter) {
        iconv_close(fallback_);
    }
}

std::string TextDecoder::Convert(iconv_t converter, std::string_view bytes) {
    // Puts the converter back in its initial state, since one converter serves many texts and the
    // last may have ended inside a sequence.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string out(bytes.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* to = out.data();
    size_t toLeft = out.size();
    while (inLeft > 0) {
        // Success means the input is used up. On failure iconv has already moved the pointers and
        // counts past what it converted, so `in` stands at the offending byte; that byte is
        // replaced below and the loop goes on behind it.
        if (iconv(converter, &in, &inLeft, &to, &toLeft) != static_cast<size_t>(-1)) {
            break;
        }
        if (errno == E2BIG) {
            break; // cannot happen: four bytes a byte is the most UTF-8 takes
        }
        // A byte the code page leaves undefined, or a sequence cut short.
        if (toLeft < kReplacement.size()) {
            break;
        }
        for (const char c : kReplacement) {
            *to++ = c;
        }
        toLeft -= kReplacement.size();
        ++in;
        --inLeft;
    }
    // Cuts off the unused end of the buffer.
    out.resize(out.size() - toLeft);
    return out;
}

std::string TextDecoder::ToUtf8(std::string_view bytes) {
    // Decided for each text on its own: with "auto" and no declaration, C3 A9 is kept as UTF-8,
    // while a lone E9 goes through Windows-1252, and both come out as the same accented letter.
    if (raw_ || (utf8First_ && IsUtf8(bytes))) {
        return std::string(bytes);
    }
    if (utf8_) {
        return RepairUtf8(bytes);
    }
    return Convert(utf8First_ ? fallback_ : converter_, bytes);
}

std::string TextDecoder::Decode(std::string_view bytes) {
    if (raw_) {
        return text::EscapeText(bytes);
    }
    std::string text = ToUtf8(bytes);
    // Must follow the conversion: in a code page, bytes from 0x80 to 0x9F can be printable, as
    // 0x80 is the euro sign in Windows-1252.
    ReplaceControls(text);
    return text;
}

} // namespace gridmint::reader
