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

void MapStream::Run(const std::function<int64_t(const StreamWindow&)>& visit) {
    std::vector<unsigned char> held; // the widened map from `base` on, `size` bytes
    int64_t base = 0;
    int64_t size = 0;
    int64_t scanned = 0;          // piece starts are known up to here
    std::vector<int64_t> starts;  // piece starts at or behind `from`
    int64_t from = 0;
    int64_t lineFeeds = 0;        // in all the text widened so far
    unsigned char before = 0;
    int64_t offset = 0;
    int64_t firstStart = -1;      // of the first object: what lies before is the header
    widenedLineEnds_ = 0;
    bytesRead_ = 0;

    // Lines are counted only for this message: counting them for every
    // piece would cost a pass over the text in every reading.
    const auto tooLong = [&](int64_t start) {
        const int64_t line = lineFeeds - CountLineFeeds(held.data(), size) +
                             CountLineFeeds(held.data(), start - base) + 1;
        const bool header = firstStart < 0 || start < firstStart;
        throw EPieceTooLongError("Cannot split file " + path_ + ": " +
                                 (header ? std::string("the header before the first object")
                                      : "the object at line " + std::to_string(line)) +
                                 " holds more than " + std::to_string(longestPiece_) +
                                 " bytes, more than a tile's map may hold");
    };

    for (;;) {
        // Read behind the held text and widened there: a map of CR LF line
        // ends, the usual one, is copied once only, by the read. A block
        // asks no more than the map has left (a little more, to see its end
        // or that it grew), so that a small map is not given the room of a
        // large one.
        const int64_t wanted = std::min(readBlock_, std::max(opened_.size - offset, kSmallestRead));
        if (held.size() < static_cast<size_t>(size + 2 * wanted)) {
            held.resize(static_cast<size_t>(std::max<int64_t>(size + 2 * wanted, int64_t(held.size()) * 3 / 2)));
        }
        unsigned char* const block = held.data() + size;
        ssize_t got;
        do {
            got = ::pread(fd_, block, static_cast<size_t>(wanted), offset);
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            throw EStreamError("Cannot read file " + path_ + ": " + std::strerror(errno));
        }
        const bool atEnd = got == 0;
        if (!atEnd) {
            const unsigned char last = block[got - 1];
            const int64_t bare = CountBareLineFeeds(block, got, before, &lineFeeds);
            if (bare > 0) {
                WidenInPlace(block, got, bare);
            }
            const int64_t written = got + bare;
            widenedLineEnds_ += bare;
            before = last;
            size += written;
            offset += got;
            bytesRead_ = offset;
        }
        const ByteView text{held.data(), size};
        const int64_t end = base + size;
        // A piece starts at a "[PO" that begins a line (after a line feed,
        // or after a carriage return in the old maps that end lines so);
        // the last two bytes wait for the next block unless the map ends.
        const int64_t limit = atEnd ? end : end - 2;
        ForEachByte(text, scanned - base, limit - base, '[', [&](int64_t p) {
            const int64_t at = p + base;
            if ((at == 0 || text[p - 1] == '\n' || text[p - 1] == '\r') && ObjectOpensAt(text, p)) {
                starts.push_back(at);
                if (firstStart < 0) {
                    firstStart = at;
                }
            }
        });
        scanned = std::max(scanned, limit);

        int64_t to = from;
        if (atEnd) {
            to = end;
        } else {
            for (auto s = starts.rbegin(); s != starts.rend() && *s > from; ++s) {
                if (*s + kLookAhead <= end) {
                    to = *s;
                    break;
                }
            }
        }
        if (to > from || atEnd) {
            StreamWindow window;
            window.text = text;
            window.base = base;
            window.from = from;
            window.to = to;
            window.endsTheMap = atEnd;
            size_t next = 0;
            int64_t start = from;
            while (start < to) {
                while (next < starts.size() && starts[next] <= start) {
                    ++next;
                }
                const int64_t pieceEnd = next < starts.size() ? std::min(starts[next], to) : to;
                Piece piece;
                piece.start = start;
                piece.end = pieceEnd;
                piece.header = firstStart < 0 || start < firstStart;
                if (piece.length() > longestPiece_) {
                    tooLong(start);
                }
                window.pieces.push_back(piece);
                start = pieceEnd;
            }
            const int64_t earliest = std::min(visit(window), to);
            from = to;
            starts.erase(starts.begin(),
                         std::lower_bound(starts.begin(), starts.end(), from));
            const int64_t keep = std::max(base, std::min(earliest, from));
            if (keep > base) {
                std::memmove(held.data(), held.data() + (keep - base), static_cast<size_t>(end - keep));
                size = end - keep;
                base = keep;
            }
        }
        if (atEnd) {
            break;
        }
        if (end - from > longestPiece_ + kLookAhead) {
            tooLong(from);
        }
    }
    fileBytes_ = offset;
    CheckUnchanged();
}

} // namespace gridmint::split
