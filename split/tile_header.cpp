// SPDX-License-Identifier: MIT
#include "split/tile_header.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>

#include "engine/map_survey.h"

namespace gridmint::split {

namespace {

// Rewrites a copy of a map header for one tile. The value of the first line that begins with "ID="
// gives way to a number computed from it and the tile's name; then the map's name is joined with
// the tile's, or a name line is inserted. The name is located after the ID is replaced, since that
// can shift the text behind it.
ByteView ViewOf(const std::string& text) {
    return ByteView{reinterpret_cast<const unsigned char*>(text.data()), static_cast<int64_t>(text.size())};
}

size_t LineEnd(const std::string& text, size_t from) {
    const size_t end = text.find_first_of("\r\n", from);
    return end == std::string::npos ? text.size() : end;
}

// Where the value of the first "ID=" line begins, or npos.
size_t IdValue(const std::string& header) {
    for (size_t at = header.find("ID="); at != std::string::npos; at = header.find("ID=", at + 1)) {
        if (at == 0 || header[at - 1] == '\n' || header[at - 1] == '\r') {
            return at + 3;
        }
    }
    return std::string::npos;
}

} // namespace

std::string TileHeader(const std::string& header, const std::string& tileName) {
    std::string text = header;
    const size_t id = IdValue(text);
    if (id != std::string::npos) {
        const size_t end = LineEnd(text, id);
        // The line feed cannot occur in the old value, so "1" with "2N" and "12" with "N" give
        // different seeds.
        const std::string seed = text.substr(id, end - id) + "\n" + tileName;
        const uLong sum = ::crc32_z(0, reinterpret_cast<const Bytef*>(seed.data()), seed.size());
        char value[16];
        std::snprintf(value, sizeof value, "%08lu", static_cast<unsigned long>(sum % 100000000ul));
        text.replace(id, end - id, value);
    }
    const auto limit = static_cast<size_t>(kNameLimit);
    const int64_t start = MapNameStart(ViewOf(text));
    if (start < 0 || static_cast<size_t>(start) > text.size()) {
        const std::string name = "Name=" + tileName.substr(0, limit);
        const size_t image = text.find("[IMG ID]");
        if (image == std::string::npos) {
            text.insert(0, name + "\r\n");
        } else {
            // Inserted before the line's own break, which then ends the new name line.
            text.insert(LineEnd(text, image), "\r\n" + name);
        }
        return text;
    }
    const auto from = static_cast<size_t>(start);
    const size_t end = std::max(from, LineEnd(text, from));
    std::string name = text.substr(from, std::min(end - from, limit));
    if (tileName.size() + 1 >= limit) {
        name = tileName.substr(0, limit);
    } else {
        // With a limit of 20 and a tile name of 5 bytes, 14 bytes of the map's name stay: 14 + 1 +
        // 5 = 20.
        name = name.substr(0, limit - tileName.size() - 1) + " " + tileName;
    }
    text.replace(from, end - from, name);
    return text;
}

} // namespace gridmint::split
