// SPDX-License-Identifier: MIT
// Says what a conversion left out of the indexed map, and why. The file
// itself stays exactly as the engine writes it: objects that cannot be placed
// are dropped without a trace there, so the command line accounts for them.
//
// The report is a listener of the engine's build (engine/build_outcomes.h)
// and nothing more: the engine decides every object's outcome and announces
// it; the report counts the outcomes and, when asked to list them, keeps the
// ones left out. Every "[PO" of the loaded text is an object found, and the
// counts add up: found = written + left out. Other sections ("[" at the start
// of a line, neither "[PO" nor "[END") are counted apart.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace gridmint::report {

using gridmint::LeftOutReason;

// An object left out, or several alike: objects on the same line, left out
// one after the other for the same reason with the same first pair (a label
// holding sixty "[PO", say) are kept, and listed, as one.
struct LeftOutObject {
    int32_t position = 0;      // of its "[" in the loaded text (the first one's)
    int32_t line = 0;          // 1-based line of the map
    std::string header;        // its section header, as the map has it
    LeftOutReason reason = LeftOutReason::kUnexplained;
    int32_t relatedLine = 0;   // the object whose cut took it along, if any
    bool hasPair = false;      // whether it has a first pair of its own
    float latitude = 0.0f;
    float longitude = 0.0f;
    int32_t count = 1;         // how many objects alike
};

enum class ReportDetail {
    kCounts,     // the summary only: counts by reason, other sections by header
    kEachObject, // also every object left out, with its line, for List()
};

class ConversionReport : public BuildListener {
public:
    explicit ConversionReport(ReportDetail detail = ReportDetail::kEachObject) : detail_(detail) {}
    ConversionReport(const ConversionReport&) = delete;
    ConversionReport& operator=(const ConversionReport&) = delete;

    // Listens to one build, as one of a conversion's listeners; after it,
    // Finish puts the objects left out in text order.
    void Finish();

    int32_t objectsFound() const { return objectsFound_; }
    int32_t recordsWritten() const { return recordsWritten_; }
    int32_t leftOutCount() const { return objectsFound_ - recordsWritten_; }
    // The reasons that left objects out, with how many each.
    std::map<LeftOutReason, int32_t> leftOutByReason() const;
    // With ReportDetail::kEachObject: the objects left out, in text order.
    std::vector<LeftOutObject> leftOut() const;
    int32_t otherSections() const { return otherSections_; }

    // "N objects found, W written, L left out: ..." (one line, no newline).
    std::string SummaryLine() const;
    // "K sections are not objects to this program: ...", or "" if none; the
    // headers as the map has them, for the one who shows the line to escape.
    std::string OtherSectionsLine() const;
    // One line per object left out (or objects alike), in text order, then
    // the other sections; written to `out` as it is made, since a map can
    // leave out millions of objects. Returns whether every write succeeded.
    // Each line begins "MAP:LINE: " (or "MAP: " for the other sections),
    // with `map` escaped for the terminal.
    bool WriteList(std::FILE* out, const std::string& map) const;
    std::string List(const std::string& map) const;

    void OnObject(const ObjectOutcome& outcome) override;
    void OnOtherSection(int32_t position, int32_t line, std::string_view header) override;
    LeftOutDetail LeftOutWanted() const override {
        return detail_ == ReportDetail::kEachObject ? LeftOutDetail::kEverything : LeftOutDetail::kReasons;
    }
    bool WantsLineNumbers() const override { return true; }
    // Objects alike make one entry of the list, so their headers are never
    // looked at.
    bool JoinsObjectsAlike() const override { return true; }
    void OnObjectsAlike(const ObjectOutcome& first, int32_t count) override;

private:
    // An entry keeps its header in a pool shared by all of them, as the map
    // has it and, right behind, escaped as the list shows it: a header is
    // kept once for many entries, and escaped once with it.
    struct Entry {
        int32_t position;
        int32_t line;
        int32_t relatedLine;
        int32_t count;
        uint32_t headerOffset;
        uint8_t headerLength;
        uint8_t escapedHeaderLength;
        LeftOutReason reason;
        bool hasPair;
        float latitude;
        float longitude;
    };
    // The entry's line written at `out`, which the caller fills with a batch
    // of lines (a report can list one for nearly every object of a map);
    // returns where the line ends. `out` has room for the map's name and
    // kLongestListLineBesidesMap bytes.
    char* WriteListLine(std::string_view map, const Entry& entry, char* out) const;
    // Two numbers, an escaped header, a reason and a pair: well under this.
    static constexpr size_t kLongestListLineBesidesMap = 1024;
    std::string_view HeaderOf(const Entry& entry) const;
    std::string_view EscapedHeaderOf(const Entry& entry) const;
    void KeepHeader(Entry& entry, std::string_view header);
    template <typename Write>
    bool ForEachListLine(const std::string& map, Write write) const;

    ReportDetail detail_;
    int32_t objectsFound_ = 0;
    int32_t recordsWritten_ = 0;
    int32_t otherSections_ = 0;
    // Counted by reason in a plain array: a conversion can leave out millions
    // of objects, and a tree look-up for each shows in the report's cost.
    std::array<int32_t, static_cast<size_t>(LeftOutReason::kUnexplained) + 1> byReason_{};
    std::map<std::string, int32_t> otherSectionHeaders_;
    int32_t otherSectionsOfUntrackedKinds_ = 0;
    // A report can keep an entry for nearly every object of a map. The
    // entries lie in one array of the large-block store, on huge pages: an
    // array that grows is copied, but touching its pages 4 KiB at a time cost
    // far more (a fault for every 128 entries). Headers are kept in blocks.
    LargeVector<Entry> entries_;
    // The entry objects alike still join (count 0: none), kept out of the
    // store until one that differs comes: most objects left out join one.
    Entry open_{};
    // Headers in blocks of kHeaderBlock bytes, none across two; an entry's
    // headerOffset counts from the first block's start.
    static constexpr uint32_t kHeaderBlock = 1 << 16;
    // Headers are at most 40 bytes (engine/build_outcomes.h); past this many
    // one would no longer fit an entry's lengths escaped.
    static constexpr size_t kLongestHeader = 63;
    std::string escapedHeader_; // where a header is escaped before it is kept
    std::vector<std::unique_ptr<char[]>> headerBlocks_;
    uint32_t headerBlockUsed_ = kHeaderBlock;
    // The headers kept last, shared by the entries that come with the same.
    struct RecentHeader {
        uint32_t offset = 0;
        uint8_t length = 0; // 0: none yet
        uint8_t escapedLength = 0;
    };
    std::array<RecentHeader, 4> recentHeaders_{};
    size_t nextRecentHeader_ = 0;
};

// The reason as the report words it (the list names the object whose cut
// took this one along by its line; here it is "the object before it").
std::string DescribeReason(LeftOutReason reason);
// The reason in a few words, as the summary line counts it.
const char* ShortReason(LeftOutReason reason);

// "3 first point outside the grid, 1 no coordinate key": counts by reason as
// the summary line gives them ("" for none).
std::string CountsByReason(const std::map<LeftOutReason, int64_t>& counts);

} // namespace gridmint::report
