// SPDX-License-Identifier: MIT
// Map text (labels, names) in the code page a Polish map declares with
// "CodePage=", turned into UTF-8 with iconv. Shared by `dump` and `render`.
#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace gridmint::reader {

// What the user asked for: "auto", a code page number, or "raw".
struct CodePageChoice {
    enum class Mode { kAuto, kNumber, kRaw } mode = Mode::kAuto;
    int number = 0;
};

// Reads "auto", "raw" or a whole number from 1 to 65535; none otherwise.
std::optional<CodePageChoice> ParseCodePageChoice(std::string_view text);

// The number of the first "CodePage=" line in a map's header (the text
// before its first object), if it has one that reads.
std::optional<int> FindDeclaredCodePage(std::string_view header);

class TextDecoder {
public:
    // `declared` is the map's own "CodePage=", where it is known (an indexed
    // map does not keep it). With "auto" and no declaration, text that is
    // well-formed UTF-8 is taken as such and any other as Windows-1252, the
    // code page most Polish maps use.
    TextDecoder(CodePageChoice choice, std::optional<int> declared);
    ~TextDecoder();
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    // Empty, or why labels are shown with their bytes escaped: the code page
    // iconv does not know, named.
    const std::string& warning() const { return warning_; }

    // `bytes` as UTF-8 with control characters as U+FFFD; with "raw", or
    // when the code page is unknown, escaped as EscapeText escapes it.
    // Bytes the code page does not define become U+FFFD.
    std::string Decode(std::string_view bytes);
    // The same with control characters kept, for EscapeText to show; with
    // "raw", or when the code page is unknown, the bytes as they are.
    std::string ToUtf8(std::string_view bytes);

private:
    std::string Convert(iconv_t converter, std::string_view bytes);

    bool raw_ = false;
    bool utf8First_ = false; // "auto" without a declaration
    bool utf8_ = false;      // code page 65001, checked here rather than by iconv
    iconv_t converter_;
    iconv_t fallback_;
    std::string warning_;
};

// Whether `bytes` are well-formed UTF-8.
bool IsUtf8(std::string_view bytes);

} // namespace gridmint::reader
