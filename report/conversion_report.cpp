// SPDX-License-Identifier: MIT
// The engine calls cutHook after every cut; everything else is read from a
// copy of the loaded text taken before the build consumed it, and from the
// text the build left behind. An object that was never cut is judged on the
// text left behind, which is what the object search last saw: the bytes any
// test of that object reads were never zeroed while the object was still
// there, or the object would have been cut along with them.
#include "report/conversion_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "engine/grid_step.h"
#include "engine/pair_copy.h"
#include "reader/indexed_map_reader.h"

namespace gridmint::report {

namespace {

constexpr int32_t kKeyWindow = 200;
constexpr size_t kHeaderLimit = 40;

ConversionReport* listeningReport = nullptr;

struct TextView {
    const unsigned char* bytes;
    int64_t length;
    unsigned char operator[](int64_t position) const {
        return (position >= 0 && position < length) ? bytes[position] : 0;
    }
};

// The '(' of the first key such as "Data0=(" in [p, p + 200], or -1; the same
// bytes at the same distances as the object search tests.
int64_t FindCoordinateKey(const TextView& text, int64_t p) {
    for (int64_t e = p; e <= p + kKeyWindow; ++e) {
        if (text[e] == '(' && text[e - 1] == '=' && text[e - 3] == 'a' && text[e - 6] == 'D') {
            return e;
        }
    }
    return -1;
}

// Copies the pair behind the '(' at `open` as the search does and parses it
// into latValue and lonValue. Returns where the copy stopped.
int64_t ParsePairAt(const TextView& text, int64_t open) {
    std::memset(pairText, 0, sizeof pairText);
    int64_t at = open + 1;
    for (int32_t copied = 0; copied < kPairTextLimit; ++copied, ++at) {
        if (text[at] == ')') {
            break;
        }
        pairText[copied] = text[at];
    }
    ParseCoordinatePair();
    return at;
}

bool EndsAt(const TextView& text, int64_t q) {
    return text[q] == ']' && text[q - 1] == 'D' && text[q - 2] == 'N' && text[q - 3] == 'E';
}

std::string HeaderAt(const TextView& text, int64_t p) {
    std::string header;
    for (int64_t i = p; i < text.length && header.size() < kHeaderLimit; ++i) {
        const unsigned char byte = text[i];
        if (byte == '\r' || byte == '\n' || byte == 0) {
            break;
        }
        header += static_cast<char>(byte);
        if (byte == ']') {
            break;
        }
    }
    return reader::EscapeText(header);
}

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

std::string FormatPair(float latitude, float longitude) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9g,%.9g", static_cast<double>(latitude),
                  static_cast<double>(longitude));
    return text;
}

} // namespace

const char* DescribeReason(LeftOutReason reason) {
    switch (reason) {
    case LeftOutReason::kNoCoordinateKey:
        return "no single-digit coordinate key (\"Data0=(\" and the like) within 200 bytes of its \"[\"";
    case LeftOutReason::kOutsideGrid:
        return "first point outside the grid (the grid covers the points of interest and polylines)";
    case LeftOutReason::kOnCellEdge:
        return "first point on the edge between two cells, and in neither";
    case LeftOutReason::kTakenIntoCut:
        return "taken into the cut of the object before it, which had no coordinate key of its own";
    case LeftOutReason::kInsideObject:
        return "inside the cut of the object before it, whose own key placed it and whose end search "
               "ran on past this one to a later END]";
    case LeftOutReason::kNoPairOfItsOwn:
        return "no pair of its own before its [END] (placed by another object's key, so nothing was written)";
    case LeftOutReason::kNoEnd:
        return "no END] behind its first pair";
    case LeftOutReason::kChangedByCut:
        return "its coordinate key or first pair reaches into the text of another object, which was "
               "cut out during the walk before this one could be placed";
    case LeftOutReason::kUnexplained:
        return "left out for a reason this report cannot tell";
    }
    return "";
}

ConversionReport::~ConversionReport() {
    if (listening_) {
        cutHook = nullptr;
        listeningReport = nullptr;
    }
}

void ConversionReport::OnCut(int32_t start, int32_t end, bool recordWritten) {
    if (listeningReport != nullptr) {
        listeningReport->cuts_.push_back(Cut{start, end, recordWritten});
    }
}

void ConversionReport::Begin() {
    original_.assign(mapText, mapText + mapTextLength);
    // Line numbers are only needed for objects left out; the line starts are
    // found the first time one is asked for.
    lineStarts_.clear();
    linesFound_ = false;
    cuts_.clear();
    leftOut_.clear();
    otherSectionHeaders_.clear();
    objectsFound_ = recordsWritten_ = otherSections_ = 0;
    listeningReport = this;
    cutHook = &ConversionReport::OnCut;
    listening_ = true;
}

