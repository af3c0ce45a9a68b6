// SPDX-License-Identifier: MIT
#include "render/polish_map_source.h"

#include <cinttypes>
#include <span>

#include "engine/engine.h"
#include "reader/code_page.h"
#include "render/indexed_map_source.h"
#include "report/conversion_report.h"

namespace gridmint::render {

namespace {

// The rows and columns the walk visited, with the far edge of the last row
// and of the last column.
DrawnGrid WalkedGrid() {
    const GridLines lines = CurrentGridLines();
    DrawnGrid grid{lines.rowTops, lines.columnLefts};
    grid.rowEdges.push_back(lines.rowsEnd);
    grid.columnEdges.push_back(lines.columnsEnd);
    return grid;
}

void PlaceCellsOnGrid(DrawableMap& map, DrawnGrid grid) {
    const size_t rows = grid.rowEdges.size() - 1;
    const size_t columns = grid.columnEdges.size() - 1;
    if (rows * columns != map.cells.size()) {
        return; // cannot happen for the engine's own output; keep the placing by records
    }
    for (size_t rank = 0; rank < map.cells.size(); ++rank) {
        const size_t row = rank / columns;
        const size_t column = rank % columns;
        DrawableCell& cell = map.cells[rank];
        cell.extent = GeoBox{};
        cell.extent.Include(grid.rowEdges[row + 1], grid.columnEdges[column]);
        cell.extent.Include(grid.rowEdges[row], grid.columnEdges[column + 1]);
        cell.placed = true;
    }
    map.grid = std::move(grid);
}

} // namespace

DrawableMap ConvertForDrawing(const std::string& path, bool withLeftOut) {
    report::ConversionReport report;
    ConversionOptions options;
    if (withLeftOut) {
        options.listeners.push_back(&report);
    }
    // The header is everything before the first object; the build zeroes the
    // text it cuts out, so it is read first.
    std::optional<int> codePage;
    options.beforeBuild = [&codePage](const ScannedMap& scanned) {
        const std::string_view text(reinterpret_cast<const char*>(scanned.text.bytes),
                                    static_cast<size_t>(scanned.text.length));
        codePage = reader::FindDeclaredCodePage(text.substr(0, text.find("[PO")));
        return true;
    };
    const ConversionSummary summary = Convert(path, options);
    report.Finish();

    DrawableMap map;
    const reader::ReadResult result = ReadDrawableMap(
        std::span<const unsigned char>(summary.output.bytes, static_cast<size_t>(summary.output.length)), map);
    if (!result.valid) {
        // Only a pair whose float bytes happen to read "[END]", a latitude of
        // about 825 degrees, makes the conversion's output unreadable.
        char offset[32];
        std::snprintf(offset, sizeof offset, "%" PRId64, result.fault.offset);
        throw Exception("Cannot draw " + path,
                        std::string("its conversion cannot be read back: offset ") + offset + ": " +
                            result.fault.message);
    }
    map.codePage = codePage;
    PlaceCellsOnGrid(map, WalkedGrid());
    if (withLeftOut) {
        std::vector<LeftOutMark> marks;
        for (const report::LeftOutObject& object : report.leftOut()) {
            marks.push_back(LeftOutMark{object.reason, object.hasPair, object.latitude, object.longitude, object.count,
                                          object.line});
            if (object.hasPair && !OnTheGlobe(object.latitude, object.longitude)) {
                ++map.pairsOffTheGlobe;
            }
        }
        map.leftOut = std::move(marks);
    }
    return map;
}

} // namespace gridmint::render
