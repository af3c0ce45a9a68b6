// SPDX-License-Identifier: MIT
#include "reader/indexed_map_reader.h"

#include "platform/assertion.h"
#include "platform/exceptions.h"
#include "platform/whole_file.h"
#include "text/escape_text.h"
#include "text/words.h"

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
    // The span is not owned, so the bytes must outlive the reader. The result builds up in a
    // member, so one reader serves one Read.
    MapReader(std::span<const unsigned char> file, IndexedMapVisitor* visitor)
        : file_(file), visitor_(visitor) {}

    // Walks the map name, the chain of cells with their records, and then the zero bytes at the
    // end, stopping at the first fault. The visitor is called along the way, so it may have seen
    // part of a map that is refused later; only the returned result tells. The counts in the
    // summary then cover what was read up to the fault.
    ReadResult Read() {
        const auto size = static_cast<int64_t>(file_.size());
        // Seven bytes of header start, two of CR LF and 12 zero bytes make 21.
        const int64_t shortest = static_cast<int64_t>(kMapHeaderStart.size()) + 2 + kTrailingZeroBytes;
        if (size < shortest) {
            return Fail(0, "the file is " + Offset(size) + " bytes long; the shortest map (CR LF \"Name=\", " +
                               "CR LF and 12 zero bytes) has " + Offset(shortest));
        }
        // Names, cells and records must all end by here, so the trailing zeros can never be read
        // as part of them.
        contentEnd_ = size - kTrailingZeroBytes;
        result_.summary.contentLength = contentEnd_;
        int64_t position = 0;
        if (!ReadMapHeader(position)) {
            return result_;
        }
        if (!ReadCells(position)) {
            return result_;
        }
        // Checked last, so a fault in the content is reported ahead of one in the trailing bytes.
        for (int64_t i = contentEnd_; i < size; ++i) {
            if (file_[i] != 0) {
                return Fail(i, "the last 12 bytes of the file must be zero; this one is " + Hex(file_[i]));
            }
        }
        result_.valid = true;
        return result_;
    }

