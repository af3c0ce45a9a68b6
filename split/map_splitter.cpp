// SPDX-License-Identifier: MIT
#include "split/map_splitter.h"

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

#include "engine/map_survey.h"
#include "platform/assertion.h"
#include "platform/file_stream.h"

namespace gridmint::split {

namespace {

struct PieceMeasures {
    uint32_t recordBytes = 0;
    uint32_t lines = 0;
};

// The first "END]" ending in [from, to) of `text`, or -1.
int64_t FindObjectEndBefore(const ByteView& text, int64_t from, int64_t to) {
    for (int64_t q = FindByte(text, from, to, ']'); q >= 0; q = FindByte(text, q + 1, to, ']')) {
        if (ObjectClosesAt(text, q)) {
            return q;
        }
    }
    return -1;
}

// Measures the window's pieces from `next` on, a few at a time, until none
// is left: two threads that call it share the work.
void MeasurePieces(const StreamWindow& window, std::vector<PieceMeasures>& measures, std::atomic<size_t>& next) {
    constexpr size_t kPiecesAtATime = 64;
    const size_t count = window.pieces.size();
    for (size_t begin = next.fetch_add(kPiecesAtATime); begin < count; begin = next.fetch_add(kPiecesAtATime)) {
        for (size_t i = begin; i < std::min(begin + kPiecesAtATime, count); ++i) {
            const Piece& piece = window.pieces[i];
            const ByteView bytes = window.Of(piece);
            PieceMeasures& measure = measures[i];
            if (!piece.header) {
                measure.recordBytes = static_cast<uint32_t>(MeasureRecord(bytes));
            }
            ForEachByte(bytes, 0, bytes.length, '\n', [&](int64_t) { ++measure.lines; });
        }
    }
}

} // namespace

bool CutTracker::JoinsNext(const ObjectNote& note, int64_t cell) {
    const int64_t piece = pieces_++;
    // An object no cell holds is never taken: it cuts nothing.
    const std::pair<int64_t, int64_t> own{cell < 0 ? INT64_MAX : cell, piece};
    bool destroyed = false;
    // Each "END]" ends the open cut the walk takes first, unless the walk
    // takes this piece's object before it: then the object's cut has
    // removed the "END]" (those behind its own end it leaves). The open cut
    // that ends here covers this piece's object, which is gone before the
    // walk reaches it.
    for (int e = 0; e < note.endsInside + note.endsBehind && !open_.empty(); ++e) {
        const bool covered = e < note.endsInside && cell >= 0 && !destroyed;
        if (covered && own < *open_.begin()) {
            continue;
        }
        open_.erase(open_.begin());
        destroyed = destroyed || e < note.endsInside;
    }
    if (cell >= 0 && !destroyed && note.ownEnd == 0) {
        open_.insert(own);
    }
    return !open_.empty() || note.reachesNext != 0;
}

MapSplitter::MapSplitter(const std::string& mapPath, int64_t maxMapBytes, WindowHook hook,
                         const std::string& notesFolder, int64_t readBlock)
    : mapPath_(mapPath),
      maxMapBytes_(maxMapBytes),
      stream_(mapPath, maxMapBytes, readBlock),
      hook_(std::move(hook)),
      notes_(notesFolder) {}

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
    std::vector<ObjectNote> notes; // of the window's objects
    std::vector<PieceMeasures> measures; // of the window's pieces
    stream_.Run([&](const StreamWindow& window) {
        hook_(1, stream_.bytesRead());
        // The bounds and the notes read the same window apart from each
        // other: each gets a core. The records' sizes and the line feeds,
        // measured piece by piece, go to whichever is done first.
        notes.clear();
        measures.assign(window.pieces.size(), PieceMeasures{});
        std::atomic<size_t> nextMeasured{0};
        RunBoth(
            [&] {
                scanner.Scan(window.text, window.base, window.from, window.to, window.endsTheMap);
                MeasurePieces(window, measures, nextMeasured);
            },
            [&] {
                NoteObjects(window, notes);
                MeasurePieces(window, measures, nextMeasured);
            });
        auto note = notes.begin();
        for (size_t i = 0; i < window.pieces.size(); ++i) {
            if (window.pieces[i].header) {
                survey_.headerLines += measures[i].lines;
                continue;
            }
            GRIDMINT_ASSERT(note != notes.end());
            note->recordBytes = measures[i].recordBytes;
            note->lines = measures[i].lines;
            notes_.Append(*note++);
        }
        // One note for each piece that is not the header's, in map order.
        GRIDMINT_ASSERT(note == notes.end());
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

void MapSplitter::NoteObjects(const StreamWindow& window, std::vector<ObjectNote>& notes) {
    const ByteView& text = window.text;
    for (const Piece& piece : window.pieces) {
        const ByteView bytes = window.Of(piece);
        if (piece.header) {
            survey_.headerBytes += piece.length();
            survey_.header.append(reinterpret_cast<const char*>(bytes.bytes), static_cast<size_t>(bytes.length));
            headerChecksum_.Add(bytes);
            continue;
        }
        ++survey_.objects;
        ObjectNote note;
        const int64_t first = piece.start - window.base;
        const int64_t last = piece.end - window.base;
        // The piece goes where its first object with a key goes: an object
        // whose key lies too far behind its "[PO" is never written, but a
        // "[PO" inside its label may be.
        const int64_t firstKey = FindCoordinateKey(text, first);
        int64_t key = firstKey;
        for (int64_t p = FindByte(text, first + 1, last, '['); p >= 0 && key < 0; p = FindByte(text, p + 1, last, '[')) {
            if (ObjectOpensAt(text, p)) {
                key = FindCoordinateKey(text, p);
            }
        }
        // What the walk's cuts meet in this piece: its object's own end, the
        // "END]" within and behind it, and any reach into the next piece
        // that does not hang on the order of the walk.
        int64_t ownEnd = -1;
        bool reaches = firstKey < 0 && first + kKeyWindow >= last;
        if (key >= 0) {
            const PairReading pair = ReadPairAt(text, key);
            note.latitude = pair.latitude;
            note.longitude = pair.longitude;
            note.hasPair = 1;
            reaches = reaches || pair.stop >= last;
            ownEnd = pair.stop >= last ? -1 : FindObjectEndBefore(text, pair.stop, last);
        }
        int64_t inside = 0;
        int64_t behind = 0;
        for (int64_t q = FindObjectEndBefore(text, first, last); q >= 0; q = FindObjectEndBefore(text, q + 1, last)) {
            ++(ownEnd < 0 || q <= ownEnd ? inside : behind);
        }
        ForEachByte(text, first + 1, last, '[', [&](int64_t p) {
            if (reaches || !ObjectOpensAt(text, p)) {
                return;
            }
            const int64_t opening = FindCoordinateKey(text, p);
            if (opening < 0) {
                reaches = p + kKeyWindow >= last;
                return;
            }
            const int64_t stop = ReadPairAt(text, opening).stop;
            reaches = stop >= last || FindObjectEndBefore(text, stop, last) < 0;
        });
        const auto capped = [](int64_t count) { return static_cast<uint8_t>(std::min<int64_t>(count, 255)); };
        note.ownEnd = ownEnd >= 0 ? 1 : 0;
        note.endsInside = capped(inside);
        note.endsBehind = capped(behind);
        note.reachesNext = reaches ? 1 : 0;
        note.mapBytes = static_cast<uint32_t>(piece.length());
        note.checksum = ChecksumOf(bytes);
        notes.push_back(note);
    }
}

int64_t MapSplitter::CellOf(const ObjectNote& note) const {
    if (note.hasPair == 0) {
        return -1;
    }
    const CellSpan cells = CellsHolding(survey_.grid, note.latitude, note.longitude);
    GRIDMINT_ASSERT(cells.empty() || (cells.rowFirst >= 0 && cells.rowEnd <= survey_.grid.rows() &&
                                      cells.columnFirst >= 0 && cells.columnEnd <= survey_.grid.columns()));
    return cells.empty() ? -1 : survey_.loads.KeyOf(cells.rowFirst, cells.columnFirst);
}

void MapSplitter::WeighCells() {
    // A run of joined pieces goes whole to the cell of the first of them a
    // cell holds; its tile's grid must cover the others' cells too.
    CellLoad run;
    std::map<LeftOutReason, int64_t> runReasons; // of its pieces no cell holds
    int64_t runCell = -1;
    bool runJoined = false; // its first piece joins the next: the writing looks its cell up
    int64_t runLength = 0;
    CutTracker cuts;
    notes_.Rewind();
    for (int64_t n = 0; n < notes_.count(); ++n) {
        const ObjectNote& note = notes_.Next();
        const int64_t cell = CellOf(note);
        const bool joinsNext = cuts.JoinsNext(note, cell);
        if (cell >= 0) {
            ++survey_.placed;
            if (runCell < 0) {
                runCell = cell;
            }
            run.extent.Widen(note.latitude, note.longitude);
        } else if (note.hasPair == 0) {
            ++runReasons[LeftOutReason::kNoCoordinateKey];
        } else {
            ++runReasons[LiesOutsideGrid(survey_.grid, note.latitude, note.longitude) ? LeftOutReason::kOutsideGrid
                                                                                      : LeftOutReason::kOnCellEdge];
        }
        run.mapBytes += note.mapBytes;
        run.recordBytes += note.recordBytes;
        run.objects += 1;
        runJoined = runJoined || (runLength == 0 && joinsNext);
        ++runLength;
        // No tile could hold the run: say so now, before the open cuts of a
        // map with no "END]" fill the memory.
        if (run.mapBytes + survey_.headerBytes > maxMapBytes_) {
            throw ECellTooLargeError("objects " + std::to_string(n + 2 - runLength) + " to " + std::to_string(n + 1) +
                                " of the map, which its cuts join (objects without an [END] reach into the "
                                "next ones), hold more than " + std::to_string(maxMapBytes_) +
                                " bytes, more than a tile's map may hold");
        }
        if (joinsNext && n + 1 < notes_.count()) {
            continue;
        }
        if (runCell < 0) {
            survey_.stray += run.objects;
            survey_.strayBytes += run.mapBytes;
            for (const auto& [reason, count] : runReasons) {
                survey_.strayByReason[reason] += count;
            }
        } else {
            CellLoad& load = survey_.loads.cells[runCell];
            load.mapBytes += run.mapBytes;
            load.recordBytes += run.recordBytes;
            load.objects += run.objects;
            load.extent.Widen(run.extent);
        }
        if (runJoined) {
            joinedCells_.push_back(runCell);
        }
        run = CellLoad{};
        runReasons.clear();
        runCell = -1;
        runJoined = false;
        runLength = 0;
    }
}

int32_t MapSplitter::Place(Placement& placement, const ObjectNote& note) const {
    const auto tileOfCell = [&](int64_t cell) { return cell < 0 ? -1 : survey_.loads.cells.at(cell).tile; };
    const int64_t cell = CellOf(note);
    const bool joinsNext = placement.cuts.JoinsNext(note, cell);
    if (!placement.inRun) {
        if (joinsNext) {
            if (placement.joined == joinedCells_.size()) {
                throw EMapChangedError("Cannot split file " + mapPath_ + ": it changed while it was being split");
            }
            placement.tile = tileOfCell(joinedCells_[placement.joined++]);
        } else {
            placement.tile = tileOfCell(cell);
        }
    }
    placement.inRun = joinsNext;
    return placement.tile;
}

std::vector<int64_t> MapSplitter::MapLinesOf(int32_t tile, const std::string& tileHeader,
                                             const std::vector<int64_t>& tileLines) {
    std::vector<int64_t> mapLines;
    int64_t tileLine = 1 + std::count(tileHeader.begin(), tileHeader.end(), '\n');
    int64_t mapLine = 1 + survey_.headerLines;
    // Where the tile's last piece so far begins, in both: the map's last
    // piece may end without a line end, and its last line is its own.
    int64_t lastTileLine = tileLine;
    int64_t lastMapLine = mapLine;
    auto wanted = tileLines.begin();
    Placement placement;
    notes_.Rewind();
    for (int64_t n = 0; n < notes_.count() && wanted != tileLines.end(); ++n) {
        const ObjectNote& note = notes_.Next();
        if (Place(placement, note) == tile) {
            lastTileLine = tileLine;
            lastMapLine = mapLine;
            for (; wanted != tileLines.end() && *wanted < tileLine + note.lines; ++wanted) {
                mapLines.push_back(mapLine + std::max<int64_t>(*wanted - tileLine, 0));
            }
            tileLine += note.lines;
        }
        mapLine += note.lines;
    }
    for (; wanted != tileLines.end(); ++wanted) {
        mapLines.push_back(lastMapLine + std::max<int64_t>(*wanted - lastTileLine, 0));
    }
    return mapLines;
}

void MapSplitter::WriteTileMaps(const TilePlan& plan, const std::vector<TileMapFile>& tileMaps,
                                const std::vector<std::string>& tileHeaders) {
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
        // The plan gave every cell a tile of its own list.
        GRIDMINT_ASSERT(tile >= 0 && static_cast<size_t>(tile) < files.size());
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
        // A stream of its own on the same file, which the caller keeps open.
        const int fd = ::fcntl(tileMaps[t].fd, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) {
            throw EFCreateError("Cannot create file " + tileMaps[t].name, std::strerror(errno), errno);
        }
        files[t].file = std::make_unique<TFileStream>(fd, tileMaps[t].name);
        files[t].buffer.reserve(kBuffer);
        if (!tileHeaders.empty()) {
            const std::string& header = tileHeaders[t];
            append(static_cast<int32_t>(t), ByteView{reinterpret_cast<const unsigned char*>(header.data()),
                                                     static_cast<int64_t>(header.size())});
        }
    }
    Placement placement;
    notes_.Rewind();
    int64_t objects = 0;
    RunningChecksum headerChecksum;
    const uint64_t headerChecksumFirst = headerChecksum_.value();
    const std::string changed = "Cannot split file " + mapPath_ + ": it changed while it was being split";
    std::vector<ObjectNote> notes; // of the window's objects, in map order
    std::vector<ByteView> texts;
    std::vector<int32_t> tiles; // where each of them goes, or -1
    stream_.Run([&](const StreamWindow& window) {
        hook_(2, stream_.bytesRead());
        notes.clear();
        texts.clear();
        for (const Piece& piece : window.pieces) {
            const ByteView text = window.Of(piece);
            if (piece.header) {
                headerChecksum.Add(text);
                for (size_t t = 0; t < files.size() && tileHeaders.empty(); ++t) {
                    append(static_cast<int32_t>(t), text);
                }
                continue;
            }
            // The header is whole once the first object begins.
            if (++objects > notes_.count() || (objects == 1 && headerChecksum.value() != headerChecksumFirst)) {
                throw EMapChangedError(changed);
            }
            notes.push_back(notes_.Next());
            texts.push_back(text);
        }
        // The map must read as it did the first time: a map changed in
        // between would put objects into the wrong tiles. The checksums get
        // a core of their own beside the placing, which must go in map
        // order; then each core writes half of the tiles' pieces.
        bool same = true;
        RunBoth(
            [&] {
                for (size_t i = 0; i < notes.size() && same; ++i) {
                    same = notes[i].mapBytes == texts[i].length && notes[i].checksum == ChecksumOf(texts[i]);
                }
            },
            [&] {
                tiles.resize(notes.size());
                for (size_t i = 0; i < notes.size(); ++i) {
                    tiles[i] = Place(placement, notes[i]);
                }
            });
        if (!same) {
            throw EMapChangedError(changed);
        }
        const auto appendHalf = [&](int32_t half) {
            for (size_t i = 0; i < notes.size(); ++i) {
                if (tiles[i] >= 0 && tiles[i] % 2 == half) {
                    append(tiles[i], texts[i]);
                }
            }
        };
        RunBoth([&] { appendHalf(0); }, [&] { appendHalf(1); });
        return window.to;
    });
    if (objects != notes_.count() || headerChecksum.value() != headerChecksumFirst) {
        throw EMapChangedError(changed);
    }
    for (TileFile& tile : files) {
        flush(tile);
        tile.file->Close();
    }
}

} // namespace gridmint::split
