// SPDX-License-Identifier: MIT
#include "cli/commands/convert_map.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/commands/output_paths.h"
#include "cli/output/json_summary.h"
#include "cli/output/standard_streams.h"
#include "cli/output/terminal_text.h"
#include "cli/parser/exit_codes.h"
#include "cli/processes/child_processes.h"
#include "cli/processes/result_record.h"
#include "engine/engine.h"
#include "platform/assertion.h"
#include "platform/same_file.h"
#include "report/conversion_report.h"
#include "split/whole_grid_check.h"

namespace gridmint::cli {

namespace {

// What a conversion found worth a warning before its build.
std::vector<std::string> WarningsBeforeBuild(const std::string& map, const ScannedMap& scanned) {
    // Only the first cause that fits is returned. An empty file has no map name either, so it is
    // tested first and gets one warning that says what is really the matter.
    if (scanned.text.length == 0) {
        return {map + ": the file is empty"};
    }
    if (!LooksLikeText(std::span<const unsigned char>(scanned.text.bytes, static_cast<size_t>(scanned.text.length)))) {
        return {map + ": the file does not look like text (it holds zero bytes or many control bytes); is it a map?"};
    }
    if (!scanned.nameFound) {
        return {map + ": no map name found (no \"Name=\" line near the start); the file names the map \"ERROR\""};
    }
    return {};
}

// Converts the map: a named file as the window loads it; standard input and
// other streams (a pipe, /dev/stdin) read to their end first, as they cannot
// be measured.
ConversionSummary ConvertMap(const std::string& input, const ConversionOptions& conversion) {
    if (!ReadAsStream(input)) {
        return Convert(input, conversion);
    }
    bool tooLarge = false;
    // The limit keeps an endless stream from filling the memory.
    const std::vector<unsigned char> bytes = ReadWholeStream(input, kMapTextSize, tooLarge);
    // Tested before the bytes are used, because past the limit they need not be the whole map.
    if (tooLarge) {
        // The type matters: ConvertAndSave catches it apart from other errors and adds the advice
        // for maps that are too large.
        throw EMapTooLargeError("Cannot load " + InputName(input) + ": it holds more than the " +
                                std::to_string(kMapTextSize) + " bytes a map may have");
    }
    return Convert(bytes, InputName(input), conversion);
}

// SaveIndexedMap is given only the path, so it works from what the engine holds after the last
// conversion. Call this right after ConvertMap, with no other conversion in between.
void SaveOutput(const std::string& output, const ConversionSummary& summary) {
    if (WritesStraight(output)) {
        WriteStraight(output, summary.output.bytes, summary.output.length);
    } else {
        SaveIndexedMap(output);
    }
}

// One map's conversion in this process: its listeners, the engine's call,
// and what is said of it.
class MapConversion {
public:
    // Holds references to the options and to the first entries of maps and outputs, so the options
    // must outlive this object and those lists must not change. Run first calls MayBegin, then
    // ConvertAndSave, and only then reports, because the counts and the summary are complete only
    // after the build.
    explicit MapConversion(const ConvertOptions& options);
    int Run();

private:
    // Refuses an output that is the map itself and makes -d's folder; false
    // (after saying why, `exitCode` set) when the conversion must not begin.
    bool MayBegin(int& exitCode) const;
    ConversionOptions EngineOptions();
    // The conversion and the save; false after saying why they failed.
    bool ConvertAndSave();
    // With --json, a map that failed still gets its object, saying why.
    void WriteFailure(const std::string& error) const;
    ConversionResult Result(double seconds) const;
    // The result as a batch's or a split's child hands it to its parent.
    bool HandToParent(const ConversionResult& result) const;
    void PrintSummary(double seconds) const;
    void WriteJson(const ConversionResult& result, bool ok, double seconds) const;

