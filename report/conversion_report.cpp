// SPDX-License-Identifier: MIT
#include "report/conversion_report.h"

#include <algorithm>
#include <cstdio>

#include "reader/indexed_map_reader.h"

namespace gridmint::report {

namespace {

std::string FormatPair(float latitude, float longitude) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9g,%.9g", static_cast<double>(latitude),
                  static_cast<double>(longitude));
    return text;
}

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
        UnsubscribeFromBuilds(*this);
    }
}

void ConversionReport::Begin() {
    objectsFound_ = recordsWritten_ = otherSections_ = 0;
    byReason_.clear();
    otherSectionHeaders_.clear();
    leftOut_.clear();
    if (!listening_) {
        SubscribeToBuilds(*this);
        listening_ = true;
    }
}

void ConversionReport::Finish() {
    if (listening_) {
        UnsubscribeFromBuilds(*this);
        listening_ = false;
    }
    std::stable_sort(leftOut_.begin(), leftOut_.end(),
                     [](const LeftOutObject& a, const LeftOutObject& b) { return a.position < b.position; });
}

void ConversionReport::OnObject(const ObjectOutcome& outcome) {
    ++objectsFound_;
    if (outcome.written) {
        ++recordsWritten_;
        return;
    }
    ++byReason_[outcome.reason];
    if (detail_ == ReportDetail::kEachObject) {
        LeftOutObject object;
        object.position = outcome.position;
        object.line = outcome.line;
        object.header = std::string(outcome.header);
        object.reason = outcome.reason;
        object.relatedLine = outcome.cutLine;
        object.hasPair = outcome.hasPair;
        object.latitude = outcome.latitude;
        object.longitude = outcome.longitude;
        leftOut_.push_back(std::move(object));
    }
}

void ConversionReport::OnOtherSection(int32_t /*position*/, int32_t /*line*/, std::string_view header) {
    ++otherSections_;
    ++otherSectionHeaders_[std::string(header)];
}

std::string ConversionReport::SummaryLine() const {
    const int32_t left = leftOutCount();
    std::string line = std::to_string(objectsFound_) + (objectsFound_ == 1 ? " object" : " objects") +
                       " found, ";
    if (left == 0) {
        return line + (objectsFound_ == 0 ? "none written" : "all written");
    }
    line += std::to_string(recordsWritten_) + " written, " + std::to_string(left) + " left out:";
    const char* separator = " ";
    for (const auto& [reason, count] : byReason_) {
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
        line += separator + std::to_string(count) + " " + reader::EscapeText(header);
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
        list += "line " + std::to_string(object.line) + ": " + reader::EscapeText(object.header) + ": " + reason;
        if (object.hasPair) {
            list += "; first pair " + FormatPair(object.latitude, object.longitude);
        }
        list += "\n";
    }
    for (const auto& [header, count] : otherSectionHeaders_) {
        list += "other section " + reader::EscapeText(header) + ": " + std::to_string(count) + "\n";
    }
    return list;
}

} // namespace gridmint::report
