// SPDX-License-Identifier: MIT
// Says what a conversion left out of the indexed map, and why. The file
// itself stays exactly as the engine writes it: objects that cannot be placed
// are dropped without a trace there, so the command line accounts for them.
//
// Every "[PO" in the loaded text counts as an object found, as it does for the
// engine's object search; the counts add up: found = written + left out.
// Other sections ("[" at the start of a line, neither "[PO" nor "[END") are
// counted apart.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gridmint::report {

enum class LeftOutReason {
    kNoCoordinateKey,  // no "Data0=(" or the like within 200 bytes of its "["
    kOutsideGrid,      // its first point lies outside every row or column
    kOnCellEdge,       // its first point lies on an edge between cells, in neither
    kTakenIntoCut,     // cut with an object before it whose placing key lies behind this one
    kInsideObject,     // inside the cut of an object with a key of its own that ran on past it
    kNoPairOfItsOwn,   // cut by another object's key, but "[END]" came before any pair
    kNoEnd,            // no "END]" behind its first pair
    kChangedByCut,     // its key window or pair text reaches into an object cut during the walk
    kUnexplained,      // none of the above; the report and the engine disagree
};

struct LeftOutObject {
    int32_t position = 0;      // of its "[" in the loaded text
    int32_t line = 0;          // 1-based line of the map
    std::string header;        // its section header, escaped
    LeftOutReason reason = LeftOutReason::kUnexplained;
    int32_t relatedLine = 0;   // the object whose cut or text holds it, if any
    bool hasPair = false;      // whether it has a first pair of its own
    float latitude = 0.0f;
    float longitude = 0.0f;
};

class ConversionReport {
public:
    ConversionReport() = default;
    ~ConversionReport();
    ConversionReport(const ConversionReport&) = delete;
    ConversionReport& operator=(const ConversionReport&) = delete;

    // Right after LoadMapFile: keeps a copy of the loaded text and listens to
    // the cuts of the build that follows.
    void Begin();
    // After BuildIndexedMap has returned: sorts every object of the copy into
    // written or left out. Stops listening.
    void Finish();

    int32_t objectsFound() const { return objectsFound_; }
    int32_t recordsWritten() const { return recordsWritten_; }
    const std::vector<LeftOutObject>& leftOut() const { return leftOut_; }
    int32_t otherSections() const { return otherSections_; }

    // "N objects found, W written, L left out: ..." (one line, no newline).
    std::string SummaryLine() const;
    // "K sections that are not objects to this program: ...", or "" if none.
    std::string OtherSectionsLine() const;
    // One line per object left out, in text order, then the other sections.
    std::string List() const;

private:
    struct Cut {
        int32_t start;
        int32_t end;
        bool recordWritten;
    };
    static void OnCut(int32_t start, int32_t end, bool recordWritten);
    void Classify(int32_t position, const Cut* cut, LeftOutObject& object) const;
    void ClassifyNeverCut(int32_t position, LeftOutObject& object) const;
    int32_t LineOf(int32_t position) const;

    std::vector<unsigned char> original_;
    mutable std::vector<int32_t> lineStarts_;
    mutable bool linesFound_ = false;
    std::vector<Cut> cuts_;
    std::vector<float> rowTops_;
    std::vector<float> columnLefts_;
    int32_t objectsFound_ = 0;
    int32_t recordsWritten_ = 0;
    int32_t otherSections_ = 0;
    std::map<std::string, int32_t> otherSectionHeaders_;
    std::vector<LeftOutObject> leftOut_;
    bool listening_ = false;
};

// The reason as the report words it (without the related line).
const char* DescribeReason(LeftOutReason reason);

} // namespace gridmint::report
