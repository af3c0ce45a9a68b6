// SPDX-License-Identifier: MIT
#include "cli/output/json_summary.h"

#include <cerrno>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "cli/processes/result_record.h"
#include "cli/output/standard_streams.h"
#include "report/conversion_report.h"

namespace gridmint::cli {

// Builds JSON objects key by key and prints each as one line. The object keeps its keys in the
// order they were first set, so the order of the calls is the order a reader sees; setting a key
// again replaces its value in place. The setters return the summary itself, so calls chain. For a
// split, WriteSplitSummary fills one object with the totals, then builds a small object for each
// tile and appends it to the "tiles" array.
struct JsonSummary::Object {
    nlohmann::ordered_json value = nlohmann::ordered_json::object();
};

JsonSummary::JsonSummary() : object_(std::make_unique<Object>()) {}

// Defined here because unique_ptr can delete Object only where its full definition is known.
JsonSummary::~JsonSummary() = default;

JsonSummary& JsonSummary::Set(const std::string& key, const std::string& value) {
    object_->value[key] = value;
    return *this;
}

// Without this overload a string literal would pick the bool one, since pointer to bool is a
// built-in conversion and beats the one to std::string.
JsonSummary& JsonSummary::Set(const std::string& key, const char* value) { return Set(key, std::string(value)); }

JsonSummary& JsonSummary::Set(const std::string& key, int64_t value) {
    object_->value[key] = value;
    return *this;
}

JsonSummary& JsonSummary::Set(const std::string& key, bool value) {
    object_->value[key] = value;
    return *this;
}

// Rounds to whole thousandths: 1.23456 becomes 1235 of them and is stored as 1.235.
JsonSummary& JsonSummary::SetSeconds(const std::string& key, double seconds) {
    // Milliseconds are all a summary tells; more digits would only be noise.
    object_->value[key] = std::round(seconds * 1000.0) / 1000.0;
    return *this;
}

JsonSummary& JsonSummary::Set(const std::string& key, const std::vector<std::string>& values) {
    object_->value[key] = values;
    return *this;
}

JsonSummary& JsonSummary::Set(const std::string& key, const std::vector<int64_t>& values) {
    object_->value[key] = values;
    return *this;
}

JsonSummary& JsonSummary::Set(const std::string& key, const std::map<std::string, int64_t>& counts) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [name, count] : counts) {
        object[name] = count;
    }
    object_->value[key] = std::move(object);
    return *this;
}

JsonSummary& JsonSummary::SetConversion(const ConversionResult& result) {
    Set("name", result.name);
    Set("cells", result.cells);
    Set("records", result.records);
    Set("bytes", result.bytes);
    Set("objects_found", result.found);
    Set("left_out", result.leftOut);
    std::map<std::string, int64_t> reasons;
    for (const auto& [reason, count] : result.byReason) {
        // Reasons that share a short form are summed: counts of 2 and 3 under the same one give 5.
        reasons[report::ShortReason(reason)] += count;
    }
    return Set("left_out_by_reason", reasons);
}

JsonSummary& JsonSummary::Remove(const std::string& key) {
    object_->value.erase(key);
    return *this;
}

void JsonSummary::AppendTo(JsonSummary& into, const std::string& key) const {
    // A missing key is created as null here, which the next test turns into an array; a value of
    // another type is replaced likewise.
    nlohmann::ordered_json& array = into.object_->value[key];
    if (!array.is_array()) {
        array = nlohmann::ordered_json::array();
    }
    // Stores a copy, so this summary may be changed or destroyed afterwards.
    array.push_back(object_->value);
}

std::string JsonSummary::Line() const {
    // An indent of -1 keeps everything on one line, and `replace` keeps dump from throwing on
    // bytes that are not UTF-8.
    return object_->value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool JsonSummary::Write() const {
    return WriteStandardOutput(Line() + "\n");
}

void WriteSplitSummary(const SplitSummary& split, const ConversionResult& total) {
    JsonSummary summary;
    summary.Set("map", split.map).Set("output_dir", split.folder).Set("ok", split.failed == 0);
    // The conversions to int64_t are needed: an int or size_t would fit the int64_t and bool
    // overloads equally well, and the call would be ambiguous.
    summary.Set("tiles_written", static_cast<int64_t>(split.tiles.size())).Set("tiles_failed", int64_t{split.failed});
    summary.SetConversion(total).Set("left_out_by_tile_extent", total.byTileExtent);
    summary.Set("objects_in_no_cell", split.stray).Set("objects_in_failed_tiles", split.objectsInFailedTiles);
    summary.Set("objects_placed_apart", split.placedApart).SetSeconds("seconds", split.seconds);
    // Must come after SetConversion, which sets "name".
    summary.Remove("name"); // the tiles' maps each bear a name of their own
    // Set before the loop so that a split with no tiles still shows an empty array.
    summary.Set("tiles", std::vector<std::string>{});
    for (const WrittenTile& tile : split.tiles) {
        JsonSummary one;
        one.Set("output", tile.output).SetConversion(*tile.result);
        one.Set("left_out_by_tile_extent", tile.result->byTileExtent);
        if (!tile.cutFrom.empty()) {
            one.Set("cut_from", tile.cutFrom);
        }
        one.Set("placed_apart_lines", tile.placedApartMapLines);
        one.AppendTo(summary, "tiles");
    }
    summary.Write();
}

} // namespace gridmint::cli
