// SPDX-License-Identifier: MIT
#include "cli/commands/convert_batch.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <optional>

#include "cli/commands/convert_command.h"
#include "cli/commands/output_paths.h"
#include "cli/output/json_summary.h"
#include "cli/output/progress_line.h"
#include "cli/output/standard_streams.h"
#include "cli/output/terminal_text.h"
#include "cli/parser/exit_codes.h"
#include "cli/processes/child_processes.h"
#include "cli/processes/convert_child.h"
#include "cli/processes/result_record.h"

namespace gridmint::cli {

namespace {

// The child's first error, without the program's name, for --json.
std::string FirstError(const std::string& err) {
    // Without a line feed, find gives npos and substr takes the whole text, so empty or
    // unterminated output works too. "gridmint: a.mp: bad\nmore" becomes "a.mp: bad".
    const std::string line = err.substr(0, err.find('\n'));
    const std::string prefix = "gridmint: ";
    return line.starts_with(prefix) ? line.substr(prefix.size()) : line;
}

// A file that cannot be measured counts as 0 bytes. That only makes the progress total smaller; no
// error is raised here.
int64_t FileSize(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
}

// Several maps, each converted by a child; what each says is printed in the
// order the maps were given, as soon as it and the maps before it are done.
class ConvertBatch {
public:
    // Keeps a reference to the options, so they must outlive the batch. CheckConvertOptions must
    // have filled outputs already, because Task and PrintOne use one index for both maps and
    // outputs.
    explicit ConvertBatch(const ConvertOptions& options);
    int Run();

private:
    ChildTask Task(size_t map) const;
    // Counts the child that ended; false to start no further child.
    bool Ended(ChildOutcome outcome);
    // Prints what the maps finished so far have to say, in the order given.
    void PrintFinished();
    void PrintOne(size_t index, const ChildOutcome& outcome);
    void PrintTotal(size_t notStarted) const;

