// SPDX-License-Identifier: MIT
#include "split/map_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/map_survey.h"

namespace gridmint::split {

namespace {

int64_t CountLineFeeds(const unsigned char* text, int64_t length) {
    int64_t count = 0;
    const unsigned char* at = text;
    const unsigned char* end = text + length;
    while ((at = static_cast<const unsigned char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)))) != nullptr) {
        ++count;
        ++at;
    }
    return count;
}

} // namespace

MapStream::MapStream(const std::string& path, int64_t longestPiece, int64_t readBlock)
    : path_(path), longestPiece_(longestPiece), readBlock_(readBlock) {
    // O_NONBLOCK keeps a FIFO from hanging the open; it is refused below.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd_ < 0) {
        throw EFOpenError("Cannot open file " + path + ": " + std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool folder = S_ISDIR(info.st_mode);
        ::close(fd_);
        fd_ = -1;
        throw EFOpenError("Cannot open file " + path + ": " +
                          (folder ? "it is a folder" : "it is not a regular file"));
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    }
    opened_ = StampOf(info);
}

MapStream::Stamp MapStream::StampOf(const struct stat& info) {
    return Stamp{static_cast<int64_t>(info.st_size), info.st_mtim.tv_sec, info.st_mtim.tv_nsec,
                 info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
}

void MapStream::CheckUnchanged() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !(StampOf(info) == opened_) || fileBytes_ != opened_.size) {
        throw EMapChangedError("Cannot split file " + path_ + ": it changed while it was being split");
    }
}

MapStream::~MapStream() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

struct MapStream::Reading {
    std::vector<unsigned char> held; // the widened map from `base` on, `size` bytes
    int64_t base = 0;
    int64_t size = 0;
    int64_t scanned = 0;         // piece starts are known up to here
    std::vector<int64_t> starts; // piece starts at or behind `from`
    int64_t from = 0;
    int64_t lineFeeds = 0;    // in all the text widened so far
    unsigned char before = 0; // the last byte read, for the next block's line ends
    int64_t offset = 0;       // in the file
    int64_t firstStart = -1;  // of the first object: what lies before is the header

    ByteView Text() const { return ByteView{held.data(), size}; }
    int64_t End() const { return base + size; }
};

void MapStream::Run(const std::function<int64_t(const StreamWindow&)>& visit) {
    Reading reading;
    widenedLineEnds_ = 0;
    bytesRead_ = 0;
    for (;;) {
        const bool atEnd = !ReadBlock(reading);
        FindPieceStarts(reading, atEnd);
        const int64_t to = WindowEnd(reading, atEnd);
        if (to > reading.from || atEnd) {
            const int64_t earliest = visit(CutWindow(reading, to, atEnd));
            Forget(reading, earliest, to);
        }
        if (atEnd) {
            break;
        }
        if (reading.End() - reading.from > longestPiece_ + kLookAhead) {
            RefuseLongPiece(reading, reading.from);
        }
    }
    fileBytes_ = reading.offset;
    CheckUnchanged();
}

bool MapStream::ReadBlock(Reading& reading) {
    // Read behind the held text and widened there: a map of CR LF line ends,
    // the usual one, is copied once only, by the read. A block asks no more
    // than the map has left (a little more, to see its end or that it
    // grew), so that a small map is not given the room of a large one.
    const int64_t wanted = std::min(readBlock_, std::max(opened_.size - reading.offset, kSmallestRead));
    std::vector<unsigned char>& held = reading.held;
    if (held.size() < static_cast<size_t>(reading.size + 2 * wanted)) {
        held.resize(static_cast<size_t>(std::max<int64_t>(reading.size + 2 * wanted, int64_t(held.size()) * 3 / 2)));
    }
    unsigned char* const block = held.data() + reading.size;
    ssize_t got;
    do {
        got = ::pread(fd_, block, static_cast<size_t>(wanted), reading.offset);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        throw EStreamError("Cannot read file " + path_ + ": " + std::strerror(errno));
    }
    if (got == 0) {
        return false;
    }
    const unsigned char last = block[got - 1];
    const int64_t bare = CountBareLineFeeds(block, got, reading.before, &reading.lineFeeds);
    if (bare > 0) {
        WidenInPlace(block, got, bare);
    }
    widenedLineEnds_ += bare;
    reading.before = last;
    reading.size += got + bare;
    reading.offset += got;
    bytesRead_ = reading.offset;
    return true;
}

