// SPDX-License-Identifier: MIT
#include "split/map_splitter.h"

#include <algorithm>
#include <memory>

#include "engine/coordinate_parser.h"
#include "engine/name_and_bounds.h"
#include "engine/object_patterns.h"
#include "engine/parallel_work.h"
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

MapSplitter::MapSplitter(const std::string& mapPath, int64_t maxMapBytes, WindowHook hook,
                         const std::string& notesFolder, int64_t readBlock)
    : mapPath_(mapPath), stream_(mapPath, maxMapBytes, readBlock), hook_(std::move(hook)), notes_(notesFolder) {}

MapSurvey& MapSplitter::Survey() {
    if (!surveyed_) {
        ReadAndNote();
        WeighCells();
        surveyed_ = true;
    }
    return survey_;
}

void MapSplitter::ReadAndNote() {
    BoundsScanner scanner;
    stream_.Run([&](const StreamWindow& window) {
        hook_(1, stream_.bytesRead());
        // The bounds and the notes read the same window apart from each
        // other: each gets a core.
        RunBoth([&] { scanner.Scan(window.text, window.base, window.from, window.to, window.endsTheMap); },
                [&] { NoteObjects(window); });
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

void MapSplitter::NoteObjects(const StreamWindow& window) {
    for (const Piece& piece : window.pieces) {
        if (piece.header) {
            survey_.headerBytes += piece.length();
            continue;
        }
        ++survey_.objects;
        ObjectNote note;
        const int64_t key = FindCoordinateKey(window.text, piece.start - window.base);
        if (key >= 0) {
            const PairReading pair = ReadPairAt(window.text, key);
            note.latitude = pair.latitude;
            note.longitude = pair.longitude;
            note.hasPair = 1;
        }
        note.mapBytes = static_cast<uint32_t>(piece.length());
        note.recordBytes = static_cast<uint32_t>(MeasureRecord(window.Of(piece)));
        notes_.Append(note);
    }
}

int64_t MapSplitter::CellOf(const ObjectNote& note) const {
    if (note.hasPair == 0) {
        return -1;
    }
    const CellSpan cells = CellsHolding(survey_.grid, note.latitude, note.longitude);
    return cells.empty() ? -1 : survey_.loads.KeyOf(cells.rowFirst, cells.columnFirst);
}

void MapSplitter::WeighCells() {
    CellLoad waiting; // objects before the first placed one
    CellLoad* previous = nullptr;
    notes_.Rewind();
    for (int64_t n = 0; n < notes_.count(); ++n) {
        const ObjectNote& note = notes_.Next();
        const int64_t cell = CellOf(note);
        CellLoad* load = previous;
        if (cell >= 0) {
            ++survey_.placed;
            load = &survey_.loads.cells[cell];
            if (survey_.firstPlacedCell < 0) {
                survey_.firstPlacedCell = cell;
                load->mapBytes += waiting.mapBytes;
                load->recordBytes += waiting.recordBytes;
                load->objects += waiting.objects;
            }
            previous = load;
            load->extent.Widen(note.latitude, note.longitude);
        } else {
            ++survey_.unplaced;
            if (load == nullptr) {
                load = &waiting;
            }
        }
        load->mapBytes += note.mapBytes;
        load->recordBytes += note.recordBytes;
        load->objects += 1;
    }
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
    int32_t previous = survey_.firstPlacedCell >= 0 ? tileOfCell(survey_.firstPlacedCell) : -1;
    const bool nothingPlaced = survey_.placed == 0;
    notes_.Rewind();
    int64_t objects = 0;
    const std::string changed = "Cannot split file " + mapPath_ + ": it changed while it was being split";
    stream_.Run([&](const StreamWindow& window) {
        hook_(2, stream_.bytesRead());
        for (const Piece& piece : window.pieces) {
            const ByteView text = window.Of(piece);
            if (piece.header) {
                for (size_t t = 0; t < files.size(); ++t) {
                    append(static_cast<int32_t>(t), text);
                }
                continue;
            }
            // The map must read as it did the first time: a map changed in
            // between would put objects into the wrong tiles.
            if (++objects > notes_.count()) {
                throw EStreamError(changed);
            }
            const ObjectNote& note = notes_.Next();
            if (note.mapBytes != piece.length()) {
                throw EStreamError(changed);
            }
            const int64_t cell = nothingPlaced ? -1 : CellOf(note);
            if (cell >= 0) {
                previous = tileOfCell(cell);
            }
            append(previous, text);
        }
        return window.to;
    });
    if (objects != notes_.count()) {
        throw EStreamError(changed);
    }
    for (TileFile& tile : files) {
        flush(tile);
        tile.file->Close();
    }
}

} // namespace gridmint::split