private:
    // Returns the stored result so that Read can return it directly; the other methods ignore it
    // and return false.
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

    // Every limit the reader passes lies within the file: what fits before it
    // can be read.
    bool Matches(int64_t at, std::string_view text, int64_t limit) const {
        // Guards the memcmp below: once the text is known to fit before the limit, it also fits in
        // the file.
        GRIDMINT_ASSERT(at >= 0 && limit <= static_cast<int64_t>(file_.size()));
        if (at + static_cast<int64_t>(text.size()) > limit) {
            return false;
        }
        return std::memcmp(file_.data() + at, text.data(), text.size()) == 0;
    }

    // The first offset from `at` on where `text` and the file differ (within `limit`).
    int64_t FirstDifference(int64_t at, std::string_view text, int64_t limit) const {
        // Called after Matches has failed, to point the message at the exact byte. Text cut off by
        // the limit counts as differing there: if "[INDEX=" starts 3 bytes before the limit and
        // those agree, the result is the limit itself.
        for (size_t i = 0; i < text.size(); ++i) {
            if (at + static_cast<int64_t>(i) >= limit || file_[at + i] != static_cast<unsigned char>(text[i])) {
                return at + static_cast<int64_t>(i);
            }
        }
        return at;
    }

    bool ReadMapHeader(int64_t& position) {
        // On success `position` is set to the first byte behind the name's CR LF, where the first
        // cell header is expected.
        if (!Matches(0, kMapHeaderStart, contentEnd_)) {
            Fail(FirstDifference(0, kMapHeaderStart, contentEnd_), "the file must begin with CR LF \"Name=\"");
            return false;
        }
        const int64_t nameStart = static_cast<int64_t>(kMapHeaderStart.size());
        int64_t cr = nameStart;
        // The first CR ends the name, so a name cannot hold one. A lone LF or another control byte
        // is accepted as part of it.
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
        // The offset reported is that of the first byte too many, not the start of the name.
        if (cr - nameStart > kMaxNameLength) {
            Fail(nameStart + kMaxNameLength, "the map name is " + Offset(cr - nameStart) +
                                                 " bytes long; a name has at most 63");
            return false;
        }
        if (cr + 1 >= contentEnd_ || file_[cr + 1] != '\n') {
            Fail(cr + 1, "the CR behind the map name must be followed by LF");
            return false;
        }
        // A view into the file's bytes: the summary keeps a copy, while the view given to the
        // visitor lasts only as long as those bytes.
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
        // Checked first, so the fixed positions up to at + 15 can be read without further tests.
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
        // Eight decimal digits follow the seven characters of "[INDEX=", so "00001234" gives 1234.
        // The largest value, 99999999, is far within int64_t.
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
        // Zero marks the last cell. Any other offset must lie at or behind the end of this header,
        // which keeps the chain from looping. An offset exactly at the end is allowed and makes a
        // cell without records.
        if (next != 0 && next < at + kCellHeaderSize) {
            Fail(at + 7, "the cell header names offset " + Offset(next) +
                             ", which is not behind it; the next cell header must follow it");
            return false;
        }
        // Room for the whole next header is required here, so a bad link is reported at the header
        // that holds it and not at the place it names.
        if (next != 0 && next + kCellHeaderSize > contentEnd_) {
            Fail(at + 7, "the cell header names offset " + Offset(next) + ", but the content ends at " +
                             Offset(contentEnd_));
            return false;
        }
        return true;
    }

    // Follows the chain of headers. Each cell's records fill the space between its header and the
    // next one without gaps, since ReadRecord fails on anything that does not begin a record.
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
            // The chain only goes forward, within the content: the walk ends.
            GRIDMINT_ASSERT(next == 0 || (next >= position + kCellHeaderSize && next + kCellHeaderSize <= contentEnd_));
            // Counted as soon as the header is read, so a cell with a faulty record is included.
            result_.summary.cells = rank + 1;
            if (visitor_ != nullptr) {
                visitor_->OnCell(rank, position, next);
            }
            // The last cell has no next header, so its records run to the end of the content.
            const int64_t cellEnd = next == 0 ? contentEnd_ : next;
            int64_t record = position + kCellHeaderSize;
            // ReadRecord moves `record` forward and never past cellEnd, so the loop ends exactly
            // there or fails.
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
        // Kept because most faults are reported at the record's start, and because the leading
        // text for the visitor begins there.
        const int64_t start = at;
        if (!Matches(start, kObjectStart, cellEnd)) {
            Fail(start, "a record should begin here with \"[PO\" (its cell's records end at " +
                            Offset(cellEnd) + ")");
            return false;
        }
        int64_t open = start + static_cast<int64_t>(kObjectStart.size());
        // The leading text is of variable length, and the pairs begin behind the first "(" that
        // follows "=" or ",". Any other "(" is passed over, so a label such as "Park (north)" does
        // not start the pairs. Looking one byte back is possible because "[PO" comes first.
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
        // The end marker is looked for only at whole pairs, since the pairs are binary and may
        // hold any bytes. With the first pair at 100 and the cell ending at 121, pairs are read at
        // 100 and 108, "[END]" matches at 116, and `at` becomes 121.
        while (!Matches(step, kEndMarker, cellEnd)) {
            // Stops before a pair would reach into the next cell's header or the trailing zeros.
            if (step + kPairSize > cellEnd) {
                Fail(start, "the record's \"[END]\" is not at a multiple of 8 bytes after its first pair at " +
                                Offset(firstPair) + " before its cell's records end at " + Offset(cellEnd));
                return false;
            }
            // Each pair is two 4-byte floats, one directly behind the other. Their values are not
            // checked, so the visitor may receive infinities or NaN.
            pairs_.push_back(Pair{DecodeFloat(file_.data() + step), DecodeFloat(file_.data() + step + 4)});
            step += kPairSize;
        }
        if (pairs_.empty()) {
            Fail(firstPair, "the record holds no pair: \"[END]\" follows its leading text directly");
            return false;
        }
        // Counted only now that the whole record has been read, so a faulty one adds neither to
        // the records nor to the pairs.
        ++result_.summary.records;
        result_.summary.pairs += static_cast<int64_t>(pairs_.size());
        if (visitor_ != nullptr) {
            // The leading text runs from "[PO" up to and including the "(".
            const std::string_view leadingText(reinterpret_cast<const char*>(file_.data() + start),
                                               static_cast<size_t>(firstPair - start));
            visitor_->OnRecord(start, leadingText, pairs_);
        }
        at = step + static_cast<int64_t>(kEndMarker.size());
        // Each record moves the walk on, and ends inside its cell.
        GRIDMINT_ASSERT(at > start && at <= cellEnd);
        return true;
    }

    std::span<const unsigned char> file_;
    IndexedMapVisitor* visitor_;
    int64_t contentEnd_ = 0;
    // Reused from record to record to avoid a new allocation each time. What the visitor is given
    // is overwritten by the next record.
    std::vector<Pair> pairs_;
    ReadResult result_;
};

} // namespace

float DecodeFloat(const unsigned char* bytes) {
    // Builds the number from its lowest byte up, so the result does not depend on the machine's
    // byte order: 00 00 80 3F gives 0x3F800000, which is 1.0.
    const uint32_t bits = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                          uint32_t{bytes[3]} << 24;
    float value;
    // Copying the bits avoids reading an integer through a float pointer, which the language does
    // not allow.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

ReadResult ReadIndexedMap(std::span<const unsigned char> file, IndexedMapVisitor* visitor) {
    return MapReader(file, visitor).Read();
}

ReadResult VerifyIndexedMapFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    try {
        bytes = ReadWholeFile(path, kMaxFileSize, kLargestIndexedMap);
    } catch (const Exception& failure) {
        ReadResult result;
        // No byte of the file is to blame when it could not be read, so -1 stands in place of an
        // offset; callers must not treat it as a position.
        result.fault.offset = -1;
        result.fault.message = failure.FullMessage();
        return result;
    }
    return ReadIndexedMap(bytes);
}

std::string DescribeSummary(const MapSummary& summary) {
    // The name is escaped because the reader accepts control bytes in it other than zero and CR.
    return "map \"" + text::EscapeText(summary.name) + "\", " + text::Plural(summary.cells, "cell", "cells") + ", " +
           text::Plural(summary.records, "record", "records") + ", " + text::Plural(summary.pairs, "pair", "pairs");
}

} // namespace gridmint::reader