void MapStream::FindPieceStarts(Reading& reading, bool atEnd) {
    // A piece starts at a "[PO" that begins a line (after a line feed, or
    // after a carriage return in the old maps that end lines so); the last
    // two bytes wait for the next block unless the map ends.
    const ByteView text = reading.Text();
    const int64_t base = reading.base;
    const int64_t limit = atEnd ? reading.End() : reading.End() - 2;
    ForEachByte(text, reading.scanned - base, limit - base, '[', [&](int64_t p) {
        const int64_t at = p + base;
        if ((at == 0 || text[p - 1] == '\n' || text[p - 1] == '\r') && ObjectOpensAt(text, p)) {
            reading.starts.push_back(at);
            if (reading.firstStart < 0) {
                reading.firstStart = at;
            }
        }
    });
    reading.scanned = std::max(reading.scanned, limit);
}

int64_t MapStream::WindowEnd(const Reading& reading, bool atEnd) {
    if (atEnd) {
        return reading.End();
    }
    for (auto s = reading.starts.rbegin(); s != reading.starts.rend() && *s > reading.from; ++s) {
        if (*s + kLookAhead <= reading.End()) {
            return *s;
        }
    }
    return reading.from;
}

StreamWindow MapStream::CutWindow(const Reading& reading, int64_t to, bool atEnd) const {
    StreamWindow window;
    window.text = reading.Text();
    window.base = reading.base;
    window.from = reading.from;
    window.to = to;
    window.endsTheMap = atEnd;
    size_t next = 0;
    for (int64_t start = reading.from; start < to;) {
        while (next < reading.starts.size() && reading.starts[next] <= start) {
            ++next;
        }
        Piece piece;
        piece.start = start;
        piece.end = next < reading.starts.size() ? std::min(reading.starts[next], to) : to;
        piece.header = reading.firstStart < 0 || start < reading.firstStart;
        if (piece.length() > longestPiece_) {
            RefuseLongPiece(reading, start);
        }
        // The pieces cover the window without a gap, each held whole.
        GRIDMINT_ASSERT(piece.start >= reading.base && piece.end > piece.start && piece.end <= reading.End());
        window.pieces.push_back(piece);
        start = piece.end;
    }
    return window;
}

void MapStream::Forget(Reading& reading, int64_t earliest, int64_t to) {
    reading.from = to;
    reading.starts.erase(reading.starts.begin(),
                         std::lower_bound(reading.starts.begin(), reading.starts.end(), reading.from));
    const int64_t keep = std::max(reading.base, std::min({earliest, to, reading.from}));
    if (keep > reading.base) {
        const int64_t end = reading.End();
        std::memmove(reading.held.data(), reading.held.data() + (keep - reading.base), static_cast<size_t>(end - keep));
        reading.size = end - keep;
        reading.base = keep;
    }
}

void MapStream::RefuseLongPiece(const Reading& reading, int64_t start) const {
    // Lines are counted only for this message: counting them for every
    // piece would cost a pass over the text in every reading.
    const int64_t line = reading.lineFeeds - CountLineFeeds(reading.held.data(), reading.size) +
                         CountLineFeeds(reading.held.data(), start - reading.base) + 1;
    const bool header = reading.firstStart < 0 || start < reading.firstStart;
    throw EPieceTooLongError(
        "Cannot split file " + path_ + ": " +
        (header ? std::string("the header before the first object") : "the object at line " + std::to_string(line)) +
        " holds more than " + std::to_string(longestPiece_) + " bytes, more than a tile's map may hold");
}

} // namespace gridmint::split
