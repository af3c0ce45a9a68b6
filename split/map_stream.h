// SPDX-License-Identifier: MIT
// Reads a map file of any size as the engine reads a map (bare line feeds as
// CR LF), one window at a time, and cuts it into pieces: the header, which is
// everything before the first line that begins with "[PO", and one piece for
// every line that begins with "[PO", up to the next such line. A line begins
// after a line feed or a lone carriage return (old maps end lines so). Memory stays
// bounded by the longest piece allowed plus a few read blocks, whatever the
// size of the file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct stat;

#include "engine/byte_view.h"
#include "platform/assertion.h"
#include "platform/exceptions.h"

namespace gridmint::split {

// A piece longer than the stream allows; nothing can hold it whole.
class EPieceTooLongError : public Exception {
    using Exception::Exception;
};

// The map changed between or during the readings.
class EMapChangedError : public Exception {
    using Exception::Exception;
};

struct Piece {
    int64_t start = 0; // in the widened text of the whole map
    int64_t end = 0;
    bool header = false;
    int64_t length() const { return end - start; }
};

struct StreamWindow {
    // The widened map from `base` on; reads beyond it give zero, as they do
    // behind a loaded map, but only when `endsTheMap`: otherwise the window
    // holds at least kLookAhead bytes behind the last piece.
    ByteView text;
    int64_t base = 0;
    // The pieces now complete, in map order, covering [from, to).
    std::vector<Piece> pieces;
    int64_t from = 0;
    int64_t to = 0;
    bool endsTheMap = false;

    // The bytes of a piece (or of any stretch the window holds).
    ByteView Of(const Piece& piece) const {
        GRIDMINT_ASSERT(piece.start >= base && piece.start <= piece.end && piece.end - base <= text.length);
        return ByteView{text.bytes + (piece.start - base), piece.length()};
    }
};

class MapStream {
public:
    // How far behind a piece's start a window always reaches while the map
    // goes on: the key window, the pair copy and the bounds scan's tests all
    // look less far.
    static constexpr int64_t kLookAhead = 1024;

    static constexpr int64_t kReadBlock = int64_t{4} << 20;
    // The least a read asks for, past the map's end as it was opened too.
    static constexpr int64_t kSmallestRead = int64_t{64} << 10;

    // Raises EFOpenError when the file cannot be opened or is not a regular
    // file (a FIFO would block the open, and could not be read twice). Tests read in tiny
    // blocks to reach every way a piece can straddle two reads.
    MapStream(const std::string& path, int64_t longestPiece, int64_t readBlock = kReadBlock);
    ~MapStream();
    MapStream(const MapStream&) = delete;
    MapStream& operator=(const MapStream&) = delete;

    // Goes through the whole map, calling `visit` for each window that
    // completes pieces; `visit` returns the earliest position (at most the
    // window's `to`) that the next window must still hold. Raises
    // EStreamError on a read error, EPieceTooLongError for a piece longer than
    // `longestPiece`, and EMapChangedError when the file's size or time stamps are
    // no longer those it had when opened. Can run more than once.
    void Run(const std::function<int64_t(const StreamWindow&)>& visit);

    // Of the last Run: the raw size of the file, the bare line feeds read as
    // CR LF, and the size of the widened map.
    int64_t fileBytes() const { return fileBytes_; }
    int64_t widenedLineEnds() const { return widenedLineEnds_; }
    int64_t mapBytes() const { return fileBytes_ + widenedLineEnds_; }
    // Bytes read so far in the current Run (for a progress line).
    int64_t bytesRead() const { return bytesRead_; }

private:
    // What one Run holds between its reads (map_stream.cpp).
    struct Reading;

    // Reads the next block behind the held text and widens its line ends
    // there; false at the end of the file.
    bool ReadBlock(Reading& reading);
    // Notes the piece starts of the text read since the last call.
    static void FindPieceStarts(Reading& reading, bool atEnd);
    // Where the next window ends: the last piece start that the text read
    // holds kLookAhead bytes behind, or the map's end.
    static int64_t WindowEnd(const Reading& reading, bool atEnd);
    // The window of the pieces in [reading.from, to).
    StreamWindow CutWindow(const Reading& reading, int64_t to, bool atEnd) const;
    // Lets go of the held text before `earliest`, once the window up to
    // `to` is visited.
    static void Forget(Reading& reading, int64_t earliest, int64_t to);
    [[noreturn]] void RefuseLongPiece(const Reading& reading, int64_t start) const;

    struct Stamp {
        int64_t size;
        int64_t modified, modifiedNanoseconds, changed, changedNanoseconds;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const struct stat& info);
    void CheckUnchanged() const;

    std::string path_;
    Stamp opened_{};
    int fd_ = -1;
    int64_t longestPiece_;
    int64_t readBlock_;
    int64_t fileBytes_ = 0;
    int64_t widenedLineEnds_ = 0;
    int64_t bytesRead_ = 0;
};

} // namespace gridmint::split
