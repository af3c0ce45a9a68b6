// SPDX-License-Identifier: MIT
// `gridmint import`: an OSM extract into a Polish map (import/), and with
// -d on into tiles, through the split.
#pragma once

#include <string>

#include "cli/commands/command.h"
#include "cli/commands/shared_options.h"
#include "cli/commands/tile_split.h"

namespace gridmint::cli {

struct ImportOptions : OutputFolderOption, QuietOption {
    std::string extract;
    std::string output;        // -o: the Polish map
    std::string style;         // "" for the default style
    std::string codePage = "1252";
    std::string mapName;       // "" for the extract's file name
    std::string labelTag = "name";
    std::string index = "auto";
    bool report = false;
    SplitOptions split; // with -d (the tiles go into outputFolder); its map is the one imported
};

// Checks a parsed command line without touching any file; raises EUsageError.
void CheckImportOptions(ImportOptions& options);

int RunImport(const ImportOptions& options);

class ImportCommand : public Command {
public:
    ImportCommand();
    void Setup(Parameters& parameters) override;
    void Check() override { CheckImportOptions(options_); }
    int Run() override { return RunImport(options_); }
    const ImportOptions& options() const { return options_; }

private:
    ImportOptions options_;
};

} // namespace gridmint::cli
