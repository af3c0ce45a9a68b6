// SPDX-License-Identifier: MIT
#include "report/conversion_report.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "text/coordinate_text.h"
#include "text/escape_text.h"
#include "text/words.h"

namespace gridmint::report {

namespace {

// Other sections are counted by header; a map could give each its own, so
// only so many kinds are told apart.
constexpr size_t kTrackedSectionKinds = 1000;

} // namespace

const char* ShortReason(LeftOutReason reason) {
    switch (reason) {
    case LeftOutReason::kNoCoordinateKey: return "no coordinate key within 200 bytes";
    case LeftOutReason::kOutsideGrid: return "first point outside the grid";
    case LeftOutReason::kOnCellEdge: return "first point on a cell edge";
    case LeftOutReason::kTakenIntoCut: return "taken into the cut of the object before";
    case LeftOutReason::kInsideObject: return "inside another object's cut";
    case LeftOutReason::kNoPairOfItsOwn: return "no pair of its own";
    case LeftOutReason::kNoEnd: return "no END] behind it";
    case LeftOutReason::kChangedByCut: return "key or pair changed by a cut";
    case LeftOutReason::kUnexplained: return "unexplained";
    }
    return "";
}

namespace {

// A reason's words. The two reasons that name the object whose cut took this
// one along have it between `before` and `after`; the others are `before`
// alone.
struct ReasonWords {
    std::string_view before;
    std::string_view after = {};
};

ReasonWords WordsOf(LeftOutReason reason) {
    switch (reason) {
    case LeftOutReason::kNoCoordinateKey:
        return {"no single-digit coordinate key (\"Data0=(\" and the like) within 200 bytes of its \"[\""};
    case LeftOutReason::kOutsideGrid:
        return {"first point outside the grid (the grid covers the points of interest and polylines)"};
    case LeftOutReason::kOnCellEdge:
        return {"first point on the edge between two cells, and in neither"};
    case LeftOutReason::kTakenIntoCut:
        return {"taken into the cut of ", ", which had no coordinate key of its own"};
    case LeftOutReason::kInsideObject:
        return {"inside the cut of ",
                ", whose own key placed it and whose end search ran on past this one to a later END]"};
    case LeftOutReason::kNoPairOfItsOwn:
        return {"no pair of its own before its [END] (placed by another object's key, so nothing was written)"};
    case LeftOutReason::kNoEnd:
        return {"no END] behind its first pair"};
    case LeftOutReason::kChangedByCut:
        return {"its coordinate key or first pair reaches into the text of another object, which was "
                "cut out during the walk before this one could be placed"};
    case LeftOutReason::kUnexplained:
        break;
    }
    return {"left out for a reason this report cannot tell"};
}

// The most bytes WriteReason writes.
constexpr size_t kLongestReason = 256;

// The reason written at `out`, as a list of a line per object wants it: the
// object whose cut took this one along by its line when `cutLine` is above 0.
// Returns where the text ends; `out` has room for kLongestReason bytes.
char* WriteReason(char* out, LeftOutReason reason, int32_t cutLine) {
    const ReasonWords words = WordsOf(reason);
    out = std::copy(words.before.begin(), words.before.end(), out);
    if (words.after.empty()) {
        return out;
    }
    if (cutLine > 0) {
        constexpr std::string_view kAtLine = "the object at line ";
        out = std::copy(kAtLine.begin(), kAtLine.end(), out);
        out = std::to_chars(out, out + 16, cutLine).ptr;
    } else {
        constexpr std::string_view kBefore = "the object before it";
        out = std::copy(kBefore.begin(), kBefore.end(), out);
    }
    return std::copy(words.after.begin(), words.after.end(), out);
}

void AppendReason(std::string& text, LeftOutReason reason, int32_t cutLine) {
    char words[kLongestReason];
    text.append(words, WriteReason(words, reason, cutLine));
}

} // namespace

std::string DescribeReason(LeftOutReason reason) {
    std::string text;
    AppendReason(text, reason, 0);
    return text;
}

void ConversionReport::Finish() {
    if (open_.count > 0) {
        entries_.push_back(open_);
        open_.count = 0;
    }
    // Every object is announced once, so no two entries share a position: a
    // sort in place gives the order a stable one would, without a buffer as
    // large as the entries.
    const auto byPosition = [](const Entry& a, const Entry& b) { return a.position < b.position; };
    if (!std::is_sorted(entries_.begin(), entries_.end(), byPosition)) {
        std::sort(entries_.begin(), entries_.end(), byPosition);
    }
}

std::string_view ConversionReport::HeaderOf(const Entry& entry) const {
    if (entry.headerLength == 0) {
        return {};
    }
    return {headerBlocks_[entry.headerOffset / kHeaderBlock].get() + entry.headerOffset % kHeaderBlock,
            entry.headerLength};
}

std::string_view ConversionReport::EscapedHeaderOf(const Entry& entry) const {
    if (entry.headerLength == 0) {
        return {};
    }
    return {headerBlocks_[entry.headerOffset / kHeaderBlock].get() + entry.headerOffset % kHeaderBlock +
                entry.headerLength,
            entry.escapedHeaderLength};
}

void ConversionReport::KeepHeader(Entry& entry, std::string_view header) {
    // A header's bytes, escaped, take at most four bytes each: both fit a
    // header block and their lengths a byte.
    entry.headerLength = static_cast<uint8_t>(std::min<size_t>(header.size(), kLongestHeader));
    entry.headerOffset = 0;
    entry.escapedHeaderLength = 0;
    if (entry.headerLength == 0) {
        return;
    }
    // Objects left out near each other mostly share a few headers (every
    // point's "[POI]", a label's "[PO[PO..." and its last "[PO"): those kept
    // last are looked at first, and a header found among them is not kept
    // again, nor are the pages it would fill touched.
    for (const RecentHeader& recent : recentHeaders_) {
        if (recent.length == entry.headerLength &&
            std::memcmp(headerBlocks_[recent.offset / kHeaderBlock].get() + recent.offset % kHeaderBlock,
                        header.data(), entry.headerLength) == 0) {
            entry.headerOffset = recent.offset;
            entry.escapedHeaderLength = recent.escapedLength;
            return;
        }
    }
    escapedHeader_.clear();
    text::AppendEscapedText(escapedHeader_, header.substr(0, entry.headerLength));
    entry.escapedHeaderLength = static_cast<uint8_t>(escapedHeader_.size());
    const uint32_t kept = entry.headerLength + entry.escapedHeaderLength;
    if (kHeaderBlock - headerBlockUsed_ < kept) {
        headerBlocks_.push_back(std::make_unique_for_overwrite<char[]>(kHeaderBlock));
        headerBlockUsed_ = 0;
    }
    char* const at = headerBlocks_.back().get() + headerBlockUsed_;
    std::memcpy(at, header.data(), entry.headerLength);
    std::memcpy(at + entry.headerLength, escapedHeader_.data(), entry.escapedHeaderLength);
    entry.headerOffset = static_cast<uint32_t>(headerBlocks_.size() - 1) * kHeaderBlock + headerBlockUsed_;
    headerBlockUsed_ += kept;
    recentHeaders_[nextRecentHeader_] = RecentHeader{entry.headerOffset, entry.headerLength, entry.escapedHeaderLength};
    nextRecentHeader_ = (nextRecentHeader_ + 1) % recentHeaders_.size();
}

void ConversionReport::OnObject(const ObjectOutcome& outcome) {
    ++objectsFound_;
    if (outcome.written) {
        ++recordsWritten_;
        return;
    }
    ++byReason_[static_cast<size_t>(outcome.reason)];
    if (detail_ != ReportDetail::kEachObject) {
        return;
    }
    if (open_.count > 0) {
        if (open_.line == outcome.line && open_.reason == outcome.reason && open_.relatedLine == outcome.cutLine &&
            open_.hasPair == outcome.hasPair && open_.position < outcome.position &&
            (!open_.hasPair ||
             (SameBits(open_.latitude, outcome.latitude) && SameBits(open_.longitude, outcome.longitude)))) {
            ++open_.count;
            return;
        }
        entries_.push_back(open_);
    }
    Entry& entry = open_;
    entry = Entry{};
    entry.position = outcome.position;
    entry.line = outcome.line;
    entry.relatedLine = outcome.cutLine;
    entry.count = 1;
    KeepHeader(entry, outcome.header());
    entry.reason = outcome.reason;
    entry.hasPair = outcome.hasPair;
    entry.latitude = outcome.latitude;
    entry.longitude = outcome.longitude;
}

void ConversionReport::OnObjectsAlike(const ObjectOutcome& first, int32_t count) {
    OnObject(first);
    // The others would each join the entry the first joined or opened.
    objectsFound_ += count - 1;
    byReason_[static_cast<size_t>(first.reason)] += count - 1;
    if (detail_ == ReportDetail::kEachObject) {
        open_.count += count - 1;
    }
}

void ConversionReport::OnOtherSection(int32_t /*position*/, int32_t /*line*/, std::string_view header) {
    ++otherSections_;
    const std::string kind(header);
    const auto known = otherSectionHeaders_.find(kind);
    if (known != otherSectionHeaders_.end()) {
        ++known->second;
    } else if (otherSectionHeaders_.size() < kTrackedSectionKinds) {
        otherSectionHeaders_.emplace(kind, 1);
    } else {
        ++otherSectionsOfUntrackedKinds_;
    }
}

std::map<LeftOutReason, int32_t> ConversionReport::leftOutByReason() const {
    std::map<LeftOutReason, int32_t> counts;
    for (size_t reason = 0; reason < byReason_.size(); ++reason) {
        if (byReason_[reason] > 0) {
            counts.emplace(static_cast<LeftOutReason>(reason), byReason_[reason]);
        }
    }
    return counts;
}

std::vector<LeftOutObject> ConversionReport::leftOut() const {
    std::vector<LeftOutObject> objects;
    objects.reserve(entries_.size());
    for (const Entry& entry : entries_) {
        LeftOutObject object;
        object.position = entry.position;
        object.line = entry.line;
        object.header = HeaderOf(entry);
        object.reason = entry.reason;
        object.relatedLine = entry.relatedLine;
        object.hasPair = entry.hasPair;
        object.latitude = entry.latitude;
        object.longitude = entry.longitude;
        object.count = entry.count;
        objects.push_back(std::move(object));
    }
    return objects;
}

std::string ConversionReport::SummaryLine() const {
    const int32_t left = leftOutCount();
    std::string line = text::Plural(objectsFound_, "object", "objects") + " found, ";
    if (left == 0) {
        return line + (objectsFound_ == 0 ? "none written" : "all written");
    }
    line += std::to_string(recordsWritten_) + " written, " + std::to_string(left) + " left out: ";
    const std::map<LeftOutReason, int32_t> byReason = leftOutByReason();
    return line + CountsByReason(std::map<LeftOutReason, int64_t>(byReason.begin(), byReason.end()));
}

std::string CountsByReason(const std::map<LeftOutReason, int64_t>& counts) {
    std::string text;
    for (const auto& [reason, count] : counts) {
        text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + ShortReason(reason);
    }
    return text;
}

std::string ConversionReport::OtherSectionsLine() const {
    if (otherSections_ == 0) {
        return {};
    }
    std::string line = text::Plural(otherSections_, "section is not an object", "sections are not objects") +
                       " to this program (not \"[PO\"):";
    const char* separator = " ";
    int kinds = 0;
    for (const auto& [header, count] : otherSectionHeaders_) {
        if (++kinds > 6) {
            line += ", ...";
            break;
        }
        line += separator + std::to_string(count) + " " + header;
        separator = ", ";
    }
    return line;
}

char* ConversionReport::WriteListLine(std::string_view map, const Entry& entry, char* out) const {
    // MAP:LINE: as compilers begin their messages, so that editors jump to
    // the object and grep can pick one map's lines out of a batch.
    const auto put = [&out](std::string_view words) { out = std::copy(words.begin(), words.end(), out); };
    put(map);
    *out++ = ':';
    out = std::to_chars(out, out + 16, entry.line).ptr;
    put(": ");
    if (entry.count > 1) {
        out = std::to_chars(out, out + 16, entry.count).ptr;
        put(" objects alike: ");
    }
    put(EscapedHeaderOf(entry));
    put(": ");
    out = WriteReason(out, entry.reason, entry.relatedLine);
    if (entry.hasPair) {
        put("; first pair ");
        out = text::WriteCoordinate(out, entry.latitude);
        *out++ = ',';
        out = text::WriteCoordinate(out, entry.longitude);
    }
    *out++ = '\n';
    return out;
}

template <typename Write>
bool ConversionReport::ForEachListLine(const std::string& map, Write write) const {
    // Lines go out in batches of some kilobytes: one write per line would
    // cost more than making it. Each is written straight into the batch,
    // which has room for one more line whenever it is not yet full.
    constexpr size_t kBatch = size_t{1} << 16;
    const size_t longestLine = map.size() + kLongestListLineBesidesMap;
    const auto batch = std::make_unique_for_overwrite<char[]>(kBatch + longestLine);
    char* const first = batch.get();
    char* end = first;
    for (const Entry& entry : entries_) {
        end = WriteListLine(map, entry, end);
        if (static_cast<size_t>(end - first) >= kBatch) {
            if (!write(std::string_view(first, static_cast<size_t>(end - first)))) {
                return false;
            }
            end = first;
        }
    }
    if (end != first && !write(std::string_view(first, static_cast<size_t>(end - first)))) {
        return false;
    }
    for (const auto& [header, count] : otherSectionHeaders_) {
        if (!write(map + ": other section " + text::EscapeText(header) + ": " + std::to_string(count) + "\n")) {
            return false;
        }
    }
    if (otherSectionsOfUntrackedKinds_ > 0) {
        return write(map + ": other sections of further kinds: " + std::to_string(otherSectionsOfUntrackedKinds_) + "\n");
    }
    return true;
}

bool ConversionReport::WriteList(std::FILE* out, const std::string& map) const {
    return ForEachListLine(text::EscapeText(map), [out](std::string_view line) {
        return std::fwrite(line.data(), 1, line.size(), out) == line.size();
    });
}

std::string ConversionReport::List(const std::string& map) const {
    std::string list;
    ForEachListLine(text::EscapeText(map), [&list](std::string_view line) {
        list += line;
        return true;
    });
    return list;
}

} // namespace gridmint::report
