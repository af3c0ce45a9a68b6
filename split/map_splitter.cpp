// SPDX-License-Identifier: MIT
#include "split/map_splitter.h"

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/coordinate_parser.h"
#include "engine/name_and_bounds.h"
#include "engine/object_patterns.h"
#include "engine/record_encoder.h"
#include "platform/file_stream.h"

namespace gridmint::split {

namespace {

int32_t MeasureRecord(const ByteView& text) {
    unsigned char pair[32];
    unsigned char latitude[15];
    unsigned char longitude[15];
    RecordEncoder encoder(text.bytes, static_cast<int32_t>(text.length), nullptr, 0, pair, latitude, longitude);
    return encoder.Measure();
}

} // namespace

MapSplitter::MapSplitter(const std::string& mapPath, int64_t maxMapBytes, WindowHook hook, int64_t readBlock)
    : stream_(mapPath, maxMapBytes, readBlock), maxMapBytes_(maxMapBytes), hook_(std::move(hook)) {}

const MapSurvey& MapSplitter::Survey() {
    if (!surveyed_) {
        ScanWholeBounds();
        WeighCells();
        surveyed_ = true;
    }
    return survey_;
}

void MapSplitter::ScanWholeBounds() {
    BoundsScanner scanner;
    stream_.Run([&](const StreamWindow& window) {
        hook_(1, stream_.bytesRead());
        scanner.Scan(window.text, window.base, window.from, window.to, window.endsTheMap);
        return scanner.EarliestNeeded(window.to);
    });
    survey_.bounds = scanner.bounds();
    const MapBounds& b = survey_.bounds;
    const GridEdges edges = GridEdgesFor(b.minLatitude, b.maxLatitude, b.minLongitude, b.maxLongitude);
    survey_.gridTop = edges.top;
    survey_.gridLeft = edges.left;
    survey_.gridBottom = edges.bottom;
    survey_.gridRight = edges.right;
    survey_.grid = StepGridLines(edges.top, edges.left, edges.bottom, edges.right);
    survey_.loads.columns = survey_.grid.columns();
}

int64_t MapSplitter::CellOf(const StreamWindow& window, const Piece& piece, PairReading* pair) const {
    const int64_t at = piece.start - window.base;
    const int64_t key = FindCoordinateKey(window.text, at);
    if (key < 0) {
        return -1;
    }
    const PairReading reading = ReadPairAt(window.text, key);
    const CellSpan cells = CellsHolding(survey_.grid, reading.latitude, reading.longitude);
    if (cells.empty()) {
        return -1;
    }
    if (pair != nullptr) {
        *pair = reading;
    }
    return survey_.loads.KeyOf(cells.rowFirst, cells.columnFirst);
}

void MapSplitter::WeighCells() {
    CellLoad waiting; // objects before the first placed one
    CellLoad* previous = nullptr;
    stream_.Run([&](const StreamWindow& window) {
        hook_(2, stream_.bytesRead());
        for (const Piece& piece : window.pieces) {
            const ByteView text = window.Of(piece);
            if (piece.header) {
                survey_.headerBytes += piece.length();
                continue;
            }
            ++survey_.objects;
            PairReading pair{};
            const int64_t cell = CellOf(window, piece, &pair);
            CellLoad* load = previous;
            if (cell >= 0) {
                ++survey_.placed;
                load = &survey_.loads.cells[cell];
                if (survey_.firstPlacedCell < 0) {
                    survey_.firstPlacedCell = cell;
                    load->mapBytes += waiting.mapBytes;
                    load->recordBytes += waiting.recordBytes;
                    load->objects += waiting.objects;
                    load->extent.Widen(waiting.extent);
                }
                previous = load;
                load->extent.Widen(pair.latitude, pair.longitude);
            } else {
                ++survey_.unplaced;
                if (load == nullptr) {
                    load = &waiting;
                }
            }
            load->mapBytes += piece.length();
            load->recordBytes += MeasureRecord(text);
            load->objects += 1;
        }
        return window.to;
    });
    if (survey_.firstPlacedCell < 0 && waiting.objects > 0) {
        // No object lies in a cell: they all go into one tile, placed where
        // the grid starts, and its conversion tells what becomes of them.
        survey_.firstPlacedCell = 0;
        survey_.loads.cells[0] = waiting;
    }
}

void MapSplitter::WriteTileMaps(const TilePlan& plan, const std::vector<std::string>& tileMapPaths) {
    struct TileFile {
        std::unique_ptr<TFileStream> file;
        std::vector<unsigned char> buffer;
    };
    // The buffers together stay within a few tens of MB however many tiles
    // a map gives; a tile's writes stay large enough to be cheap.
    constexpr size_t kAllBuffers = size_t{32} << 20;
    const size_t kBuffer =
        std::clamp(kAllBuffers / std::max<size_t>(plan.tiles.size(), 1), size_t{16} << 10, size_t{1} << 20);
    std::vector<TileFile> files(plan.tiles.size());
    const auto flush = [&](TileFile& tile) {
        tile.file->Write(tile.buffer.data(), static_cast<int64_t>(tile.buffer.size()));
        tile.buffer.clear();
    };
    const auto append = [&](int32_t tile, const ByteView& text) {
        TileFile& out = files[static_cast<size_t>(tile)];
        if (out.buffer.size() + static_cast<size_t>(text.length) > kBuffer) {
            flush(out);
        }
        if (static_cast<size_t>(text.length) > kBuffer) {
            out.file->Write(text.bytes, text.length);
        } else {
            out.buffer.insert(out.buffer.end(), text.bytes, text.bytes + text.length);
        }
    };
    for (size_t t = 0; t < files.size(); ++t) {
        files[t].file = std::make_unique<TFileStream>(tileMapPaths[t], fmCreateExclusive, 0666);
        files[t].buffer.reserve(kBuffer);
    }
    const auto tileOfCell = [&](int64_t cell) { return survey_.loads.cells.at(cell).tile; };
    const int32_t firstTile = survey_.firstPlacedCell >= 0 ? tileOfCell(survey_.firstPlacedCell) : -1;
    int32_t previous = firstTile;
    const bool nothingPlaced = survey_.placed == 0;
    stream_.Run([&](const StreamWindow& window) {
        hook_(3, stream_.bytesRead());
        for (const Piece& piece : window.pieces) {
            const ByteView text = window.Of(piece);
            if (piece.header) {
                for (size_t t = 0; t < files.size(); ++t) {
                    append(static_cast<int32_t>(t), text);
                }
                continue;
            }
            const int64_t cell = nothingPlaced ? -1 : CellOf(window, piece, nullptr);
            if (cell >= 0) {
                previous = tileOfCell(cell);
            }
            append(previous, text);
        }
        return window.to;
    });
    for (TileFile& tile : files) {
        flush(tile);
        tile.file->Close();
    }
}

} // namespace gridmint::split
