// SPDX-License-Identifier: MIT
#include "cli/command_convert.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/child_processes.h"
#include "cli/command_line.h"
#include "cli/convert_batch.h"
#include "cli/exit_codes.h"
#include "cli/result_record.h"
#include "cli/terminal_text.h"
#include "cli/usage_error.h"
#include "engine/engine.h"
#include "engine/text_check.h"
#include "platform/same_file.h"
#include "report/conversion_report.h"
#include "split/whole_grid_check.h"

namespace gridmint::cli {

namespace {

// Converts Polish maps into indexed maps. The check step gives each map an output path and refuses
// maps that would share one; the run step then converts a single map in this process or passes
// several to RunConvertBatch. A conversion works on the engine's shared globals, such as mapText,
// mapName and recordCount, so loading, scanning, building and saving must keep that order, with
// the report opened before the scan and closed after the build. The outcome leaves as messages for
// a reader or, with --result-record, as one record on the child's result descriptor, and the exit
// code sums it up.
std::string InFolder(const std::string& folder, const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// Works on the text of the path alone: "out/./a.mpi" and "out/a.mpi" become equal, while two names
// joined by a symbolic link stay different.
std::string Normal(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

// What a conversion found worth a warning before and after its build.
std::vector<std::string> WarningsAfterLoad(const std::string& map) {
    // Each case returns at once, so a file gets at most one of these warnings, and an empty one is
    // called empty rather than judged as text.
    if (mapTextLength == 0) {
        return {map + ": the file is empty"};
    }
    if (!LooksLikeText(std::span<const unsigned char>(mapText, static_cast<size_t>(mapTextLength)))) {
        return {map + ": the file does not look like text (it holds zero bytes or many control bytes); is it a map?"};
    }
    return {};
}

// The scan names a map "ERROR" when it finds no name; a map may also be
// called that. Looked at right after the scan, before the build cuts the text.
bool MissedTheMapName() {
    constexpr std::string_view kStandIn = "ERROR";
    // Any other name ends the check here; what follows tells a map really called ERROR from one
    // without a name.
    if (std::string_view(reinterpret_cast<const char*>(mapName)) != kStandIn) {
        return false;
    }
    // The smaller of the two lengths keeps the view inside a text shorter than 1024 bytes.
    const std::string_view start(reinterpret_cast<const char*>(mapText),
                                 static_cast<size_t>(std::min<int32_t>(mapTextLength, 1024)));
    // The carriage return makes the value match as a whole: "Name=ERROR" at a line's end counts as
    // a real name, "Name=ERROR2" does not.
    return start.find("=ERROR\r") == std::string_view::npos;
}

} // namespace

// A dot counts as the start of an extension when it belongs to the last path component and does
// not directly follow the slash. "maps/a.mp" has its slash at 4 and its dot at 6, so it gives
// "maps/a.mpi"; "maps/.mp" has its dot at 5 and becomes "maps/.mp.mpi"; in "a.b/map" the dot lies
// before the slash, which gives "a.b/map.mpi".
std::string DefaultOutputPath(const std::string& input) {
    const auto slash = input.find_last_of('/');
    const auto dot = input.find_last_of('.');
    const bool hasExtension = dot != std::string::npos &&
                              (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? input.substr(0, dot) : input) + ".mpi";
}

// Must run before RunConvert, which takes its output path from the list filled here. A UsageError
// leaves before any map is loaded.
void CheckConvertOptions(ConvertOptions& options) {
    if (options.maps.empty()) {
        throw UsageError("no map file given");
    }
    // The parsed value is dropped; the point is that RunConvert can later parse the same text and
    // dereference the result without testing it.
    if (!options.wholeGrid.empty() && !split::ParseWholeGridArgument(options.wholeGrid)) {
        throw UsageError("--whole-grid expects four numbers separated by commas");
    }
    if (!options.output.empty() && options.maps.size() > 1) {
        throw UsageError("-o names the output of one map; with several maps, use -d OUTDIR");
    }
    if (!options.output.empty() && !options.outputFolder.empty()) {
        throw UsageError("-o and -d cannot be used together");
    }
    // Cleared first so that outputs[i] belongs to maps[i] even if the check runs again on the same
    // options.
    options.outputs.clear();
    for (const std::string& map : options.maps) {
        if (!options.output.empty()) {
            // With -o there is exactly one map by now, so this name is pushed once.
            options.outputs.push_back(options.output);
        } else if (!options.outputFolder.empty()) {
            // The extension is changed first, then the map's own folder is dropped: "a/x.mp" with
            // -d out gives "out/x.mpi".
            options.outputs.push_back(InFolder(options.outputFolder, DefaultOutputPath(map)));
        } else {
            options.outputs.push_back(DefaultOutputPath(map));
        }
    }
    // Told apart by their names alone, as the parse touches no file: two maps
    // writing one file would lose one of them whatever the order. (With the
    // outputs named after the maps, one map's output can only replace another
    // map that writes that same output.)
    for (size_t i = 0; i < options.maps.size(); ++i) {
        // Starting at i + 1 compares each pair once and never an output with itself.
        for (size_t j = i + 1; j < options.maps.size(); ++j) {
            // With -d out, "a/x.mp" and "b/x.mp" both lead to "out/x.mpi" and are refused here.
            if (Normal(options.outputs[i]) == Normal(options.outputs[j])) {
                throw UsageError("'" + options.maps[i] + "' and '" + options.maps[j] + "' would both write '" +
                                 options.outputs[i] + "'");
            }
        }
    }
}

// Converts the first map of the checked options to the first output. Engine errors caught here
// become a message and an exit code; maps and outputs must not be empty, as front() is taken from
// both.
int RunConvert(const ConvertOptions& options) {
    const std::string& input = options.maps.front();
    const std::string& output = options.outputs.front();
    // Needed even without -o: a map named "a.mpi" gets the default output "a.mpi", and saving
    // would replace the source with its own conversion.
    if (SameFile(input, output)) {
        PrintMessage("gridmint: Cannot create file " + output + ": it is the map being converted");
        return kExitUsage;
    }
    // A global the build reads, so it is set on every run, to either value, before the build
    // starts.
    objectSearch = options.plainSearch ? ObjectSearch::kPlain : ObjectSearch::kFast;
    // The time covers loading to saving; a steady clock keeps a change of the system's time out of
    // it.
    const auto started = std::chrono::steady_clock::now();
    // Accounts for the objects the build leaves out by listening to the
    // build; it changes nothing in the output. Counting costs next to nothing,
    // so it always runs (the warnings and --strict need it too); the list
    // also needs each object's line and header.
    report::ConversionReport report(options.report ? report::ReportDetail::kEachObject
                                                   : report::ReportDetail::kCounts);
    std::vector<std::string> warnings;
    // A tile of a split: which objects the tile alone loses (see split/).
    std::optional<split::WholeGridCheck> wholeGridCheck;
    if (!options.wholeGrid.empty()) {
        // The dereference relies on CheckConvertOptions having accepted the same text.
        wholeGridCheck.emplace(*split::ParseWholeGridArgument(options.wholeGrid));
    }
    try {
        LoadMapFile(input);
        warnings = WarningsAfterLoad(input);
        report.Begin();
        ScanNameAndBounds();
        // Has to stand between the scan, which sets mapName, and the build. A file already
        // reported as empty or not text gets no second warning about its name.
        if (warnings.empty() && MissedTheMapName()) {
            warnings.push_back(input + ": no map name found (no \"Name=\" line near the start); the file names the map \"ERROR\"");
        }
        {
            // The inner block ends the subscription as soon as the build is over. The check itself
            // is declared outside, so it outlives the subscription and its counts can still be
            // read for the record.
            std::optional<BuildSubscription> subscription;
            if (wholeGridCheck) {
                // Prepared after the scan and before the build changes the text, and before
                // subscribing, so that the check is ready for the first event.
                wholeGridCheck->Prepare(MapTextView(), CurrentGridLines());
                subscription.emplace(*wholeGridCheck);
            }
            BuildIndexedMap();
        }
        report.Finish();
        // The first step that is given the output path; an error in loading, scanning or building
        // leaves an earlier output file as it was.
        SaveIndexedMap(output);
    } catch (const EOutputOverflow& error) {
        // Handlers are tried in order, so this one stands before the one for Exception; it adds
        // the output's path to the message.
        PrintMessage("gridmint: Cannot create file " + output + ": " + error.what());
        return kExitFailure;
    } catch (const Exception& error) {
        PrintMessage("gridmint: " + error.FullMessage());
        return kExitFailure;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::string name = reinterpret_cast<const char*>(mapName);
    // Skipped when another warning already explains the missing records, as with an empty file. A
    // map in which no object was found gives no warning either.
    if (recordCount == 0 && warnings.empty()) {
        const int32_t found = report.objectsFound();
        if (found > 0) {
            warnings.push_back(input + ": no record was written although " + std::to_string(found) +
                               (found == 1 ? " object was" : " objects were") + " found");
        }
    }
    // Printed before the output modes part ways, so warnings appear with --quiet and in a child of
    // a batch as well.
    for (const std::string& warning : warnings) {
        PrintWarning(warning);
    }
    const int leftOut = report.leftOutCount();
    if (options.resultRecord) {
        // A batch's or a split's child: the parent prints the line and adds
        // up the totals.
        ConversionResult result;
        result.name = Shown(name);
        result.cells = cellHeaderCount;
        result.records = recordCount;
        // The same sum as in the printed summary, so a parent's total agrees with the lines for
        // single maps.
        result.bytes = outputLength + kTrailingBytes;
        result.found = report.objectsFound();
        result.leftOut = leftOut;
        if (wholeGridCheck) {
            // Filled for a tile of a split alone; hasReasons marks the record as carrying these
            // counts.
            result.hasReasons = true;
            for (const auto& [reason, count] : report.leftOutByReason()) {
                result.byReason[reason] = count;
            }
            result.byTileExtent = wholeGridCheck->leftOutByTileExtent();
            result.placedApartLines = wholeGridCheck->placedApartLines();
        }
        const std::string record = FormatResultRecord(result);
        // A short write counts as a failure too, as part of a record is no use to the parent. The
        // map has been saved by this point, so the failure concerns the summary and not the output
        // file.
        if (::write(kChildResultDescriptor, record.data(), record.size()) != static_cast<ssize_t>(record.size())) {
            PrintMessage("gridmint: " + input + ": cannot hand the summary to the batch: " + std::strerror(errno));
            return kExitFailure;
        }
    } else if (!options.quiet) {
        // The fixed buffer takes numbers and fixed words; the paths and the map name, whose
        // lengths are open, are joined as strings below.
        char counts[128];
        std::snprintf(counts, sizeof counts, "%d cells, %d records, %d bytes in %.3f s", cellHeaderCount, recordCount,
                      outputLength + kTrailingBytes, seconds);
        PrintMessage(input + " -> " + output + ": map \"" + name + "\", " + counts);
        if (widenedLineEnds > 0) {
            PrintMessage("read " + std::to_string(widenedLineEnds) + " line feeds without a carriage return as CR LF");
        }
        PrintMessage(report.SummaryLine());
        if (report.otherSections() > 0) {
            PrintMessage(report.OtherSectionsLine());
        }
    }
    // Independent of --quiet and --result-record. The list goes to standard output, apart from the
    // summary on standard error, so it can be redirected by itself.
    if (options.report) {
        report.WriteList(stdout);
    }
    // Judged last, once the file is saved and the summary and list are out, so --strict changes
    // the exit status and not what is written. One object left out without a warning gives "0
    // warnings, 1 object left out".
    if (options.strict && (!warnings.empty() || leftOut > 0)) {
        PrintMessage("gridmint: " + input + ": failed by --strict (" + std::to_string(warnings.size()) +
                     (warnings.size() == 1 ? " warning, " : " warnings, ") + std::to_string(leftOut) +
                     (leftOut == 1 ? " object" : " objects") + " left out); " + output + " was written whole");
        return kExitFailure;
    }
    return kExitOkay;
}

void RegisterConvertCommand(CommandLine& commandLine) {
    // The parser's bindings refer to fields of this object and both callbacks hold a share of it,
    // so it lives on after this function returns.
    auto options = std::make_shared<ConvertOptions>();
    Command& command = commandLine.Add(
        "convert", "Convert Polish maps (.mp) into indexed maps (.mpi)",
        "gridmint convert MAP.mp [-o OUT.mpi] [--quiet] [--report] [--strict]\n"
        "gridmint convert MAP.mp... [-d OUTDIR] [-j N] [--keep-going] [--quiet] [--report] [--strict]",
        "Converts the Polish map MAP.mp into an Indexed Polish Format Map. The file\n"
        "written is byte for byte the one the window's CONVERT TO MPI writes. Several\n"
        "maps are converted one after another, or N at a time with -j, each in a\n"
        "process of its own; each map gets one line, and a total follows.",
        "A summary (map name, cells, records, bytes, time) goes to standard error.\n"
        "The output is replaced only once it has been written whole. The summary\n"
        "ends with how many objects were left out of the file and why: objects found\n"
        "(every \"[PO\" section) = records written + objects left out; other sections\n"
        "are counted apart. The file is the same with or without --report.\n"
        "\n"
        "A map that does not look like text, has no map name, or gives no record\n"
        "although it has objects gets a line \"gridmint: warning: ...\" on standard\n"
        "error; the file is written all the same.\n"
        "\n"
        "With several maps, the first failure stops the batch (maps already started\n"
        "finish) unless --keep-going is given. Two maps may not write the same output.\n"
        "While maps are converted, a line on standard error shows the maps done, their\n"
        "bytes and the time, when standard error is a terminal.\n"
        "\n"
        "Every option may be given once; an empty file name is bad usage.\n"
        "\n"
        "EXIT STATUS\n"
        "  0  every map was converted\n"
        "  1  a map could not be read or its output could not be written (the message\n"
        "     names the file; no output file is left behind), or --strict failed it\n"
        "  2  bad usage");
    command.Positionals("MAP.mp", options->maps, "the maps to convert");
    command.Option("-o,--output", options->output, "OUT.mpi",
                   "write to OUT.mpi (default: MAP with the extension .mpi);\n"
                   "only with one map");
    command.Option("-d,--output-dir", options->outputFolder, "OUTDIR",
                   "write each output into OUTDIR (default: beside its map)");
    command.Option("-j,--jobs", options->jobs, "N", "convert up to N maps at once (default: 1)",
                   WholeNumberCheck(1, kMostJobs));
    command.Flag("-k,--keep-going", options->keepGoing,
                 "after a map fails, convert the others all the same\n"
                 "(the exit status is 1 at the end)");
    command.Flag("-q,--quiet", options->quiet,
                 "print no summary (warnings and errors still go to\n"
                 "standard error)");
    command.Flag("--report", options->report,
                 "list every object left out of the file on standard\n"
                 "output: its line in the map, its section header, why,\n"
                 "and its first pair where it has one");
    command.Flag("--strict", options->strict,
                 "exit with status 1 after any warning or any object\n"
                 "left out (the file is still written whole)");
    command.Flag("--plain-search", options->plainSearch,
                 "find the objects with the plain reference search, which\n"
                 "passes over the whole map once per cell and per object;\n"
                 "the output is the same, only much slower on large maps",
                 kDebuggingGroup);
    // How a batch's children hand their summary back; not for people.
    command.Flag("--result-record", options->resultRecord, "", kHiddenGroup);
    // A split's child: the whole map's grid, to tell what the tile alone loses.
    command.Option("--whole-grid", options->wholeGrid, "EDGES", "", kHiddenGroup);
    // The check changes the options as well as judging them: it fills the outputs that the run
    // step reads.
    command.check = [options] { CheckConvertOptions(*options); };
    command.run = [options] {
        // The number of maps alone decides: a single map is converted in this process even when -j
        // is given.
        return options->maps.size() == 1 ? RunConvert(*options) : RunConvertBatch(*options);
    };
}

} // namespace gridmint::cli
