// SPDX-License-Identifier: MIT
#include "tests/support/conversion_capture.h"

#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "engine/object_patterns.h"

namespace gridmint::support {

namespace {

// Turns a conversion into plain values that two runs can be compared by. CaptureConversion hooks
// the recorder into Convert, which announces each object and section to it, and copies the text
// before and after the build along with the output. FirstDifference then tells where two captures
// part, while CountObjectOpenings counts openings straight from the bytes without converting. The
// recorder writes through a reference, so the capture must outlive it.
class OutcomeRecorder : public BuildListener {
public:
    explicit OutcomeRecorder(ConversionCapture& capture) : capture_(capture) {}

    void OnObject(const ObjectOutcome& o) override {
        // snprintf cuts a longer line to 255 characters; the header stands last, so it is what
        // gets shortened.
        char line[256];
        ++capture_.objectsFound;
        if (o.written) {
            ++capture_.written;
            std::snprintf(line, sizeof line, "object %d written in %d,%d at %d (%d bytes)", o.position, o.row,
                          o.column, o.recordOffset, o.recordLength);
        } else {
            capture_.unexplained += o.reason == LeftOutReason::kUnexplained ? 1 : 0;
            // The coordinates are written as bit patterns, so values that would print alike in
            // decimal still differ: 1.0f gives 3f800000.
            uint32_t lat = 0;
            uint32_t lon = 0;
            std::memcpy(&lat, &o.latitude, 4);
            std::memcpy(&lon, &o.longitude, 4);
            std::snprintf(line, sizeof line, "object %d line %d left out (%d) cut %d line %d pair %d %08x %08x [%s]",
                          o.position, o.line, static_cast<int>(o.reason), o.cutStart, o.cutLine, o.hasPair ? 1 : 0,
                          lat, lon, std::string(o.header()).c_str());
        }
        capture_.outcomes.emplace_back(line);
    }
    void OnOtherSection(int32_t position, int32_t line, std::string_view header) override {
        capture_.outcomes.push_back("section " + std::to_string(position) + " line " + std::to_string(line) +
                                    " [" + std::string(header) + "]");
    }
    bool WantsLineNumbers() const override { return true; }

private:
    ConversionCapture& capture_;
};

} // namespace

// Returns false only when `accept` refuses the map; an overflowing output is a result and returns
// true. Counts and outcomes are added to what the capture holds, so each run needs a fresh one.
bool CaptureConversion(const void* data, size_t size, ObjectSearch search, ConversionCapture& capture,
                       bool (*accept)(), int32_t parallelFromBytes) {
    OutcomeRecorder recorder(capture);
    ConversionOptions options;
    options.search = search;
    options.parallelFromBytes = parallelFromBytes;
    options.asFreshProgram = true;
    options.listeners.push_back(&recorder);
    bool accepted = true;
    // The text as the build leaves it, also when the build stops half-way.
    ByteView text;
    // The copy keeps the text as loaded, while the view stays for reading the same bytes again
    // after the build.
    options.beforeBuild = [&](const ScannedMap& scanned) {
        accepted = accept == nullptr || accept();
        text = scanned.text;
        capture.loadedText.assign(reinterpret_cast<const char*>(text.bytes), static_cast<size_t>(text.length));
        return accepted;
    };
    const std::span<const unsigned char> bytes(static_cast<const unsigned char*>(data), size);
    try {
        const ConversionSummary summary = Convert(bytes, "generated map", options);
        if (!accepted) {
            return false;
        }
        capture.output.assign(reinterpret_cast<const char*>(summary.output.bytes),
                              static_cast<size_t>(summary.output.length));
    } catch (const EOutputOverflowError&) {
        // The output is not assigned here, but the text left behind is still taken below.
        capture.overflow = true;
    }
    capture.textLeft.assign(reinterpret_cast<const char*>(text.bytes), static_cast<size_t>(text.length));
    return true;
}

std::string FirstDifference(const ConversionCapture& a, const ConversionCapture& b) {
    size_t i = 0;
    while (i < a.outcomes.size() && i < b.outcomes.size() && a.outcomes[i] == b.outcomes[i]) {
        ++i;
    }
    // The loop stops at the first mismatch or at the end of the shorter list: with 3 and 5
    // announcements that agree so far, i is 3 and the first side reads "none".
    if (i < a.outcomes.size() || i < b.outcomes.size()) {
        return "announcement " + std::to_string(i) + ": \"" + (i < a.outcomes.size() ? a.outcomes[i] : "none") +
               "\" and \"" + (i < b.outcomes.size() ? b.outcomes[i] : "none") + "\"";
    }
    if (a.output != b.output) {
        size_t at = 0;
        while (at < a.output.size() && at < b.output.size() && a.output[at] == b.output[at]) {
            ++at;
        }
        return "outputs differ from byte " + std::to_string(at) + " (" + std::to_string(a.output.size()) +
               " and " + std::to_string(b.output.size()) + " bytes)";
    }
    if (a.textLeft != b.textLeft) {
        return "different text left behind";
    }
    // The comparison of whole captures catches fields not looked at above, such as the counts.
    return a == b ? "" : "different counts";
}

int32_t CountObjectOpenings(const void* data, size_t size) {
    const ByteView text{static_cast<const unsigned char*>(data), static_cast<int64_t>(size)};
    int32_t count = 0;
    ForEachByte(text, 0, text.length, '[', [&](int64_t p) { count += ObjectOpensAt(text, p) ? 1 : 0; });
    return count;
}

} // namespace gridmint::support