    const ConvertOptions& options_;
    const std::string& input_;
    const std::string& output_;
    const std::string inputName_;
    const std::string outputName_;
    // Accounts for the objects the build leaves out by listening to the
    // build; it changes nothing in the output. Counting costs next to
    // nothing, so it always runs (the warnings and --strict need it too);
    // the list also needs each object's line and header.
    report::ConversionReport report_;
    // A tile of a split: which objects the tile alone loses (see split/).
    std::optional<split::WholeGridCheck> wholeGridCheck_;
    // Set by the callback before the build, then added to by Run once the counts are known. They
    // are kept unescaped; Result makes escaped copies.
    std::vector<std::string> warnings_;
    ConversionSummary summary_;
};

MapConversion::MapConversion(const ConvertOptions& options)
    : options_(options),
      input_(options.maps.front()),
      output_(options.outputs.front()),
      inputName_(InputName(input_)),
      outputName_(OutputName(output_)),
      report_(options.report ? report::ReportDetail::kEachObject : report::ReportDetail::kCounts) {
    GRIDMINT_ASSERT(options.maps.size() == 1 && options.outputs.size() == 1);
    // The text is used without a test for failure: CheckConvertOptions has already refused any
    // that does not parse.
    if (!options.wholeGrid.empty()) {
        wholeGridCheck_.emplace(*split::ParseWholeGridArgument(options.wholeGrid));
    }
}

// Every warning is settled before the result is built, and --strict is judged last, so a map it
// fails has still been saved, summed up and listed.
int MapConversion::Run() {
    int exitCode = kExitOkay;
    if (!MayBegin(exitCode)) {
        return exitCode;
    }
    // The time covers reading, building and saving, but not the making of the folder.
    const auto started = std::chrono::steady_clock::now();
    if (!ConvertAndSave()) {
        return kExitFailure;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Left out when there is a warning already, since an unreadable or nameless map usually
    // explains the missing records by itself.
    if (summary_.records == 0 && warnings_.empty() && report_.objectsFound() > 0) {
        warnings_.push_back(inputName_ + ": no record was written although " +
                            Plural(report_.objectsFound(), "object was", "objects were") + " found");
    }
    for (const std::string& warning : warnings_) {
        PrintWarning(warning);
    }
    // Built only now because it copies the warnings, and the last one may have been added just
    // above.
    const ConversionResult result = Result(seconds);
    if (options_.resultRecord) {
        // Handed over before --strict is judged, so that the parent gets the counts of a map that
        // is about to fail as well.
        if (!HandToParent(result)) {
            return kExitFailure;
        }
    } else if (!options_.quiet) {
        PrintSummary(seconds);
    }
    if (options_.report && !report_.WriteList(stdout, inputName_)) {
        StandardOutputFailed(errno);
    }
    const int leftOut = report_.leftOutCount();
    // One warning or one object left out is enough: no warnings and 1 object left out fails, while
    // 0 and 0 passes.
    const bool failedByStrict = options_.strict && (!warnings_.empty() || leftOut > 0);
    if (options_.json) {
        WriteJson(result, !failedByStrict, seconds);
    }
    if (failedByStrict) {
        PrintError("gridmint", inputName_ + ": failed by --strict (" +
                                   Plural(static_cast<int64_t>(warnings_.size()), "warning", "warnings") + ", " +
                                   Plural(leftOut, "object", "objects") + " left out); " + outputName_ +
                                   " was written whole");
        return kExitFailure;
    }
    return kExitOkay;
}

bool MapConversion::MayBegin(int& exitCode) const {
    // Saving over the map would destroy the source. Standard input and outputs written straight
    // are passed over, as nothing is replaced there.
    if (!IsStandardStream(input_) && !WritesStraight(output_) && SameFile(input_, output_)) {
        PrintError("gridmint", "cannot create file " + output_ + ": it is the map being converted");
        exitCode = kExitUsage;
        return false;
    }
    // A child with a result record leaves the folder to its parent.
    if (!options_.outputFolder.empty() && !options_.resultRecord &&
        !MakeOutputFolder("gridmint", options_.outputFolder)) {
        WriteFailure("cannot create folder " + options_.outputFolder);
        exitCode = kExitFailure;
        return false;
    }
    return true;
}

// The options carry pointers to members and a callback holding this, so the object must not move
// or end before the conversion returns.
ConversionOptions MapConversion::EngineOptions() {
    ConversionOptions conversion;
    conversion.search = options_.plainSearch ? ObjectSearch::kPlain : ObjectSearch::kFast;
    conversion.listeners.push_back(&report_);
    if (wholeGridCheck_) {
        conversion.listeners.push_back(&*wholeGridCheck_);
    }
    conversion.beforeBuild = [this](const ScannedMap& scanned) {
        warnings_ = WarningsBeforeBuild(inputName_, scanned);
        if (wholeGridCheck_) {
            // The check needs the map's text and grid lines before the build begins to report to
            // it. This callback is where the text is scanned and the build has not started.
            wholeGridCheck_->Prepare(scanned.text, CurrentGridLines());
        }
        return true;
    };
    return conversion;
}

bool MapConversion::ConvertAndSave() {
    // C++ takes the first handler that matches, so the general one for Exception has to stand
    // last.
    try {
        summary_ = ConvertMap(input_, EngineOptions());
        // Closes the report after the build and before Run reads any count from it.
        report_.Finish();
        SaveOutput(output_, summary_);
    } catch (const EMapTooLargeError& error) {
        // The advice is for a person at the terminal; the JSON object gets the error without it.
        PrintError("gridmint", error.FullMessage() + TooLargeAdvice(input_));
        WriteFailure(error.FullMessage());
        return false;
    } catch (const EOutputOverflowError& error) {
        // The file name is added for standard error only, as the JSON object has the output in a
        // field of its own.
        PrintError("gridmint", "cannot create file " + outputName_ + ": " + error.what());
        WriteFailure(error.what());
        return false;
    } catch (const Exception& error) {
        PrintError("gridmint", error.FullMessage());
        WriteFailure(error.FullMessage());
        return false;
    }
    return true;
}

// Does nothing without --json, so each failing path can call it without asking first.
void MapConversion::WriteFailure(const std::string& error) const {
    if (options_.json) {
        JsonSummary()
            .Set("map", input_)
            .Set("output", output_)
            .Set("ok", false)
            .Set("error", AfterColon(error))
            .Write();
    }
}

ConversionResult MapConversion::Result(double seconds) const {
    ConversionResult result;
    // Escaped here because the batch prints the name just as it arrives.
    result.name = EscapeText(summary_.name);
    result.cells = summary_.cells;
    result.records = summary_.records;
    result.bytes = summary_.bytes;
    result.found = report_.objectsFound();
    result.leftOut = report_.leftOutCount();
    result.hasReasons = true;
    // Only reasons that occurred in the report are set; the others keep the value a new result
    // has.
    for (const auto& [reason, count] : report_.leftOutByReason()) {
        result.byReason[reason] = count;
    }
    // Filled in only for a tile of a split; otherwise both fields keep their defaults.
    if (wholeGridCheck_) {
        result.byTileExtent = wholeGridCheck_->leftOutByTileExtent();
        result.placedApartLines = wholeGridCheck_->placedApartLines();
    }
    for (const std::string& warning : warnings_) {
        result.warnings.push_back(EscapeText(warning));
    }
    result.seconds = seconds;
    return result;
}

bool MapConversion::HandToParent(const ConversionResult& result) const {
    // The parent prints the line and adds up the totals.
    const std::string record = FormatResultRecord(result);
    // The record goes out in a single write. A short count is a failure like -1 is, since the
    // parent could not use part of a record.
    if (::write(kChildResultDescriptor, record.data(), record.size()) != static_cast<ssize_t>(record.size())) {
        PrintError("gridmint", inputName_ + ": cannot hand the summary to the batch: " + std::strerror(errno));
        return false;
    }
    return true;
}

void MapConversion::PrintSummary(double seconds) const {
    char time[32];
    std::snprintf(time, sizeof time, "%.3f s", seconds);
    PrintMessage(inputName_ + " -> " + outputName_ + ": map \"" + summary_.name + "\", " +
                 Plural(summary_.cells, "cell", "cells") + ", " + Plural(summary_.records, "record", "records") + ", " +
                 Plural(summary_.bytes, "byte", "bytes") + " in " + time);
    // Said only when line ends were changed in reading, so a map with CR LF throughout gets no
    // such line.
    if (summary_.widenedLineEnds > 0) {
        PrintMessage("read " + Plural(summary_.widenedLineEnds, "line feed", "line feeds") +
                     " without a carriage return as CR LF");
    }
    PrintMessage(report_.SummaryLine());
    if (report_.otherSections() > 0) {
        PrintMessage(report_.OtherSectionsLine());
    }
}

void MapConversion::WriteJson(const ConversionResult& result, bool ok, double seconds) const {
    JsonSummary json;
    json.Set("map", input_).Set("output", output_).Set("ok", ok).SetConversion(result);
    // Takes the warnings as they were first worded, not the escaped copies in the result.
    json.Set("warnings", warnings_).SetSeconds("seconds", seconds);
    json.Write();
}

} // namespace

// The conversion object lasts only for this call, so the caller's options need to live no longer
// than that.
int RunConvert(const ConvertOptions& options) { return MapConversion(options).Run(); }

} // namespace gridmint::cli
