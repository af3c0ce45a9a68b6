// SPDX-License-Identifier: MIT
#include "import/polish_writer.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace gridmint::import {

namespace {

constexpr size_t kFlushBytes = 1 << 20;

// The engine finds an object's first coordinate only within 200 bytes of its
// '[' (and a device reads the label before it): a label is cut to leave room
// for the section line, Type= and "Data0=(".
constexpr size_t kMostLabelBytes = 150;

iconv_t OpenConverter(int codePage) {
    const std::string name = "CP" + std::to_string(codePage);
    return ::iconv_open(name.c_str(), "UTF-8");
}

// The length of the UTF-8 character that begins with `lead`, 1 for a byte
// that cannot begin one.
size_t CharacterLength(unsigned char lead) {
    if (lead >= 0xf0 && lead <= 0xf4) return 4;
    if (lead >= 0xe0) return lead <= 0xef ? 3 : 1;
    if (lead >= 0xc2) return 2;
    return 1;
}

// Whether `at` in `text` begins a whole, well-formed UTF-8 character.
bool WholeCharacter(std::string_view text, size_t at, size_t length) {
    if (at + length > text.size()) return false;
    for (size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xc0) != 0x80) return false;
    }
    return true;
}

} // namespace

std::string CheckCodePage(int codePage) {
    if (codePage == 65001) {
        return "";
    }
    if (codePage <= 0) {
        return "unknown code page " + std::to_string(codePage);
    }
    iconv_t converter = OpenConverter(codePage);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return "unknown code page " + std::to_string(codePage) + " (iconv has no CP" + std::to_string(codePage) + ")";
    }
    // The map's structure is ASCII and is written as it is; a code page
    // that moves ASCII (EBCDIC's) would turn it into noise.
    std::string ascii;
    for (int c = 0x20; c < 0x7f; ++c) {
        ascii += static_cast<char>(c);
    }
    std::string converted(ascii.size() * 4, '\0');
    char* in = ascii.data();
    size_t inLeft = ascii.size();
    char* out = converted.data();
    size_t outLeft = converted.size();
    const bool kept = ::iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1) &&
                      std::string_view(converted.data(), out - converted.data()) == ascii;
    ::iconv_close(converter);
    if (!kept) {
        return "code page " + std::to_string(codePage) + " does not keep ASCII as it is, which a Polish map needs";
    }
    return "";
}

void AppendFixed(std::string& text, int32_t tenMillionths) {
    int64_t value = tenMillionths;
    if (value < 0) {
        text += '-';
        value = -value;
    }
    text += std::to_string(value / 10'000'000);
    text += '.';
    char digits[7];
    int64_t fraction = value % 10'000'000;
    for (int i = 6; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    int count = 7;
    while (count > 1 && digits[count - 1] == '0') {
        --count;
    }
    text.append(digits, count);
}

PolishWriter::PolishWriter(const std::string& path, int codePage, const std::string& mapName,
                           const std::string& sourceName)
    : file_(path), codePage_(codePage) {
    if (codePage != 65001) {
        iconv_t converter = OpenConverter(codePage);
        if (converter == reinterpret_cast<iconv_t>(-1)) {
            throw Exception("Cannot write file " + path, CheckCodePage(codePage));
        }
        converter_ = converter;
    }
    buffer_.reserve(kFlushBytes + 65536);
    // The name comes first: the conversion takes it from the first "Nam" in
    // the text, wherever that stands (a file name in a comment could hold one).
    Put("[IMG ID]\r\nName=");
    Label(mapName);
    Put(label_);
    Put("\r\nCodePage=" + std::to_string(codePage) + "\r\n");
    Put(codePage == 65001 ? "LblCoding=10\r\n" : "LblCoding=9\r\n");
    Put("Levels=2\r\nLevel0=24\r\nLevel1=20\r\n[END-IMG ID]\r\n; Written by gridmint import from ");
    Label(sourceName);
    Put(label_);
    Put("\r\n; Map data (c) OpenStreetMap contributors, Open Database License 1.0\r\n\r\n");
}

PolishWriter::~PolishWriter() {
    if (converter_ != nullptr) {
        ::iconv_close(static_cast<iconv_t>(converter_));
    }
}

void PolishWriter::Label(std::string_view utf8) {
    label_.clear();
    // Text the map's readers would take for structure is changed: a '[' or
    // ']' could open or end a section, a '(' right after '=' or ',' begins a
    // coordinate pair, a control character ends the line.
    std::string clean;
    clean.reserve(utf8.size());
    bool adjusted = false;
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            c = ' ';
            adjusted = true;
        } else if (c == '[') {
            c = '(';
            adjusted = true;
        } else if (c == ']') {
            c = ')';
            adjusted = true;
        }
        if (c == '(' && (clean.empty() || clean.back() == '=' || clean.back() == ',')) {
            clean += ' ';
            adjusted = true;
        }
        clean += c;
    }
    // Character by character, so that one the code page lacks becomes '?'
    // and a cut never splits one.
    bool shortened = false;
    for (size_t at = 0; at < clean.size();) {
        size_t length = CharacterLength(static_cast<unsigned char>(clean[at]));
        std::string piece;
        if (static_cast<unsigned char>(clean[at]) < 0x80) {
            // Every code page written here keeps ASCII as it is.
            piece.assign(1, clean[at]);
        } else if (!WholeCharacter(clean, at, length)) {
            length = 1;
            piece = "?";
            ++changes_.replaced;
        } else if (converter_ == nullptr) {
            piece.assign(clean, at, length);
        } else {
            char out[16];
            char* in = clean.data() + at;
            size_t inLeft = length;
            char* outAt = out;
            size_t outLeft = sizeof out;
            if (::iconv(static_cast<iconv_t>(converter_), &in, &inLeft, &outAt, &outLeft) == static_cast<size_t>(-1) ||
                inLeft != 0) {
                ::iconv(static_cast<iconv_t>(converter_), nullptr, nullptr, nullptr, nullptr);
                piece = "?";
                ++changes_.replaced;
            } else {
                piece.assign(out, outAt);
            }
            // A code page of two-byte characters (932, 936, 950) may end one
            // with the byte of '[' or ']'.
            if (piece.find_first_of("[]") != std::string::npos) {
                piece = "?";
                adjusted = true;
            }
        }
        if (label_.size() + piece.size() > kMostLabelBytes) {
            shortened = true;
            break;
        }
        label_ += piece;
        at += length;
    }
    if (adjusted) {
        ++changes_.adjusted;
    }
    if (shortened) {
        ++changes_.shortened;
    }
}

