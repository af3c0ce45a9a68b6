// SPDX-License-Identifier: MIT
#include "render/indexed_map_source.h"

#include <cmath>

namespace gridmint::render {

namespace {

// Gathers a map into drawable form while the reader walks it. Records append their pairs and label
// bytes to arrays the whole map shares, and each object keeps only a start and a length. A cell's
// size and place are settled once the next cell opens or the reading ends, so Finish must follow a
// valid reading to close the last one.
class DrawableMapBuilder : public reader::IndexedMapVisitor {
public:
    explicit DrawableMapBuilder(DrawableMap& map) : map_(map) {}

    void OnName(std::string_view name) override { map_.name = std::string(name); }

    void OnCell(int64_t /*rank*/, int64_t offset, int64_t next) override {
        CloseCell();
        DrawableCell cell;
        cell.offset = offset;
        map_.cells.push_back(cell);
        cellEnd_ = next; // 0 for the last cell, which ends where the content does
    }

    void OnRecord(int64_t /*offset*/, std::string_view leadingText,
                  const std::vector<reader::Pair>& pairs) override {
        const ObjectKind kind = KindOfRecord(leadingText);
        const std::string_view label = LabelOfRecord(leadingText);
        // The starts are the arrays' sizes before this record is added, so the object goes in
        // before labels and pairs grow.
        map_.objects.push_back(DrawableObject{kind, StyleOf(kind, TypeOfRecord(leadingText)),
                                              static_cast<uint32_t>(map_.pairs.size()),
                                              static_cast<uint32_t>(pairs.size()),
                                              static_cast<uint32_t>(map_.labels.size()),
                                              static_cast<uint32_t>(label.size())});
        map_.labels += label;
        // Pairs off the globe are counted but still stored, which keeps each object's count true
        // to the file.
        for (const reader::Pair& pair : pairs) {
            if (!OnTheGlobe(pair.latitude, pair.longitude)) {
                ++map_.pairsOffTheGlobe;
            }
        }
        map_.pairs.insert(map_.pairs.end(), pairs.begin(), pairs.end());
        if (!map_.cells.empty()) {
            ++map_.cells.back().records;
            if (OnTheGlobe(pairs[0].latitude, pairs[0].longitude)) {
                firstPairs_.Include(pairs[0].latitude, pairs[0].longitude);
            }
        }
    }

    void Finish(int64_t contentLength) {
        if (cellEnd_ == 0) {
            cellEnd_ = contentLength;
        }
        CloseCell();
    }

private:
    void CloseCell() {
        // The first OnCell has no earlier cell to close.
        if (map_.cells.empty()) {
            return;
        }
        DrawableCell& cell = map_.cells.back();
        cell.bytes = cellEnd_ - cell.offset;
        if (!firstPairs_.empty) {
            const double middleLatitude = (firstPairs_.south + firstPairs_.north) / 2;
            const double middleLongitude = (firstPairs_.west + firstPairs_.east) / 2;
            // Floor, not truncation, keeps the square right south and west of zero: a middle of
            // -33.87 gives -338.7, then -339, so the square runs from -33.9 to -33.8.
            const double south = std::floor(middleLatitude * 10) / 10;
            const double west = std::floor(middleLongitude * 10) / 10;
            cell.extent.Include(south, west);
            cell.extent.Include(south + 0.1, west + 0.1);
            cell.placed = true;
        }
        // The next cell must not be placed by this one's records.
        firstPairs_ = GeoBox{};
    }

    DrawableMap& map_;
    GeoBox firstPairs_;
    int64_t cellEnd_ = 0;
};

} // namespace

reader::ReadResult ReadDrawableMap(std::span<const unsigned char> file, DrawableMap& map) {
    // The builder only appends, so whatever the map held before has to go first.
    map = DrawableMap{};
    DrawableMapBuilder builder(map);
    reader::ReadResult result = reader::ReadIndexedMap(file, &builder);
    if (!result.valid) {
        map = DrawableMap{};
        return result;
    }
    builder.Finish(result.summary.contentLength);
    return result;
}

} // namespace gridmint::render