    const ConvertOptions& options_;
    // Must stay declared before sizes_ and outcomes_: members are initialised in declaration
    // order, and both vectors take their length from it.
    const size_t count_;
    std::vector<int64_t> sizes_;
    int64_t totalBytes_ = 0;
    std::chrono::steady_clock::time_point started_;
    std::optional<ProgressLine> progress_;
    // One slot per map, empty until that map's child has ended.
    std::vector<std::optional<ChildOutcome>> outcomes_;
    // Every map below this index has been printed already.
    size_t nextToPrint_ = 0;
    int done_ = 0;
    int64_t bytesDone_ = 0;
    int converted_ = 0;
    int failed_ = 0;
    // Adds up every result record that could be read, including those of maps that then failed by
    // --strict.
    ConversionResult total_;
};

ConvertBatch::ConvertBatch(const ConvertOptions& options)
    : options_(options), count_(options.maps.size()), sizes_(count_), outcomes_(count_) {
    for (size_t i = 0; i < count_; ++i) {
        sizes_[i] = FileSize(options.maps[i]);
        totalBytes_ += sizes_[i];
    }
}

int ConvertBatch::Run() {
    // The folder has to exist before the first child writes into it, so it is made once here,
    // ahead of all of them.
    if (!options_.outputFolder.empty() && !MakeOutputFolder("gridmint", options_.outputFolder)) {
        return kExitFailure;
    }
    started_ = std::chrono::steady_clock::now();
    // The callbacks below use progress_ without testing it, so it must be set before RunChildren
    // is called.
    progress_.emplace(static_cast<int>(count_), totalBytes_, "maps", !options_.quiet);
    progress_->Update(0, 0);
    ChildBatch batch;
    batch.count = count_;
    batch.jobs = options_.jobs;
    batch.task = [this](size_t map) { return Task(map); };
    batch.ended = [this](ChildOutcome outcome) { return Ended(std::move(outcome)); };
    batch.tick = [this] { progress_->Tick(); };
    const size_t launched = RunChildren(batch);
    progress_->Clear();
    // With 5 maps and 3 launched, 2 were not started. They are not in failed_, which is why the
    // exit status below tests both numbers.
    const size_t notStarted = count_ - launched;
    if (notStarted > 0) {
        PrintError("gridmint", "stopped after a failure; " +
                                   Plural(static_cast<int64_t>(notStarted), "map was", "maps were") +
                                   " not converted (--keep-going converts them all the same)");
    }
    if (!options_.quiet) {
        PrintTotal(notStarted);
    }
    return failed_ == 0 && notStarted == 0 ? kExitOkay : kExitFailure;
}

ChildTask ConvertBatch::Task(size_t map) const {
    ConvertChild child;
    child.map = options_.maps[map];
    child.output = options_.outputs[map];
    child.report = options_.report;
    child.strict = options_.strict;
    child.plainSearch = options_.plainSearch;
    return ConvertChildTask(child);
}

// Stores what a child left behind, counts it and prints whatever is now due. The answer is false
// only when this map failed and --keep-going is off.
bool ConvertBatch::Ended(ChildOutcome outcome) {
    const size_t id = outcome.id;
    // A child that could not be started gave no error text of its own. Its reason is put in the
    // form children use, so PrintOne and FirstError need no special case.
    if (!outcome.startError.empty()) {
        outcome.err = "gridmint: " + EscapeText(options_.maps[id]) + ": " + outcome.startError + "\n";
    }
    const bool success = outcome.startError.empty() && outcome.signal == 0 && outcome.exitCode == kExitOkay;
    ++(success ? converted_ : failed_);
    ++done_;
    // A map that failed still counts its bytes as done, so the progress goes on; one whose child
    // could not be started adds none.
    bytesDone_ += outcome.startError.empty() ? sizes_[id] : 0;
    // The move empties the outcome, so it comes after the last use of its fields and before
    // PrintFinished looks into the slot.
    outcomes_[id] = std::move(outcome);
    PrintFinished();
    return success || options_.keepGoing;
}

void ConvertBatch::PrintFinished() {
    // The progress line is taken off before anything else is printed and drawn again afterwards,
    // so that the two do not mix on the terminal.
    progress_->Clear();
    // Stops at the first map still running. If map 2 ends first, nothing is printed; when map 0
    // ends it is printed alone, and when map 1 ends, 1 and 2 follow together.
    for (; nextToPrint_ < count_ && outcomes_[nextToPrint_]; ++nextToPrint_) {
        PrintOne(nextToPrint_, *outcomes_[nextToPrint_]);
    }
    progress_->Update(done_, bytesDone_);
}

void ConvertBatch::PrintOne(size_t index, const ChildOutcome& outcome) {
    const std::string& map = options_.maps[index];
    const std::string& output = options_.outputs[index];
    // A reader that went away (| head) ends the batch here, and its children
    // with it.
    WriteStandardOutput(outcome.out);
    std::fputs(outcome.err.c_str(), stderr);
    // Read whatever the exit status was: a child failed by --strict has still handed over its
    // record, so its line and counts appear although "ok" is false.
    const std::optional<ConversionResult> result = ParseResultRecord(outcome.result);
    std::string failure;
    if (outcome.signal != 0) {
        failure = map + ": the conversion was ended by signal " + std::to_string(outcome.signal);
        PrintError("gridmint", failure);
    } else if (outcome.exitCode != kExitOkay || !result) {
        // The child's own error text went to standard error above, so a message is made up here
        // only when the child said nothing.
        failure = FirstError(outcome.err);
        if (outcome.err.empty()) {
            failure = map + ": the conversion failed (exit status " + std::to_string(outcome.exitCode) + ")";
            PrintError("gridmint", failure);
        }
    }
    // Comes before the return below, so that a map without a record still gets its JSON object.
    if (options_.json) {
        JsonSummary summary;
        summary.Set("map", map).Set("output", output).Set("ok", failure.empty());
        if (result) {
            summary.SetConversion(*result).Set("warnings", result->warnings).SetSeconds("seconds", result->seconds);
        }
        if (!failure.empty()) {
            summary.Set("error", failure);
        }
        summary.Write();
    }
    if (!result) {
        return;
    }
    if (!options_.quiet) {
        // The name was escaped by the child and is printed as it came.
        const std::string line = EscapeText(map + " -> " + output) + ": map \"" + result->name + "\", " +
                                 Plural(result->cells, "cell", "cells") + ", " +
                                 Plural(result->records, "record", "records") + ", " + std::to_string(result->leftOut) +
                                 " left out\n";
        std::fputs(line.c_str(), stderr);
    }
    total_.Add(*result);
}

void ConvertBatch::PrintTotal(size_t notStarted) const {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    char time[32];
    // Three decimals: 1.23456 seconds are shown as "1.235 s".
    std::snprintf(time, sizeof time, "%.3f s", seconds);
    PrintMessage(Plural(converted_, "map", "maps") + " converted, " + std::to_string(failed_) + " failed" +
                 (notStarted > 0 ? ", " + std::to_string(notStarted) + " not started" : "") + ": " +
                 Plural(total_.cells, "cell", "cells") + ", " + Plural(total_.records, "record", "records") + ", " +
                 Plural(total_.bytes, "byte", "bytes") + ", " + Plural(total_.found, "object", "objects") + " found, " +
                 std::to_string(total_.leftOut) + " left out, in " + time);
}

} // namespace

int RunConvertBatch(const ConvertOptions& options) { return ConvertBatch(options).Run(); }

} // namespace gridmint::cli
