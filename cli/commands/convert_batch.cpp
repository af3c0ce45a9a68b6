// SPDX-License-Identifier: MIT
#include "cli/commands/convert_batch.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <optional>

#include "cli/commands/output_paths.h"
#include "cli/processes/child_processes.h"
#include "cli/processes/convert_child.h"
#include "cli/commands/convert_command.h"
#include "cli/parser/exit_codes.h"
#include "cli/output/json_summary.h"
#include "cli/output/progress_line.h"
#include "cli/processes/result_record.h"
#include "cli/output/standard_streams.h"
#include "cli/output/terminal_text.h"

namespace gridmint::cli {

namespace {

// The child's first error, without the program's name, for --json.
std::string FirstError(const std::string& err) {
    const std::string line = err.substr(0, err.find('\n'));
    const std::string prefix = "gridmint: ";
    return line.starts_with(prefix) ? line.substr(prefix.size()) : line;
}

int64_t FileSize(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
}

} // namespace

int RunConvertBatch(const ConvertOptions& options) {
    const size_t count = options.maps.size();
    std::vector<int64_t> sizes(count);
    int64_t totalBytes = 0;
    for (size_t i = 0; i < count; ++i) {
        sizes[i] = FileSize(options.maps[i]);
        totalBytes += sizes[i];
    }
    if (!options.outputFolder.empty() && !MakeOutputFolder("gridmint", options.outputFolder)) {
        return kExitFailure;
    }
    const auto started = std::chrono::steady_clock::now();
    ProgressLine progress(static_cast<int>(count), totalBytes, "maps", !options.quiet);
    std::vector<std::optional<ChildOutcome>> outcomes(count);
    size_t nextToPrint = 0;
    int done = 0;
    int64_t bytesDone = 0;
    int converted = 0;
    int failed = 0;
    ConversionResult total;

    // Prints what the maps finished so far have to say, in the order given.
    const auto printFinished = [&] {
        progress.Clear();
        while (nextToPrint < count && outcomes[nextToPrint]) {
            const ChildOutcome& outcome = *outcomes[nextToPrint];
            const std::string& map = options.maps[nextToPrint];
            // A reader that went away (| head) ends the batch here, and its
            // children with it.
            WriteStandardOutput(outcome.out);
            std::fputs(outcome.err.c_str(), stderr);
            const std::optional<ConversionResult> result = ParseResultRecord(outcome.result);
            std::string failure;
            if (outcome.signal != 0) {
                failure = map + ": the conversion was ended by signal " + std::to_string(outcome.signal);
                PrintError("gridmint", failure);
            } else if (outcome.exitCode != kExitOkay || !result) {
                failure = FirstError(outcome.err);
                if (outcome.err.empty()) {
                    failure = map + ": the conversion failed (exit status " + std::to_string(outcome.exitCode) + ")";
                    PrintError("gridmint", failure);
                }
            }
            if (options.json) {
                JsonSummary summary;
                summary.Set("map", map).Set("output", options.outputs[nextToPrint]).Set("ok", failure.empty());
                if (result) {
                    summary.SetConversion(*result).Set("warnings", result->warnings).SetSeconds("seconds", result->seconds);
                }
                if (!failure.empty()) {
                    summary.Set("error", failure);
                }
                summary.Write();
            }
            if (result) {
                if (!options.quiet) {
                    // The name was escaped by the child and is printed as it came.
                    const std::string line = EscapeText(map + " -> " + options.outputs[nextToPrint]) + ": map \"" +
                                             result->name + "\", " + Plural(result->cells, "cell", "cells") + ", " +
                                             Plural(result->records, "record", "records") + ", " +
                                             std::to_string(result->leftOut) + " left out\n";
                    std::fputs(line.c_str(), stderr);
                }
                total.Add(*result);
            }
            ++nextToPrint;
        }
        progress.Update(done, bytesDone);
    };

    progress.Update(0, 0);
    ChildBatch batch;
    batch.count = count;
    batch.jobs = options.jobs;
    batch.task = [&](size_t map) {
        ConvertChild child;
        child.map = options.maps[map];
        child.output = options.outputs[map];
        child.report = options.report;
        child.strict = options.strict;
        child.plainSearch = options.plainSearch;
        return ConvertChildTask(child);
    };
    batch.ended = [&](ChildOutcome outcome) {
        const size_t id = outcome.id;
        if (!outcome.startError.empty()) {
            outcome.err = "gridmint: " + EscapeText(options.maps[id]) + ": " + outcome.startError + "\n";
        }
        const bool success = outcome.startError.empty() && outcome.signal == 0 && outcome.exitCode == kExitOkay;
        ++(success ? converted : failed);
        ++done;
        bytesDone += outcome.startError.empty() ? sizes[id] : 0;
        outcomes[id] = std::move(outcome);
        printFinished();
        return success || options.keepGoing;
    };
    batch.tick = [&] { progress.Tick(); };
    const size_t launched = RunChildren(batch);
    progress.Clear();
    const size_t notStarted = count - launched;
    if (notStarted > 0) {
        PrintError("gridmint", "stopped after a failure; " + Plural(static_cast<int64_t>(notStarted), "map was", "maps were") +
                     " not converted (--keep-going converts them all the same)");
    }
    if (!options.quiet) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        char time[32];
        std::snprintf(time, sizeof time, "%.3f s", seconds);
        PrintMessage(Plural(converted, "map", "maps") + " converted, " + std::to_string(failed) + " failed" +
                     (notStarted > 0 ? ", " + std::to_string(notStarted) + " not started" : "") + ": " +
                     Plural(total.cells, "cell", "cells") + ", " + Plural(total.records, "record", "records") + ", " +
                     Plural(total.bytes, "byte", "bytes") + ", " + Plural(total.found, "object", "objects") +
                     " found, " + std::to_string(total.leftOut) + " left out, in " + time);
    }
    return failed == 0 && notStarted == 0 ? kExitOkay : kExitFailure;
}

} // namespace gridmint::cli
