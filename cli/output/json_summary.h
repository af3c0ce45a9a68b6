// SPDX-License-Identifier: MIT
// --json: one JSON object per map, one a line, on standard output, for
// scripts (`jq`, any JSON reader). Built with nlohmann-json, kept inside
// json_summary.cpp so that only one file compiles its headers.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gridmint::cli {

struct ConversionResult;

class JsonSummary {
public:
    JsonSummary();
    ~JsonSummary();
    JsonSummary(const JsonSummary&) = delete;
    JsonSummary& operator=(const JsonSummary&) = delete;

    // Strings may hold any bytes; bytes that are not UTF-8 become U+FFFD.
    JsonSummary& Set(const std::string& key, const std::string& value);
    JsonSummary& Set(const std::string& key, const char* value);
    JsonSummary& Set(const std::string& key, int64_t value);
    JsonSummary& Set(const std::string& key, bool value);
    JsonSummary& SetSeconds(const std::string& key, double seconds);
    JsonSummary& Set(const std::string& key, const std::vector<std::string>& values);
    JsonSummary& Set(const std::string& key, const std::vector<int64_t>& values);
    JsonSummary& Set(const std::string& key, const std::map<std::string, int64_t>& counts);
    // The figures of a conversion's summary: name, cells, records, bytes,
    // objects_found, left_out and left_out_by_reason.
    JsonSummary& SetConversion(const ConversionResult& result);
    JsonSummary& Remove(const std::string& key);
    // Adds this object to the array `key` of `into` (a split's tiles).
    void AppendTo(JsonSummary& into, const std::string& key) const;

    // The object as one line, without its line feed.
    std::string Line() const;
    // Writes the line to standard output and flushes it, so that a reader
    // sees each map as soon as it is done. Returns false when the write
    // failed (a closed pipe ends the program quietly first).
    bool Write() const;

private:
    struct Object;
    std::unique_ptr<Object> object_;
};

// Tile by tile, what a split wrote: the tile's .mpi and its conversion, the
// listed tile it was cut from (if any) and the lines of the map whose objects
// the tile's grid places otherwise than the whole map's.
struct WrittenTile {
    std::string output;
    const ConversionResult* result;
    std::string cutFrom;
    std::vector<int64_t> placedApartMapLines;
};

// What a split's summary says beyond its tiles' conversions.
struct SplitSummary {
    std::string map;
    std::string folder;
    std::vector<WrittenTile> tiles;   // the tiles put in place (none when one failed)
    int failed = 0;
    int64_t objectsInFailedTiles = 0;
    int64_t stray = 0;                // objects in no cell of the whole map's grid
    int64_t placedApart = 0;
    double seconds = 0;
};

// split --json: one object for the map with its folder, its tiles and the
// totals, written to standard output.
void WriteSplitSummary(const SplitSummary& split, const ConversionResult& total);

} // namespace gridmint::cli
