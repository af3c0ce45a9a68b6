// SPDX-License-Identifier: MIT
// `gridmint split`: cuts a map of any size into tiles on its grid and
// converts each tile's map (tile_split.h).
#pragma once

#include "cli/commands/command.h"
#include "cli/commands/tile_split.h"

namespace gridmint::cli {

class SplitCommand : public Command {
public:
    SplitCommand();
    void Setup(Parameters& parameters) override;
    void Check() override { CheckSplitOptions(options_); }
    int Run() override { return RunSplit(options_); }
    const SplitOptions& options() const { return options_; }

private:
    SplitOptions options_;
};

} // namespace gridmint::cli
