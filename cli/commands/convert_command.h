// SPDX-License-Identifier: MIT
// `gridmint convert`: one map converted in this process (convert_map.h), or
// several, each by a child process (convert_batch.h).
#pragma once

#include <string>
#include <vector>

#include "cli/commands/command.h"
#include "cli/commands/shared_options.h"

namespace gridmint::cli {

struct ConvertOptions : OutputOrFolderOption, JobsOption, QuietOption, JsonOption {
    std::vector<std::string> maps;
    std::vector<std::string> outputs; // one per map, set by CheckConvertOptions
    bool keepGoing = false;           // a failed map does not stop the batch
    bool report = false;              // list every object left out, on standard output
    bool strict = false;              // a warning or an object left out fails the conversion
    bool plainSearch = false;         // debugging: the reference object search
    bool resultRecord = false;        // a batch's or a split's child: the summary as a record on descriptor 3
    std::string wholeGrid;            // a split's child: the whole map's grid edges
};

// Checks a parsed command line without touching any file and fills in the
// outputs (and the default of -j); raises EUsageError when it cannot be run.
void CheckConvertOptions(ConvertOptions& options);

class ConvertCommand : public Command {
public:
    ConvertCommand();
    void Setup(Parameters& parameters) override;
    void Check() override { CheckConvertOptions(options_); }
    int Run() override;
    const ConvertOptions& options() const { return options_; }

private:
    ConvertOptions options_;
};

} // namespace gridmint::cli
