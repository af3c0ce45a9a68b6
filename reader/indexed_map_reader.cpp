// SPDX-License-Identifier: MIT
#include "reader/indexed_map_reader.h"

#include "reader/words.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gridmint::reader {

namespace {

constexpr std::string_view kMapHeaderStart = "\r\nName=";
constexpr std::string_view kCellHeaderStart = "[INDEX=";
constexpr std::string_view kEndMarker = "[END]";
constexpr std::string_view kObjectStart = "[PO";

std::string Offset(int64_t value) {
    return std::to_string(value);
}

class MapReader {
public:
    MapReader(std::span<const unsigned char> file, IndexedMapVisitor* visitor)
        : file_(file), visitor_(visitor) {}

    ReadResult Read() {
        const auto size = static_cast<int64_t>(file_.size());
        const int64_t shortest = static_cast<int64_t>(kMapHeaderStart.size()) + 2 + kTrailingZeroBytes;
        if (size < shortest) {
            return Fail(0, "the file is " + Offset(size) + " bytes long; the shortest map (CR LF \"Name=\", " +
                               "CR LF and 12 zero bytes) has " + Offset(shortest));
        }
        contentEnd_ = size - kTrailingZeroBytes;
        result_.summary.contentLength = contentEnd_;
        int64_t position = 0;
        if (!ReadMapHeader(position)) {
            return result_;
        }
        if (!ReadCells(position)) {
            return result_;
        }
        for (int64_t i = contentEnd_; i < size; ++i) {
            if (file_[i] != 0) {
                return Fail(i, "the last 12 bytes of the file must be zero; this one is " + Hex(file_[i]));
            }
        }
        result_.valid = true;
        return result_;
    }

private:
    ReadResult& Fail(int64_t offset, std::string message) {
        result_.valid = false;
        result_.fault.offset = offset;
        result_.fault.message = std::move(message);
        return result_;
    }

    static std::string Hex(unsigned char byte) {
        char text[8];
        std::snprintf(text, sizeof text, "0x%02X", byte);
        return text;
    }

    bool Matches(int64_t at, std::string_view text, int64_t limit) const {
        if (at + static_cast<int64_t>(text.size()) > limit) {
            return false;
        }
        return std::memcmp(file_.data() + at, text.data(), text.size()) == 0;
    }

    // The first offset from `at` on where `text` and the file differ (within `limit`).
    int64_t FirstDifference(int64_t at, std::string_view text, int64_t limit) const {
        for (size_t i = 0; i < text.size(); ++i) {
            if (at + static_cast<int64_t>(i) >= limit || file_[at + i] != static_cast<unsigned char>(text[i])) {
                return at + static_cast<int64_t>(i);
            }
        }
        return at;
    }

    bool ReadMapHeader(int64_t& position) {
        if (!Matches(0, kMapHeaderStart, contentEnd_)) {
            Fail(FirstDifference(0, kMapHeaderStart, contentEnd_), "the file must begin with CR LF \"Name=\"");
            return false;
        }
        const int64_t nameStart = static_cast<int64_t>(kMapHeaderStart.size());
        int64_t cr = nameStart;
        while (cr < contentEnd_ && file_[cr] != '\r') {
            if (file_[cr] == 0) {
                Fail(cr, "the map name holds a zero byte");
                return false;
            }
            ++cr;
        }
        if (cr == contentEnd_) {
            Fail(nameStart, "the map name has no CR LF behind it");
            return false;
        }
        if (cr - nameStart > kMaxNameLength) {
            Fail(nameStart + kMaxNameLength, "the map name is " + Offset(cr - nameStart) +
                                                 " bytes long; a name has at most 63");
            return false;
        }
        if (cr + 1 >= contentEnd_ || file_[cr + 1] != '\n') {
            Fail(cr + 1, "the CR behind the map name must be followed by LF");
            return false;
        }
        const std::string_view name(reinterpret_cast<const char*>(file_.data() + nameStart),
                                    static_cast<size_t>(cr - nameStart));
        result_.summary.name = std::string(name);
        if (visitor_ != nullptr) {
            visitor_->OnName(name);
        }
        position = cr + 2;
        return true;
    }

    // Reads the header at `at`; sets `next` to the offset it names.
    bool ReadCellHeader(int64_t at, int64_t& next) {
        if (at + kCellHeaderSize > contentEnd_) {
            Fail(at, "a cell header should begin here, but the content ends at " + Offset(contentEnd_));
            return false;
        }
        if (!Matches(at, kCellHeaderStart, contentEnd_)) {
            Fail(FirstDifference(at, kCellHeaderStart, contentEnd_),
                 "a cell header should begin here with \"[INDEX=\"");
            return false;
        }
        next = 0;
        for (int64_t i = 7; i < 15; ++i) {
            const unsigned char digit = file_[at + i];
            if (digit < '0' || digit > '9') {
                Fail(at + i, "the cell header holds " + Hex(digit) + " where a decimal digit belongs");
                return false;
            }
            next = next * 10 + (digit - '0');
        }
        if (file_[at + 15] != ']') {
            Fail(at + 15, "the cell header must end with \"]\"");
            return false;
        }
        if (next != 0 && next < at + kCellHeaderSize) {
            Fail(at + 7, "the cell header names offset " + Offset(next) +
                             ", which is not behind it; the next cell header must follow it");
            return false;
        }
        if (next != 0 && next + kCellHeaderSize > contentEnd_) {
            Fail(at + 7, "the cell header names offset " + Offset(next) + ", but the content ends at " +
                             Offset(contentEnd_));
            return false;
        }
        return true;
    }