void PolishWriter::Open(const char* header, int type, std::string_view label) {
    Put(header);
    char typeText[24];
    std::snprintf(typeText, sizeof typeText, "\r\nType=0x%02x\r\n", type);
    Put(typeText);
    if (!label.empty()) {
        Label(label);
        if (!label_.empty()) {
            Put("Label=");
            Put(label_);
            Put("\r\n");
        }
    }
}

void PolishWriter::Close() {
    Put("[END]\r\n\r\n");
    if (buffer_.size() >= kFlushBytes) {
        Flush();
    }
}

void PolishWriter::Ring(const std::vector<FixedPoint>& points, size_t count) {
    buffer_ += "Data0=";
    for (size_t i = 0; i < count; ++i) {
        buffer_ += i == 0 ? "(" : ",(";
        AppendFixed(buffer_, points[i].lat);
        buffer_ += ',';
        AppendFixed(buffer_, points[i].lon);
        buffer_ += ')';
    }
    buffer_ += "\r\n";
}

void PolishWriter::Widen(FixedPoint point) {
    if (!bounded_) {
        south_ = north_ = point.lat;
        west_ = east_ = point.lon;
        bounded_ = true;
        return;
    }
    south_ = std::min(south_, point.lat);
    north_ = std::max(north_, point.lat);
    west_ = std::min(west_, point.lon);
    east_ = std::max(east_, point.lon);
}

size_t PolishWriter::FirstPoint(const std::vector<FixedPoint>& ring, size_t count) const {
    // A point on a whole tenth of a degree may lie on the edge between two
    // cells, in neither.
    auto offEdges = [](FixedPoint p) { return p.lat % 1'000'000 != 0 && p.lon % 1'000'000 != 0; };
    auto inside = [&](FixedPoint p) {
        return bounded_ && p.lat > south_ && p.lat < north_ && p.lon > west_ && p.lon < east_;
    };
    for (size_t i = 0; i < count; ++i) {
        if (inside(ring[i]) && offEdges(ring[i])) {
            return i;
        }
    }
    for (size_t i = 0; i < count; ++i) {
        if (offEdges(ring[i])) {
            return i;
        }
    }
    return 0;
}

void PolishWriter::Poi(int type, std::string_view label, FixedPoint point) {
    Open("[POI]", type, label);
    Ring({point}, 1);
    Close();
    Widen(point);
}

void PolishWriter::Polyline(int type, std::string_view label, const std::vector<FixedPoint>& points) {
    Open("[POLYLINE]", type, label);
    Ring(points, points.size());
    Close();
    for (const FixedPoint& point : points) {
        Widen(point);
    }
}

void PolishWriter::Polygon(int type, std::string_view label, const std::vector<std::vector<FixedPoint>>& rings) {
    Open("[POLYGON]", type, label);
    for (size_t r = 0; r < rings.size(); ++r) {
        const std::vector<FixedPoint>& ring = rings[r];
        // A Polish ring closes by itself; OSM repeats the first point.
        const bool repeated = ring.size() > 1 && ring.front().lat == ring.back().lat &&
                              ring.front().lon == ring.back().lon;
        const size_t count = repeated ? ring.size() - 1 : ring.size();
        // The conversion places a polygon by its first point, and its grid
        // covers only the points of interest and polylines: the outer ring
        // starts, where it can, at a point inside what they cover so far
        // (which only grows), and off the cells' edges.
        const size_t first = r == 0 ? FirstPoint(ring, count) : 0;
        if (first == 0) {
            Ring(ring, count);
        } else {
            rotated_.assign(ring.begin() + static_cast<std::ptrdiff_t>(first), ring.begin() + static_cast<std::ptrdiff_t>(count));
            rotated_.insert(rotated_.end(), ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(first));
            Ring(rotated_, count);
        }
    }
    Close();
}

void PolishWriter::Put(std::string_view text) {
    buffer_.append(text);
}

void PolishWriter::Flush() {
    file_.Write(buffer_.data(), static_cast<int64_t>(buffer_.size()));
    bytes_ += static_cast<int64_t>(buffer_.size());
    buffer_.clear();
}

void PolishWriter::Finish() {
    Flush();
    file_.Commit();
}

} // namespace gridmint::import
