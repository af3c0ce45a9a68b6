// SPDX-License-Identifier: MIT
// `gridmint import`: an OSM extract into a Polish map (import/), and with
// -d on into tiles, through the split.
#pragma once

#include <string>

#include "cli/commands/split_command.h"

namespace gridmint::cli {

class CommandLine;

struct ImportOptions {
    std::string extract;
    std::string output;        // -o: the Polish map
    std::string outputFolder;  // -d: the tiles
    std::string style;         // "" for the default style
    std::string codePage = "1252";
    std::string mapName;       // "" for the extract's file name
    std::string labelTag = "name";
    std::string index = "auto";
    bool report = false;
    bool quiet = false;
    SplitOptions split;        // with -d; its map is the one imported
};

void RegisterImportCommand(CommandLine& commandLine);

// Checks a parsed command line without touching any file; raises EUsageError.
void CheckImportOptions(ImportOptions& options);

int RunImport(const ImportOptions& options);

} // namespace gridmint::cli
