// SPDX-License-Identifier: MIT
#include "cli/commands/convert_command.h"

#include <cerrno>
#include <fcntl.h>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <unordered_map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "cli/processes/child_processes.h"
#include "cli/parser/command_line.h"
#include "cli/commands/convert_batch.h"
#include "cli/parser/exit_codes.h"
#include "cli/output/json_summary.h"
#include "cli/processes/result_record.h"
#include "cli/output/standard_streams.h"
#include "cli/output/terminal_text.h"
#include "cli/parser/usage_error.h"
#include "engine/engine.h"
#include "engine/engine_errors.h"
#include "platform/same_file.h"
#include "report/conversion_report.h"
#include "split/whole_grid_check.h"

namespace gridmint::cli {

namespace {

std::string Normal(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

// What a conversion found worth a warning before its build.
std::vector<std::string> WarningsBeforeBuild(const std::string& map, const ScannedMap& scanned) {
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

} // namespace

std::string DefaultOutputPath(const std::string& input) {
    return IndexedMapPathFor(input);
}

std::string InFolder(const std::string& folder, const std::string& path) {
    return (std::filesystem::path(folder) / std::filesystem::path(path).filename()).string();
}

bool MakeOutputFolder(const std::string& command, const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder)) {
        PrintError(command, "cannot create folder " + folder + ": " +
                                (error ? error.message() : "a file of that name is in the way"));
        return false;
    }
    return true;
}

std::string TooLargeAdvice(const std::string& map) {
    return IsStandardStream(map) ? "; save it to a file and cut it into tiles with 'gridmint split MAP.mp -d DIR'"
                                 : "; cut it into tiles with 'gridmint split " + map + " -d DIR'";
}

void CheckConvertOptions(ConvertOptions& options) {
    if (options.maps.empty()) {
        throw EUsageError("no map file given");
    }
    // The descriptor a parent reads the record from; without it the record
    // could be handed to no one, after the output was written.
    if (options.resultRecord && ::fcntl(kChildResultDescriptor, F_GETFL) < 0) {
        throw EUsageError("--result-record is for this program's own child processes: descriptor " +
                         std::to_string(kChildResultDescriptor) + " is not open");
    }
    // A split's child learns the whole map's grid from its parent.
    const char* wholeGrid = options.resultRecord ? std::getenv(kWholeGridVariable) : nullptr;
    options.wholeGrid = wholeGrid != nullptr ? wholeGrid : "";
    if (!options.wholeGrid.empty() && !split::ParseWholeGridArgument(options.wholeGrid)) {
        throw EUsageError(std::string(kWholeGridVariable) + " holds no four grid edges (top, left, bottom, right) "
                                                               "on the globe, separated by commas");
    }
    if (!options.output.empty() && options.maps.size() > 1) {
        throw EUsageError("-o names the output of one map; with several maps, use -d OUTDIR");
    }
    if (!options.output.empty() && !options.outputFolder.empty()) {
        throw EUsageError("-o and -d cannot be used together");
    }
    RefuseStandardStream({options.outputFolder}, "the output folder");
    if (options.maps.size() > 1) {
        RefuseStandardStream(options.maps, "one of several maps");
        // Nor standard input by another name: the children converting side
        // by side would each read a part of its bytes.
        for (const std::string& map : options.maps) {
            if (ReadAsStream(map)) {
                throw EUsageError("'" + map + "' is standard input, which cannot be one of several maps; name a file");
            }
        }
    } else if (IsStandardStream(options.maps.front()) && options.output.empty()) {
        throw EUsageError("a map read from standard input ('-') needs -o OUT.mpi (or -o - for standard output)");
    }
    if (IsStandardStream(options.output)) {
        if (::isatty(STDOUT_FILENO) == 1) {
            throw EUsageError("-o - writes the indexed map to standard output, which is a terminal; "
                              "redirect it to a file or a pipe");
        }
        if (options.report || options.json) {
            throw EUsageError(std::string("-o - writes the indexed map to standard output, where ") +
                              (options.report ? "--report" : "--json") + " writes too");
        }
    }
    options.outputs.clear();
    for (const std::string& map : options.maps) {
        if (!options.output.empty()) {
            options.outputs.push_back(options.output);
        } else if (!options.outputFolder.empty()) {
            options.outputs.push_back(InFolder(options.outputFolder, DefaultOutputPath(map)));
        } else {
            options.outputs.push_back(DefaultOutputPath(map));
        }
    }
    RefuseSharedOutputs(options.maps, options.outputs);
}

void RefuseSharedOutputs(const std::vector<std::string>& maps, const std::vector<std::string>& outputs) {
    // Looked up by name, so that thousands of maps cost no more than reading
    // their names (comparing every pair would take minutes).
    std::unordered_map<std::string, size_t> firstWriter;
    for (size_t i = 0; i < maps.size(); ++i) {
        const auto [earlier, fresh] = firstWriter.emplace(Normal(outputs[i]), i);
        if (!fresh && !WritesStraight(outputs[i])) {
            throw EUsageError("'" + maps[earlier->second] + "' and '" + maps[i] + "' would both write '" +
                              outputs[earlier->second] + "'");
        }
    }
}

namespace {

// Converts the map: a named file as the window loads it; standard input and
// other streams (a pipe, /dev/stdin) read to their end first, as they cannot
// be measured.
ConversionSummary ConvertMap(const std::string& input, const ConversionOptions& conversion) {
    if (!ReadAsStream(input)) {
        return Convert(input, conversion);
    }
    bool tooLarge = false;
    const std::vector<unsigned char> bytes = ReadWholeStream(input, kMapTextSize, tooLarge);
    if (tooLarge) {
        throw EMapTooLargeError("Cannot load " + InputName(input) +
                                     ": it holds more than the 17000000 bytes a map may have");
    }
    return Convert(bytes, InputName(input), conversion);
}

void SaveOutput(const std::string& output, const ConversionSummary& summary) {
    if (WritesStraight(output)) {
        WriteStraight(output, summary.output.bytes, summary.output.length);
    } else {
        SaveIndexedMap(output);
    }
}

// With --json, a map that failed still gets its object, saying why.
void WriteFailure(const ConvertOptions& options, const std::string& input, const std::string& output,
                  const std::string& error) {
    if (options.json) {
        JsonSummary()
            .Set("map", input)
            .Set("output", output)
            .Set("ok", false)
            .Set("error", AfterColon(error))
            .Write();
    }
}

} // namespace

int RunConvert(const ConvertOptions& options) {
    const std::string& input = options.maps.front();
    const std::string& output = options.outputs.front();
    const std::string inputName = InputName(input);
    const std::string outputName = OutputName(output);
    if (!IsStandardStream(input) && !WritesStraight(output) && SameFile(input, output)) {
        PrintError("gridmint", "cannot create file " + output + ": it is the map being converted");
        return kExitUsage;
    }
    if (!options.outputFolder.empty() && !options.resultRecord && !MakeOutputFolder("gridmint", options.outputFolder)) {
        WriteFailure(options, input, output, "cannot create folder " + options.outputFolder);
        return kExitFailure;
    }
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
        wholeGridCheck.emplace(*split::ParseWholeGridArgument(options.wholeGrid));
    }
    ConversionOptions conversion;
    conversion.search = options.plainSearch ? ObjectSearch::kPlain : ObjectSearch::kFast;
    conversion.listeners.push_back(&report);
    if (wholeGridCheck) {
        conversion.listeners.push_back(&*wholeGridCheck);
    }
    conversion.beforeBuild = [&](const ScannedMap& scanned) {
        warnings = WarningsBeforeBuild(inputName, scanned);
        if (wholeGridCheck) {
            wholeGridCheck->Prepare(scanned.text, CurrentGridLines());
        }
        return true;
    };
    ConversionSummary summary;
    try {
        summary = ConvertMap(input, conversion);
        report.Finish();
        SaveOutput(output, summary);
    } catch (const EMapTooLargeError& error) {
        PrintError("gridmint", error.FullMessage() + TooLargeAdvice(input));
        WriteFailure(options, input, output, error.FullMessage());
        return kExitFailure;
    } catch (const EOutputOverflowError& error) {
        PrintError("gridmint", "cannot create file " + outputName + ": " + error.what());
        WriteFailure(options, input, output, error.what());
        return kExitFailure;
    } catch (const Exception& error) {
        PrintError("gridmint", error.FullMessage());
        WriteFailure(options, input, output, error.FullMessage());
        return kExitFailure;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::string& name = summary.name;
    if (summary.records == 0 && warnings.empty()) {
        const int32_t found = report.objectsFound();
        if (found > 0) {
            warnings.push_back(inputName + ": no record was written although " +
                               Plural(found, "object was", "objects were") + " found");
        }
    }
    for (const std::string& warning : warnings) {
        PrintWarning(warning);
    }
    const int leftOut = report.leftOutCount();
    ConversionResult result;
    result.name = EscapeText(name);
    result.cells = summary.cells;
    result.records = summary.records;
    result.bytes = summary.bytes;
    result.found = report.objectsFound();
    result.leftOut = leftOut;
    result.hasReasons = true;
    for (const auto& [reason, count] : report.leftOutByReason()) {
        result.byReason[reason] = count;
    }
    if (wholeGridCheck) {
        result.byTileExtent = wholeGridCheck->leftOutByTileExtent();
        result.placedApartLines = wholeGridCheck->placedApartLines();
    }
    for (const std::string& warning : warnings) {
        result.warnings.push_back(EscapeText(warning));
    }
    result.seconds = seconds;
    if (options.resultRecord) {
        // A batch's or a split's child: the parent prints the line and adds
        // up the totals.
        const std::string record = FormatResultRecord(result);
        if (::write(kChildResultDescriptor, record.data(), record.size()) != static_cast<ssize_t>(record.size())) {
            PrintError("gridmint", inputName + ": cannot hand the summary to the batch: " + std::strerror(errno));
            return kExitFailure;
        }
    } else if (!options.quiet) {
        char time[32];
        std::snprintf(time, sizeof time, "%.3f s", seconds);
        PrintMessage(inputName + " -> " + outputName + ": map \"" + name + "\", " + Plural(summary.cells, "cell", "cells") +
                     ", " + Plural(summary.records, "record", "records") + ", " +
                     Plural(summary.bytes, "byte", "bytes") + " in " + time);
        if (summary.widenedLineEnds > 0) {
            PrintMessage("read " + Plural(summary.widenedLineEnds, "line feed", "line feeds") + " without a carriage return as CR LF");
        }
        PrintMessage(report.SummaryLine());
        if (report.otherSections() > 0) {
            PrintMessage(report.OtherSectionsLine());
        }
    }
    if (options.report && !report.WriteList(stdout, inputName)) {
        StandardOutputFailed(errno);
    }
    const bool failedByStrict = options.strict && (!warnings.empty() || leftOut > 0);
    if (options.json) {
        JsonSummary summary;
        summary.Set("map", input).Set("output", output).Set("ok", !failedByStrict).SetConversion(result);
        summary.Set("warnings", warnings).SetSeconds("seconds", seconds);
        summary.Write();
    }
    if (failedByStrict) {
        PrintError("gridmint", inputName + ": failed by --strict (" +
                                   Plural(static_cast<int64_t>(warnings.size()), "warning", "warnings") + ", " +
                                   Plural(leftOut, "object", "objects") + " left out); " + outputName +
                                   " was written whole");
        return kExitFailure;
    }
    return kExitOkay;
}

void RegisterConvertCommand(CommandLine& commandLine) {
    auto options = std::make_shared<ConvertOptions>();
    Command& command = commandLine.Add(
        "convert", "Convert Polish maps (.mp) into indexed maps (.mpi)",
        "gridmint convert MAP.mp [-o OUT.mpi] [--quiet] [--report] [--strict] [--json]\n"
        "gridmint convert MAP.mp... [-d OUTDIR] [-j N] [--keep-going] [--quiet] [--report] [--strict] [--json]\n"
        "gridmint convert - -o OUT.mpi        (the map from standard input)\n"
        "gridmint convert MAP.mp -o - | ...   (the indexed map to standard output)",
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
        "error; the file is written all the same. A map of more than 17000000 bytes\n"
        "is refused: 'gridmint split MAP.mp -d DIR' cuts it into tiles.\n"
        "\n"
        "'-' as the map reads it from standard input (give -o); '-o -' writes the\n"
        "indexed map to standard output when that is not a terminal. An output that\n"
        "is not a regular file (/dev/null for a dry run, a pipe) is written straight.\n"
        "\n"
        "With several maps, the first failure stops the batch (maps already started\n"
        "finish) unless --keep-going is given. Two maps may not write the same output.\n"
        "While maps are converted, a line on standard error shows the maps done, their\n"
        "bytes and the time, when standard error is a terminal and --quiet is not given.\n"
        "\n"
        "Every option may be given once; an empty file name is bad usage.\n"
        "\n"
        "EXIT STATUS\n"
        "  0  every map was converted\n"
        "  1  a map could not be read or its output could not be written (the message\n"
        "     names the file; no output file is left behind), or --strict failed it\n"
        "  2  bad usage");
    command.Positionals("MAP.mp", options->maps, "the maps to convert ('-': standard input)");
    command.Option("-o,--output", options->output, "OUT.mpi",
                   "write to OUT.mpi (default: MAP with the extension .mpi);\n"
                   "only with one map; '-' is standard output");
    command.Option("-d,--output-dir", options->outputFolder, "OUTDIR",
                   "write each output into OUTDIR, made if missing\n"
                   "(default: beside its map)");
    command.Option("-j,--jobs", options->jobs, "N", "convert up to N maps at once (default: 1)",
                   WholeNumberCheck(1, kMostJobs));
    command.Flag("-k,--keep-going", options->keepGoing,
                 "after a map fails, convert the others all the same\n"
                 "(the exit status is 1 at the end)");
    command.Flag("-q,--quiet", options->quiet,
                 "print no summary and no progress (warnings and errors\n"
                 "still go to standard error)");
    command.Flag("--report", options->report,
                 "list every object left out of the file on standard\n"
                 "output, one a line as MAP:LINE: HEADER: why, with its\n"
                 "first pair where it has one");
    command.Flag("--strict", options->strict,
                 "exit with status 1 after any warning or any object\n"
                 "left out (the file is still written whole)");
    command.Flag("--json", options->json,
                 "write one JSON object per map to standard output: map,\n"
                 "output, ok, name, cells, records, bytes, objects_found,\n"
                 "left_out, left_out_by_reason, warnings, seconds");
    command.Flag("--plain-search", options->plainSearch,
                 "find the objects with the plain reference search, which\n"
                 "passes over the whole map once per cell and per object;\n"
                 "the output is the same, only much slower on large maps",
                 kDebuggingGroup);
    // How a batch's children hand their summary back; not for people.
    command.Flag("--result-record", options->resultRecord, "", kHiddenGroup);
    command.check = [options] { CheckConvertOptions(*options); };
    command.run = [options] {
        return options->maps.size() == 1 ? RunConvert(*options) : RunConvertBatch(*options);
    };
}

} // namespace gridmint::cli
