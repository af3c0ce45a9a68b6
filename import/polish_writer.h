// SPDX-License-Identifier: MIT
// Writes a Polish map as `gridmint convert` and the map editors read it: the
// [IMG ID] header, then one section per object, CR LF line ends, labels in
// the map's code page. Coordinates arrive as OSM keeps them (whole
// ten-millionths of a degree) and are written with all their digits, so the
// indexed map's floats are as exact as the source allows. The file appears
// under its name only at Finish (platform's AtomicFileWriter): a failure
// leaves nothing behind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"

namespace gridmint::import {

// A point as OSM stores it: degrees times 10,000,000.
struct FixedPoint {
    int32_t lat = 0;
    int32_t lon = 0;
};

// What the writer changed in labels, for the summary.
struct LabelChanges {
    int64_t replaced = 0;  // characters the code page lacks, written as '?'
    int64_t adjusted = 0;  // labels with brackets, control characters or a '(' right after '=' or ',' changed
    int64_t shortened = 0; // labels cut so that the first coordinate stays within the reach of the map's readers
};

class PolishWriter {
public:
    // `codePage` is a Windows code page number (1252, 1250, ...) or 65001
    // for UTF-8. Raises EFCreateError for the output; the code page is
    // checked by CheckCodePage before.
    PolishWriter(const std::string& path, int codePage, const std::string& mapName,
                 const std::string& sourceName);
    ~PolishWriter();
    PolishWriter(const PolishWriter&) = delete;
    PolishWriter& operator=(const PolishWriter&) = delete;

    // One section: "[POI]", "[POLYLINE]" or "[POLYGON]", its type, its label
    // (UTF-8, may be empty) and its rings (one Data0= line each). A polygon's
    // outer ring may begin at another of its points (the same ring).
    void Poi(int type, std::string_view label, FixedPoint point);
    void Polyline(int type, std::string_view label, const std::vector<FixedPoint>& points);
    void Polygon(int type, std::string_view label, const std::vector<std::vector<FixedPoint>>& rings);

    // Writes what is left and puts the file in place.
    void Finish();

    int64_t bytesWritten() const { return bytes_; }
    const LabelChanges& labelChanges() const { return changes_; }

private:
    void Open(const char* header, int type, std::string_view label);
    void Close();
    void Ring(const std::vector<FixedPoint>& points, size_t count);
    void Label(std::string_view utf8);
    void Put(std::string_view text);
    void Flush();
    // What the points of interest and polylines written so far cover.
    void Widen(FixedPoint point);
    // Where the outer ring of a polygon should begin (see Polygon).
    size_t FirstPoint(const std::vector<FixedPoint>& ring, size_t count) const;

    AtomicFileWriter file_;
    int codePage_;
    void* converter_ = nullptr; // iconv_t, none for UTF-8
    std::string buffer_;
    std::string label_;
    int64_t bytes_ = 0;
    LabelChanges changes_;
    bool bounded_ = false;
    int32_t south_ = 0, north_ = 0, west_ = 0, east_ = 0;
    std::vector<FixedPoint> rotated_;
};

// "" when `codePage` can be written, else what is wrong with it.
std::string CheckCodePage(int codePage);

// Appends `tenMillionths` / 10^7 in decimal, with no trailing zeros after
// the first decimal: -12.3456789, 9.5, 0.0.
void AppendFixed(std::string& text, int32_t tenMillionths);

} // namespace gridmint::import
