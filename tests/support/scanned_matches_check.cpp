// SPDX-License-Identifier: MIT
#include "tests/support/scanned_matches_check.h"

#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/map_loading.h"
#include "engine/internal/name_and_bounds.h"
#include "engine/object_patterns.h"
#include "engine/internal/workspace.h"

namespace gridmint::support {

namespace {

using Runs = std::vector<std::pair<int32_t, int32_t>>;

// Match positions counted from the start of the text, in ascending order. One is filled from the
// definitions and one from the scan's index, and since vectors compare element by element, order
// matters as much as content. Zero runs hold their first and last position, both inclusive.
struct Flat {
    std::vector<int32_t> objects;
    std::vector<int32_t> keys;
    std::vector<int32_t> ends;
    std::vector<int32_t> otherSections;
    Runs zeroRuns;
};

// Runs must arrive in ascending order. One that starts right after the previous run extends it:
// zeros at 4, 5, 6 and 9 give (4,6) and (9,9).
void AddZero(Runs& runs, int32_t first, int32_t last) {
    if (!runs.empty() && runs.back().second + 1 == first) {
        runs.back().second = last;
    } else {
        runs.emplace_back(first, last);
    }
}

// The definitions themselves, at every position of the loaded text.
Flat EveryPositionInTurn() {
    const ByteView text = MapTextView();
    Flat flat;
    for (int32_t p = 0; p < text.length; ++p) {
        if (ObjectOpensAt(text, p)) {
            flat.objects.push_back(p);
        }
        if (KeyOpensAt(text, p)) {
            flat.keys.push_back(p);
        }
        if (ObjectClosesAt(text, p)) {
            flat.ends.push_back(p);
        }
        if (text.bytes[p] == 0) {
            AddZero(flat.zeroRuns, p, p);
        }
        // A '[' that begins a line, neither "[PO" nor "[END".
        const std::string_view from(reinterpret_cast<const char*>(text.bytes + p),
                                    static_cast<size_t>(text.length - p));
        // A line starts at position 0 or after a line feed; a lone carriage return doesn't count.
        if (from.starts_with('[') && (p == 0 || text.bytes[p - 1] == '\n') && !from.starts_with("[PO") &&
            !from.starts_with("[END")) {
            flat.otherSections.push_back(p);
        }
    }
    return flat;
}

// Joins the halves in order without shifting positions, so they must already count from the start
// of the whole text. AddZero closes the seam: (90,99) in one half and (100,103) in the next become
// (90,103), as a pass over the whole text would report it.
Flat Kept() {
    Flat flat;
    for (const PatternMatches& half : fastSearchIndex.scanned.halves) {
        flat.objects.insert(flat.objects.end(), half.objects.begin(), half.objects.end());
        flat.keys.insert(flat.keys.end(), half.keys.begin(), half.keys.end());
        flat.ends.insert(flat.ends.end(), half.ends.begin(), half.ends.end());
        flat.otherSections.insert(flat.otherSections.end(), half.otherSections.begin(), half.otherSections.end());
        for (const auto& run : half.zeroRuns) {
            AddZero(flat.zeroRuns, run.first, run.second);
        }
    }
    return flat;
}

// An empty string means equal. Otherwise the first differing index is named: kept 3, 8 against
// expected 3, 8, 12 reports match 2, none kept and 12 expected.
std::string Compare(const char* what, const std::vector<int32_t>& kept, const std::vector<int32_t>& expected) {
    if (kept == expected) {
        return "";
    }
    size_t i = 0;
    while (i < kept.size() && i < expected.size() && kept[i] == expected[i]) {
        ++i;
    }
    return std::string(what) + " differ at match " + std::to_string(i) + ": " +
           (i < kept.size() ? std::to_string(kept[i]) : "none") + " kept, " +
           (i < expected.size() ? std::to_string(expected[i]) : "none") + " expected";
}

// The raw bytes of the four floats and both flags make the comparison exact to the bit, so that
// 0.0 and -0.0 count as different.
std::string BoundsBits() {
    const float values[4] = {minLat, maxLat, minLon, maxLon};
    std::string bits(reinterpret_cast<const char*>(values), sizeof values);
    return bits + static_cast<char>(latitudeBoundsSet) + static_cast<char>(longitudeBoundsSet);
}

} // namespace

// Returns an empty string when all agrees. It works on the process-wide workspace, replacing any
// map loaded there. Threshold and search are set before each scan that depends on them, and the
// plain scan goes first to supply the reference bounds.
std::string ScannedMatchesDifference(const void* data, size_t size, int32_t threshold) {
    ResetWorkspace();
    LoadMapBytes(data, static_cast<int64_t>(size), "generated map");
    parallelFromBytes = threshold;
    objectSearch = ObjectSearch::kPlain;
    ScanBounds();
    const std::string alone = BoundsBits();
    if (fastSearchIndex.scanned.kept) {
        return "a scan for the plain search kept matches";
    }
    objectSearch = ObjectSearch::kFast;
    ScanBounds();
    std::string difference;
    if (BoundsBits() != alone) {
        // The length check ties the kept positions to the text now loaded; without it, matches
        // from another text could be compared.
        difference = "the bounds differ from those of the scan alone";
    } else if (!fastSearchIndex.scanned.kept || fastSearchIndex.scanned.textLength != mapTextLength) {
        difference = "the scan kept no matches of this text";
    } else {
        const Flat kept = Kept();
        const Flat expected = EveryPositionInTurn();
        difference = Compare("objects", kept.objects, expected.objects) + Compare("keys", kept.keys, expected.keys) +
                     Compare("ends", kept.ends, expected.ends) +
                     Compare("other sections", kept.otherSections, expected.otherSections);
        // Runs are compared once all positions agree, so this message doesn't hide a more exact
        // one.
        if (difference.empty() && kept.zeroRuns != expected.zeroRuns) {
            difference = "the runs of zero bytes differ";
        }
    }
    // Both lists and the message are copies, so clearing the workspace here doesn't affect the
    // result.
    ResetWorkspace();
    return difference;
}

} // namespace gridmint::support