int32_t ConversionReport::LineOf(int32_t position) const {
    if (!linesFound_) {
        const unsigned char* begin = original_.data();
        const unsigned char* end = begin + original_.size();
        for (const unsigned char* at = begin;
             (at = static_cast<const unsigned char*>(std::memchr(at, '\n', end - at))) != nullptr; ++at) {
            lineStarts_.push_back(static_cast<int32_t>(at - begin) + 1);
        }
        linesFound_ = true;
    }
    return 1 + static_cast<int32_t>(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), position) -
                                    lineStarts_.begin());
}

void ConversionReport::ClassifyNeverCut(int32_t position, LeftOutObject& object) const {
    // A cut only turns bytes into zeros. Where the key and the first pair read
    // the same in the loaded text and in the text left behind, they read the
    // same all through the walk; where not, a neighbour's cut changed them
    // (a pair text without its ")" runs on into the next object).
    const TextView original{original_.data(), static_cast<int64_t>(original_.size())};
    const TextView left{mapText, mapTextLength};
    const int64_t key = FindCoordinateKey(left, position);
    const int64_t originalKey = FindCoordinateKey(original, position);
    if (originalKey >= 0) {
        ParsePairAt(original, originalKey);
        object.hasPair = true;
        object.latitude = latValue;
        object.longitude = lonValue;
    }
    if (key != originalKey) {
        object.reason = LeftOutReason::kChangedByCut;
        return;
    }
    if (key < 0) {
        object.reason = LeftOutReason::kNoCoordinateKey;
        return;
    }
    const int64_t stop = ParsePairAt(left, key);
    const float latitude = latValue;
    const float longitude = lonValue;
    if (std::memcmp(&latitude, &object.latitude, sizeof latitude) != 0 ||
        std::memcmp(&longitude, &object.longitude, sizeof longitude) != 0) {
        object.reason = LeftOutReason::kChangedByCut;
        return;
    }
    const bool inRow = std::any_of(rowTops_.begin(), rowTops_.end(), [&](float top) {
        return latitude < top && static_cast<double>(top) - kGridStep < latitude;
    });
    const bool inColumn = std::any_of(columnLefts_.begin(), columnLefts_.end(), [&](float leftEdge) {
        return longitude > leftEdge && static_cast<double>(leftEdge) + kGridStep > longitude;
    });
    if (!inRow || !inColumn) {
        const bool outside = std::isnan(latitude) || std::isnan(longitude) || rowTops_.empty() ||
                             columnLefts_.empty() || latitude >= rowTops_.front() ||
                             latitude <= static_cast<double>(rowTops_.back()) - kGridStep ||
                             longitude <= columnLefts_.front() ||
                             longitude >= static_cast<double>(columnLefts_.back()) + kGridStep;
        object.reason = outside ? LeftOutReason::kOutsideGrid : LeftOutReason::kOnCellEdge;
        return;
    }
    for (int64_t q = stop; q < left.length; ++q) {
        if (EndsAt(left, q)) {
            object.reason = LeftOutReason::kUnexplained;
            return;
        }
    }
    object.reason = LeftOutReason::kNoEnd;
}

void ConversionReport::Classify(int32_t position, const Cut* cut, LeftOutObject& object) const {
    if (cut == nullptr) {
        ClassifyNeverCut(position, object);
        return;
    }
    if (cut->start == position) {
        object.reason = LeftOutReason::kNoPairOfItsOwn;
        return;
    }
    const TextView original{original_.data(), static_cast<int64_t>(original_.size())};
    object.relatedLine = LineOf(cut->start);
    // Whether the key that placed the cut belongs to an object behind the one
    // cut (another "[PO" stands between them), or the cut's own key let its
    // end search run on past this object.
    const int64_t key = FindCoordinateKey(original, cut->start);
    bool keyOfAnother = false;
    for (int64_t q = cut->start + 1; key >= 0 && q < key && !keyOfAnother; ++q) {
        keyOfAnother = original[q] == '[' && original[q + 1] == 'P' && original[q + 2] == 'O';
    }
    object.reason = keyOfAnother ? LeftOutReason::kTakenIntoCut : LeftOutReason::kInsideObject;
    // Its first pair, if the first key behind it is its own.
    const int64_t ownKey = FindCoordinateKey(original, position);
    bool ownKeyIsAnothers = false;
    for (int64_t q = position + 1; ownKey >= 0 && q < ownKey && !ownKeyIsAnothers; ++q) {
        ownKeyIsAnothers = original[q] == '[' && original[q + 1] == 'P' && original[q + 2] == 'O';
    }
    if (ownKey >= 0 && !ownKeyIsAnothers) {
        ParsePairAt(original, ownKey);
        object.hasPair = true;
        object.latitude = latValue;
        object.longitude = lonValue;
    }
}

