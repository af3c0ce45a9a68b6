// SPDX-License-Identifier: MIT
#include "cli/command_convert.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "report/conversion_report.h"
#include "cli/exit_codes.h"
#include "cli/usage_error.h"
#include "engine/engine.h"
#include "platform/same_file.h"

namespace gridmint::cli {

namespace {

void PrintConvertHelp() {
    std::printf("Usage: gridmint convert MAP.mp [-o OUT.mpi] [--quiet] [--report]\n"
                "\n"
                "Converts the Polish map MAP.mp into an Indexed Polish Format Map. The file\n"
                "written is byte for byte the one the window's CONVERT TO MPI writes.\n"
                "\n"
                "OPTIONS\n"
                "  -o, --output OUT  write to OUT (default: MAP with the extension .mpi)\n"
                "  -q, --quiet       print no summary\n"
                "      --report      list every object left out of the file on standard\n"
                "                    output: its line in the map, its section header, why,\n"
                "                    and its first pair where it has one\n"
                "  -h, --help        show this help\n"
                "\n"
                "DEBUGGING\n"
                "  --plain-search    find the objects with the plain reference search, which\n"
                "                    passes over the whole map once per cell and per object;\n"
                "                    the output is the same, only much slower on large maps\n"
                "\n"
                "A summary (map name, cells, records, bytes, time) goes to standard error.\n"
                "The output is replaced only once it has been written whole. The summary\n"
                "ends with how many objects were left out of the file and why: objects found\n"
                "(every \"[PO\" section) = records written + objects left out; other sections\n"
                "are counted apart. The file is the same with or without --report.\n");
}

} // namespace

std::string DefaultOutputPath(const std::string& input) {
    const auto slash = input.find_last_of('/');
    const auto dot = input.find_last_of('.');
    const bool hasExtension = dot != std::string::npos &&
                              (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? input.substr(0, dot) : input) + ".mpi";
}

ConvertOptions ParseConvertArguments(const std::vector<std::string>& arguments) {
    ConvertOptions options;
    bool optionsEnded = false;
    std::vector<std::string> positional;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            positional.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "-h" || argument == "--help") {
            options.help = true;
        } else if (argument == "-q" || argument == "--quiet") {
            options.quiet = true;
        } else if (argument == "--report") {
            options.report = true;
        } else if (argument == "--plain-search") {
            options.plainSearch = true;
        } else if (argument == "-o" || argument == "--output") {
            if (i + 1 >= arguments.size()) {
                throw UsageError("option '" + argument + "' needs a file name");
            }
            options.output = arguments[++i];
        } else if (argument.rfind("--output=", 0) == 0) {
            options.output = argument.substr(std::strlen("--output="));
        } else {
            throw UsageError("unknown option '" + argument + "'");
        }
    }
    if (options.help) {
        return options;
    }
    if (positional.empty()) {
        throw UsageError("no map file given");
    }
    if (positional.size() > 1) {
        throw UsageError("more than one map file given ('" + positional[1] + "')");
    }
    options.input = positional[0];
    if (options.output.empty()) {
        options.output = DefaultOutputPath(options.input);
    }
    return options;
}

int RunConvert(const ConvertOptions& options) {
    if (SameFile(options.input, options.output)) {
        std::fprintf(stderr, "gridmint: Cannot create file %s: it is the map being converted\n",
                     options.output.c_str());
        return kExitUsage;
    }
    objectSearch = options.plainSearch ? ObjectSearch::kPlain : ObjectSearch::kFast;
    const auto started = std::chrono::steady_clock::now();
    // Accounts for the objects the build leaves out by listening to the
    // build; it changes nothing in the output. The summary needs only the
    // counts; the list also each object's line and header.
    report::ConversionReport report(options.report ? report::ReportDetail::kEachObject
                                                   : report::ReportDetail::kCounts);
    const bool accounting = !options.quiet || options.report;
    try {
        LoadMapFile(options.input);
        if (accounting) {
            report.Begin();
        }
        ScanNameAndBounds();
        BuildIndexedMap();
        if (accounting) {
            report.Finish();
        }
        SaveIndexedMap(options.output);
    } catch (const EOutputOverflow& error) {
        std::fprintf(stderr, "gridmint: Cannot create file %s: %s\n", options.output.c_str(),
                     error.what());
        return kExitFailure;
    } catch (const Exception& error) {
        std::fprintf(stderr, "gridmint: %s\n", error.FullMessage().c_str());
        return kExitFailure;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!options.quiet) {
        std::fprintf(stderr, "%s -> %s: map \"%s\", %d cells, %d records, %d bytes in %.3f s\n",
                     options.input.c_str(), options.output.c_str(),
                     reinterpret_cast<const char*>(mapName), cellHeaderCount, recordCount,
                     outputLength + kTrailingBytes, seconds);
        if (widenedLineEnds > 0) {
            std::fprintf(stderr, "read %d line feeds without a carriage return as CR LF\n",
                         widenedLineEnds);
        }
        std::fprintf(stderr, "%s\n", report.SummaryLine().c_str());
        if (report.otherSections() > 0) {
            std::fprintf(stderr, "%s\n", report.OtherSectionsLine().c_str());
        }
    }
    if (options.report) {
        report.WriteList(stdout);
    }
    return kExitOkay;
}

int RunConvertCommand(const std::vector<std::string>& arguments) {
    ConvertOptions options;
    try {
        options = ParseConvertArguments(arguments);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "gridmint convert: %s. Try 'gridmint convert --help'.\n",
                     error.what());
        return kExitUsage;
    }
    if (options.help) {
        PrintConvertHelp();
        return kExitOkay;
    }
    return RunConvert(options);
}

} // namespace gridmint::cli
