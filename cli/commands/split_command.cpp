// SPDX-License-Identifier: MIT
#include "cli/commands/split_command.h"

#include "cli/parser/command_line.h"

namespace gridmint::cli {

// Declares what the split command accepts and says in its help, and leaves the work to
// tile_split.cpp. The constructor hands the fixed help texts to Command, and Setup ties each
// option to a field of options_. Check then passes that same object to CheckSplitOptions, which
// raises EUsageError on bad usage and fills in values worked out from what was given, and Run
// passes it on to RunSplit. The order matters: RunSplit reads maxBytes and jobs as numbers that
// are ready to use, and they are so only after Check.
SplitCommand::SplitCommand()
    : Command(CommandText{"split", "Cut a map of any size into tiles and convert each",
                          "gridmint split MAP.mp -d OUTDIR [--max-bytes N] [--tiles LIST] [--keep-maps] [--keep-names] "
                          "[--overwrite] [-j N] [--quiet] [--json]",
                          "Cuts the Polish map MAP.mp, of any size, into tiles on its grid and converts\n"
                          "each tile into OUTDIR/NAME.mpi, byte for byte the file that gridmint convert\n"
                          "writes for that tile's map. A tile is a rectangle of whole 0.1-degree cells of\n"
                          "the whole map's grid; it holds the objects whose first pair lies in one of its\n"
                          "cells, and its map is at most N bytes (with line ends as CR LF) so that it can\n"
                          "be converted. The map is read as a stream: a map of any size needs little\n"
                          "memory. It must not change while it is split: its size, its time stamps and\n"
                          "a checksum of every piece are compared between the two readings. The tiles'\n"
                          "maps reach their conversions in memory (in unnamed files in OUTDIR when they\n"
                          "take more than 256 MiB or half the memory available); --keep-maps also\n"
                          "writes them.",
                          "Every tile's map begins with the map's header: everything before the first\n"
                          "line that begins with \"[PO\". Its Name= becomes the map's name followed by the\n"
                          "tile's, and its ID= one of the tile's own (the same while the tile keeps its\n"
                          "name), so that a device holding several tiles tells them apart; --keep-names\n"
                          "keeps the map's. Sections that are not objects travel with the object before\n"
                          "them. Objects that a conversion's cut joins (an object with no [END] reaches\n"
                          "into the next one; an object with no coordinate key reads the next one's)\n"
                          "stay together in one tile, so that the tiles together write what a direct\n"
                          "conversion writes. Objects that no cell of the whole map's grid holds go into\n"
                          "no tile; the summary counts them.\n"
                          "\n"
                          "A tile is named by the south-west and north-east corners of the cells that\n"
                          "hold its objects, each rounded to the nearest tenth of a degree\n"
                          "(N55.3E036.8-N55.9E037.4); its borders may reach further. OUTDIR/tiles.txt\n"
                          "lists the tiles with their extents, the bytes of their maps, their objects\n"
                          "and the files made for them; giving it to --tiles in a later run keeps the\n"
                          "same borders (a tile that no longer fits is cut further, and the summary says\n"
                          "so). Tile names in a list are printable ASCII.\n"
                          "\n"
                          "OUTDIR holds one set of tiles, the one its tiles.txt lists. A run builds its\n"
                          "tiles in a temporary folder inside OUTDIR and, once all are written, puts\n"
                          "them in place and removes the tiles of an earlier run that the new list\n"
                          "lacks; a run that fails or is stopped leaves the earlier set as it was. A\n"
                          "file in OUTDIR that no split made is refused unless --overwrite is given, and\n"
                          "the map itself is never written over. Only one split writes into a folder at\n"
                          "a time. A run that was killed is completed or cleared by the next run into\n"
                          "the folder, which says so.\n"
                          "\n"
                          "The summary gives, for each tile and in total, the objects found, written and\n"
                          "left out, with the reasons; an object that a tile leaves out only because\n"
                          "the tile's grid is smaller than the whole map's (a tile's grid covers its own\n"
                          "points of interest and polylines, not its polygons) is counted as such, and\n"
                          "one whose first pair lies on a cell edge of the tile's grid or of the whole\n"
                          "map's, but not of both, is named by its line in the map. While\n"
                          "tiles are converted, a line on standard error shows the progress when\n"
                          "standard error is a terminal.\n"
                          "\n"
                          "EXIT STATUS\n"
                          "  0  every tile was written\n"
                          "  1  the map could not be read or split, it changed while it was split, a\n"
                          "     file in OUTDIR was in the way, or a tile failed (the message names the\n"
                          "     file; OUTDIR keeps the tiles it held before)\n"
                          "  2  bad usage"}) {}

// Only declares; a missing map or folder is noticed later, when CheckSplitOptions finds the field
// still empty. shownMap has no option here, so for this command it stays empty and messages name
// the map by its own path.
void SplitCommand::Setup(Parameters& parameters) {
    // Must be a real file: CheckSplitOptions refuses a standard stream here, because the map is
    // read once for the survey and again to write the tiles' maps.
    parameters.Positional("MAP.mp", options_.map, "the map to split");
    // The mixin lets the folder stay empty, but a split cannot do without it, so CheckSplitOptions
    // turns an empty value into a usage error.
    options_.DeclareOutputFolder(parameters, "write the tiles (NAME.mpi) and tiles.txt into OUTDIR,\n"
                                             "made if missing; it then holds the new tiles only");
    // The prefix is empty because a split makes tiles on every run, so the descriptions need no
    // condition in front. The size is held as text until CheckTiling turns it into maxBytes.
    options_.DeclareTiling(parameters, "");
    // Also affects planning: without this flag, SurveyAndPlan adds kTileHeaderGrowth to the header
    // bytes counted for a tile, then corrects each tile's size once its real header is built. With
    // it, no room is added and headers_ stays empty.
    parameters.Flag("--keep-names", options_.keepNames, "give every tile the map's own Name= and ID=");
    // Consulted when the folder's record is read and again when every file name of the new set is
    // checked, both before the first tile is written.
    parameters.Flag("--overwrite", options_.overwrite, "replace files in OUTDIR that no split made");
    // The field stays 0 when -j is absent, and CheckSplitOptions replaces 0 by the number of
    // cores. hardware_concurrency may return 0 when it cannot tell, so the default is at least 1:
    // 8 cores give 8 jobs, an unknown number gives 1.
    options_.DeclareJobs(parameters, "convert up to N tiles at once (default: one per core)");
    // Silences the progress lines and the summary; the children's messages and the errors are
    // still printed.
    options_.DeclareQuiet(parameters);
    // Independent of --quiet. The object is also written when tiles failed, then with an empty
    // list of tiles, since none was put in place; a map without objects ends the run before any
    // summary.
    options_.DeclareJson(parameters, "write the summary as one JSON object to standard output:\n"
                                     "map, output_dir, ok, the totals and each tile's figures");
}

} // namespace gridmint::cli