    bool ReadCells(int64_t position) {
        // A grid walk that visits no cell writes no cell header at all.
        if (position == contentEnd_) {
            return true;
        }
        for (int64_t rank = 0;; ++rank) {
            int64_t next = 0;
            if (!ReadCellHeader(position, next)) {
                return false;
            }
            result_.summary.cells = rank + 1;
            if (visitor_ != nullptr) {
                visitor_->OnCell(rank, position, next);
            }
            const int64_t cellEnd = next == 0 ? contentEnd_ : next;
            int64_t record = position + kCellHeaderSize;
            while (record < cellEnd) {
                if (!ReadRecord(record, cellEnd)) {
                    return false;
                }
            }
            if (next == 0) {
                return true;
            }
            position = next;
        }
    }

    // Reads the record at `at`, which must end by `cellEnd`; moves `at` behind it.
    bool ReadRecord(int64_t& at, int64_t cellEnd) {
        const int64_t start = at;
        if (!Matches(start, kObjectStart, cellEnd)) {
            Fail(start, "a record should begin here with \"[PO\" (its cell's records end at " +
                            Offset(cellEnd) + ")");
            return false;
        }
        int64_t open = start + static_cast<int64_t>(kObjectStart.size());
        while (open < cellEnd &&
               !(file_[open] == '(' && (file_[open - 1] == '=' || file_[open - 1] == ','))) {
            ++open;
        }
        if (open == cellEnd) {
            Fail(start, "the record has no \"(\" after \"=\" or \",\" before its cell's records end at " +
                            Offset(cellEnd));
            return false;
        }
        const int64_t firstPair = open + 1;
        int64_t step = firstPair;
        pairs_.clear();
        while (!Matches(step, kEndMarker, cellEnd)) {
            if (step + kPairSize > cellEnd) {
                Fail(start, "the record's \"[END]\" is not at a multiple of 8 bytes after its first pair at " +
                                Offset(firstPair) + " before its cell's records end at " + Offset(cellEnd));
                return false;
            }
            pairs_.push_back(Pair{DecodeFloat(file_.data() + step), DecodeFloat(file_.data() + step + 4)});
            step += kPairSize;
        }
        if (pairs_.empty()) {
            Fail(firstPair, "the record holds no pair: \"[END]\" follows its leading text directly");
            return false;
        }
        ++result_.summary.records;
        result_.summary.pairs += static_cast<int64_t>(pairs_.size());
        if (visitor_ != nullptr) {
            const std::string_view leadingText(reinterpret_cast<const char*>(file_.data() + start),
                                               static_cast<size_t>(firstPair - start));
            visitor_->OnRecord(start, leadingText, pairs_);
        }
        at = step + static_cast<int64_t>(kEndMarker.size());
        return true;
    }

    std::span<const unsigned char> file_;
    IndexedMapVisitor* visitor_;
    int64_t contentEnd_ = 0;
    std::vector<Pair> pairs_;
    ReadResult result_;
};

} // namespace

float DecodeFloat(const unsigned char* bytes) {
    const uint32_t bits = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                          uint32_t{bytes[3]} << 24;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

ReadResult ReadIndexedMap(std::span<const unsigned char> file, IndexedMapVisitor* visitor) {
    return MapReader(file, visitor).Read();
}

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes, std::string& error) {
    bytes.clear();
    // O_NONBLOCK keeps a FIFO from hanging the open; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = "Cannot open file " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "Cannot open file " + path + ": " +
                (S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file");
        ::close(fd);
        return false;
    }
    // Refused before a byte is read: a file of any size costs no memory.
    if (info.st_size > kMaxFileSize) {
        error = "Cannot read file " + path + ": it is " + std::to_string(info.st_size) +
                " bytes long, more than the " + std::to_string(kMaxFileSize) +
                " bytes of the largest indexed map";
        ::close(fd);
        return false;
    }
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = "Cannot read file " + path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) {
            break; // the file shrank while it was read; check what is there
        }
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    ::close(fd);
    return true;
}

ReadResult VerifyIndexedMapFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, error)) {
        ReadResult result;
        result.fault.offset = -1;
        result.fault.message = error;
        return result;
    }
    return ReadIndexedMap(bytes);
}

std::string DescribeSummary(const MapSummary& summary) {
    return "map \"" + EscapeText(summary.name) + "\", " + Plural(summary.cells, "cell", "cells") + ", " +
           Plural(summary.records, "record", "records") + ", " + Plural(summary.pairs, "pair", "pairs");
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
size_t Utf8SequenceLength(std::string_view text) {
    const auto at = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80; // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no UTF-16 surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (text.size() < length || at(1) < low || at(1) > high) {
        return 0;
    }
    for (size_t i = 2; i < length; ++i) {
        if (at(i) < 0x80 || at(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

void AppendHex(std::string& out, unsigned char byte) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    out += hex;
}

} // namespace

std::string EscapeText(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        switch (byte) {
        case '\r': escaped += "\\r"; ++i; continue;
        case '\n': escaped += "\\n"; ++i; continue;
        case '\t': escaped += "\\t"; ++i; continue;
        case '\\': escaped += "\\\\"; ++i; continue;
        default: break;
        }
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7F) {
                AppendHex(escaped, byte);
            } else {
                escaped += static_cast<char>(byte);
            }
            ++i;
            continue;
        }
        const size_t length = Utf8SequenceLength(text.substr(i));
        // U+0080 to U+009F (C2 80 to C2 9F) are the C1 controls, which a
        // terminal obeys like the C0 ones.
        const bool c1Control = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (length == 0 || c1Control) {
            AppendHex(escaped, byte);
            ++i;
            continue;
        }
        escaped.append(text.substr(i, length));
        i += length;
    }
    return escaped;
}

} // namespace gridmint::reader