void ConversionReport::Finish() {
    if (listening_) {
        cutHook = nullptr;
        listeningReport = nullptr;
        listening_ = false;
    }
    // A cut's end search passes over the zeros of earlier cuts, so a later cut
    // can enclose earlier ones; it never overlaps one partly, because its own
    // first and last bytes were still there. The byte at a position was taken
    // by the innermost cut that encloses it.
    std::sort(cuts_.begin(), cuts_.end(), [](const Cut& a, const Cut& b) { return a.start < b.start; });
    // The rows and columns the walk visited, stepped exactly as it steps them.
    rowTops_.clear();
    columnLefts_.clear();
    for (float top = gridTop; top > gridBottom; top = StepDown(top)) {
        rowTops_.push_back(top);
    }
    for (float leftEdge = gridLeft; leftEdge < gridRight; leftEdge = StepUp(leftEdge)) {
        columnLefts_.push_back(leftEdge);
    }

    const TextView original{original_.data(), static_cast<int64_t>(original_.size())};
    const int32_t length = static_cast<int32_t>(original_.size());
    std::vector<const Cut*> enclosing; // nested cuts around the position, innermost last
    size_t nextCut = 0;
    for (int32_t p = 0; p < length; ++p) {
        const void* bracket = std::memchr(original_.data() + p, '[', static_cast<size_t>(length - p));
        if (bracket == nullptr) {
            break;
        }
        p = static_cast<int32_t>(static_cast<const unsigned char*>(bracket) - original_.data());
        if (original[p + 1] == 'P' && original[p + 2] == 'O') {
            ++objectsFound_;
            while (nextCut < cuts_.size() && cuts_[nextCut].start <= p) {
                while (!enclosing.empty() && enclosing.back()->end < cuts_[nextCut].start) {
                    enclosing.pop_back();
                }
                enclosing.push_back(&cuts_[nextCut++]);
            }
            while (!enclosing.empty() && enclosing.back()->end < p) {
                enclosing.pop_back();
            }
            const Cut* cut = enclosing.empty() ? nullptr : enclosing.back();
            if (cut != nullptr && cut->start == p && cut->recordWritten) {
                ++recordsWritten_;
                continue;
            }
            LeftOutObject object;
            object.position = p;
            object.line = LineOf(p);
            object.header = HeaderAt(original, p);
            Classify(p, cut, object);
            leftOut_.push_back(object);
        } else if ((p == 0 || original[p - 1] == '\n') &&
                   !(original[p + 1] == 'E' && original[p + 2] == 'N' && original[p + 3] == 'D')) {
            ++otherSections_;
            ++otherSectionHeaders_[HeaderAt(original, p)];
        }
    }
    // The loaded text is not needed any more; a large map's copy is released.
    std::vector<unsigned char>().swap(original_);
}

std::string ConversionReport::SummaryLine() const {
    const auto left = static_cast<int32_t>(leftOut_.size());
    std::string line = std::to_string(objectsFound_) + (objectsFound_ == 1 ? " object" : " objects") +
                       " found, ";
    if (left == 0) {
        return line + (objectsFound_ == 0 ? "none written" : "all written");
    }
    line += std::to_string(recordsWritten_) + " written, " + std::to_string(left) + " left out:";
    std::map<LeftOutReason, int32_t> byReason;
    for (const LeftOutObject& object : leftOut_) {
        ++byReason[object.reason];
    }
    const char* separator = " ";
    for (const auto& [reason, count] : byReason) {
        line += separator + std::to_string(count) + " " + ShortReason(reason);
        separator = ", ";
    }
    return line;
}

std::string ConversionReport::OtherSectionsLine() const {
    if (otherSections_ == 0) {
        return {};
    }
    std::string line = std::to_string(otherSections_) +
                       (otherSections_ == 1 ? " section is not an object" : " sections are not objects") +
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

std::string ConversionReport::List() const {
    std::string list;
    for (const LeftOutObject& object : leftOut_) {
        std::string reason = DescribeReason(object.reason);
        const std::string before = "the object before it";
        const auto at = reason.find(before);
        if (object.relatedLine > 0 && at != std::string::npos) {
            reason.replace(at, before.size(), "the object at line " + std::to_string(object.relatedLine));
        }
        list += "line " + std::to_string(object.line) + ": " + object.header + ": " + reason;
        if (object.hasPair) {
            list += "; first pair " + FormatPair(object.latitude, object.longitude);
        }
        list += "\n";
    }
    for (const auto& [header, count] : otherSectionHeaders_) {
        list += "other section " + header + ": " + std::to_string(count) + "\n";
    }
    return list;
}

} // namespace gridmint::report
