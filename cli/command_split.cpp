// SPDX-License-Identifier: MIT
#include "cli/command_split.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "cli/child_processes.h"
#include "cli/command_convert.h"
#include "cli/command_line.h"
#include "cli/exit_codes.h"
#include "cli/interruption_watch.h"
#include "cli/json_summary.h"
#include "cli/progress_line.h"
#include "cli/result_record.h"
#include "cli/split_folder.h"
#include "cli/standard_streams.h"
#include "cli/terminal_text.h"
#include "cli/usage_error.h"
#include "engine/workspace.h"
#include "platform/atomic_file.h"
#include "platform/file_stream.h"
#include "platform/temporary_folder.h"
#include "report/conversion_report.h"
#include "split/map_splitter.h"
#include "split/tile_header.h"
#include "split/whole_grid_check.h"
#include "text/whole_number.h"

namespace gridmint::cli {

namespace {

// Splits one large Polish map into tiles and converts each tile with a child `gridmint convert`.
// The command line fills one options object, which is checked and completed before the run reads
// it. The run surveys the map, plans the tiles, and writes their maps into a staging folder in a
// second reading. Child processes then convert them in parallel, and their result records are
// summed into a summary. The staged set moves into the output folder only if no tile failed, so an
// error or a signal before that point leaves the earlier set in place.
std::string ResultLine(const std::string& what, const ConversionResult& result) {
    std::string line = what + ": " + Plural(result.found, "object", "objects") + " found, " +
                       std::to_string(result.records) + " written, " + std::to_string(result.leftOut) + " left out";
    // The reasons appear only when something was left out, so a tile that wrote everything ends
    // plainly with "0 left out".
    if (result.leftOut > 0) {
        line += " (" + report::CountsByReason(result.byReason) + ")";
    }
    // These objects are already part of leftOut and are not added to it. With 10 found, 7 written
    // and 3 left out, a byTileExtent of 2 says that two of those three would have been kept on the
    // whole map's extent.
    if (result.byTileExtent > 0) {
        line += "; " + Plural(result.byTileExtent, "object was", "objects were") +
                " left out only because the tile's extent is smaller than the whole map's";
    }
    return line;
}

// The search resumes after the inserted text, not at its start. Replacing "a" by "aa" therefore
// ends, although the new text contains the old one. The text is changed in place.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Does the whole run and returns the exit code. Failures known here are printed and give
// kExitFailure; others leave as exceptions, and an interruption leaves as Interrupted for RunSplit
// to handle. The options must have passed CheckSplitOptions: with jobs at 0 the conversion loop
// would start no child and never end.
int RunSplitChecked(const SplitOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    // The name messages give the map: import's work map is shown as what the user named.
    const std::string& mapName = options.shownMap.empty() ? options.map : options.shownMap;
    SplitFolder folder(options.outputFolder);
    // Recovery comes before ReadRecord, because finishing or clearing a killed run can change
    // which tiles the folder holds. The record must describe the settled state.
    for (const std::string& sentence : folder.Recover(options.map)) {
        PrintMessage(sentence);
    }
    folder.ReadRecord(options.overwrite);
    // Empty means that no list was given, which PlanTiles receives as a null pointer. The list is
    // read before the survey, so a list that cannot be read stops the run before the long reading,
    // and it may be the very tiles.txt that this run later replaces.
    std::optional<std::vector<split::ListedTile>> listed;
    if (!options.tileList.empty()) {
        listed = split::ReadTileList(ReadListFile(options.tileList), options.tileList);
    }

    // The map is read twice: for the survey, and to write the tiles' maps.
    // The progress line counts the bytes of both.
    std::error_code sizeError;
    const auto fileBytes = static_cast<int64_t>(std::filesystem::file_size(options.map, sizeError));
    // Without a known size the total is passed as 0 instead of a figure computed from a failed
    // call.
    ProgressLine reading(2, sizeError ? 0 : 2 * fileBytes, "readings", !options.quiet);
    split::MapSplitter splitter(
        options.map, options.maxBytes,
        [&](int pass, int64_t bytesRead) {
            // Interrupted is thrown from inside the reading, so a signal ends a long survey or
            // tile writing without waiting for the pass to finish.
            InterruptionWatch::Check();
            // Passes count from 1, and the bytes of finished passes are added to those of the
            // current one. For a file of 100 bytes, 30 bytes into pass 2 give (2 - 1) * 100 + 30 =
            // 130 of 200.
            reading.Update(pass - 1, (pass - 1) * fileBytes + bytesRead);
        },
        options.outputFolder);
    // The survey belongs to the splitter and is only pointed to here. It is used down to the
    // summary, so the splitter has to live as long as this function.
    split::MapSurvey* survey = nullptr;
    try {
        survey = &splitter.Survey();
    } catch (const split::ECellTooLargeError& tooLarge) {
        // At this point nothing has been staged or moved, so the message can say that no tile was
        // written and the earlier set is untouched.
        PrintError("gridmint", mapName + ": " + tooLarge.what() + "; no tile was written");
        return kExitFailure;
    }
    if (survey->objects == 0) {
        PrintError("gridmint", mapName + ": the map holds no object (no line begins with \"[PO\"); "
                               "there is nothing to split and no tile was written");
        return kExitFailure;
    }
    split::TileLimits limits;
    limits.maxMapBytes = options.maxBytes;
    // Room for each tile's own name and ID.
    const int64_t headerRoom = options.keepNames ? 0 : split::kTileHeaderGrowth;
    // The plan has to reserve space for headers before the tile names exist, since the names come
    // out of the plan. It therefore counts the map's header plus a fixed growth for each tile;
    // with --keep-names the header does not change and needs no extra room.
    limits.headerBytes = survey->headerBytes + headerRoom;
    split::TilePlan plan;
    try {
        plan = split::PlanTiles(survey->loads, survey->grid, limits, listed ? &*listed : nullptr);
    } catch (const split::ECellTooLargeError& tooLarge) {
        PrintError("gridmint", mapName + ": " + tooLarge.what() + "; no tile was written");
        return kExitFailure;
    }
    // One index t names the same tile in plan.tiles, headers, tileMaps, outcomes and results, and
    // it is also the id given to the child. Reordering or removing tiles after this point would
    // break that match.
    const size_t count = plan.tiles.size();
    std::vector<std::string> headers;
    if (!options.keepNames) {
        for (split::Tile& tile : plan.tiles) {
            headers.push_back(split::TileHeader(survey->header, tile.name));
            // Replaces the reserved header size with the real one. With a map header of 500 bytes,
            // a room of 100 and a finished header of 540, the tile's size changes by 540 - 500 -
            // 100 = -60. The headers stay empty under --keep-names, where the map's own header
            // serves.
            tile.mapBytes += static_cast<int64_t>(headers.back().size()) - survey->headerBytes - headerRoom;
        }
    }

    // Every file the run will make, checked before any is written.
    std::vector<std::string> made;
    for (const split::Tile& tile : plan.tiles) {
        made.push_back(tile.name + ".mpi");
        if (options.keepMaps) {
            made.push_back(tile.name + ".mp");
        }
    }
    // The list is one of the files made, so it passes the same check as the tiles and is moved in
    // with them. The names here are bare, without a folder, because they hold for both the staging
    // folder and the output folder.
    made.emplace_back(SplitFolder::kListName);
    folder.CheckWritable(made, options.map, options.overwrite);

    // The new set is built in a folder of its own inside OUTDIR, and moved
    // in only when it is whole.
    TemporaryFolder staging(options.outputFolder, "split");
    std::vector<std::string> tileMaps;
    for (const split::Tile& tile : plan.tiles) {
        tileMaps.push_back(InFolder(staging.path(), tile.name + ".mp"));
    }
    const auto stagedOutput = [&](size_t t) { return InFolder(staging.path(), plan.tiles[t].name + ".mpi"); };
    // What the user sees in place of the staged files: the tile in OUTDIR,
    // and the tile's map as the map and the tile, unless it is kept.
    const auto shownOutput = [&](size_t t) { return InFolder(options.outputFolder, plan.tiles[t].name + ".mpi"); };
    const auto shownMap = [&](size_t t) {
        return options.keepMaps ? InFolder(options.outputFolder, plan.tiles[t].name + ".mp")
                                : mapName + " (tile " + plan.tiles[t].name + ")";
    };
    // The order matters. "NAME.mp" is the beginning of "NAME.mpi", so replacing the map first
    // would turn the tile's path into "MAP.mp (tile NAME)i". The bare staging path comes last,
    // since replacing it earlier would leave no full staged path to find.
    const auto inUserTerms = [&](std::string message) {
        for (size_t t = 0; t < count; ++t) {
            ReplaceAll(message, stagedOutput(t), shownOutput(t));
            ReplaceAll(message, tileMaps[t], shownMap(t));
        }
        ReplaceAll(message, staging.path(), options.outputFolder);
        return message;
    };
    try {
        // Messages from this step name staged files that the user never sees and that vanish with
        // the folder, so a failure is thrown again with the paths translated.
        splitter.WriteTileMaps(plan, tileMaps, headers);
    } catch (const Exception& failure) {
        throw EStreamError(inUserTerms(failure.FullMessage()));
    }
    reading.Clear();

    // Each tile's map is converted as `gridmint convert` converts it alone.
    const std::string wholeGrid =
        split::WholeGridArgument(survey->gridTop, survey->gridLeft, survey->gridBottom, survey->gridRight);
    // Each slot is filled either by a finished child or by a failed start, and both raise `done`.
    // The loop ends when `done` reaches the count, which is why the slots can later be read
    // without a test.
    std::vector<std::optional<ChildOutcome>> outcomes(count);
    int64_t tileBytes = 0;
    for (const split::Tile& tile : plan.tiles) {
        tileBytes += tile.mapBytes;
    }
    // Progress is weighed by the bytes of the tiles' maps as well as by their number, because
    // tiles may differ greatly in size.
    ProgressLine progress(static_cast<int>(count), tileBytes, "tiles", !options.quiet);
    {
        ChildProcesses children;
        size_t next = 0;
        int done = 0;
        int64_t bytesDone = 0;
        try {
            while (done < static_cast<int>(count)) {
                InterruptionWatch::Check();
                // Tops the running children up to the job limit before each wait. A failed start
                // does not occupy a place, so the loop goes straight on to the next tile.
                while (next < count && children.running() < static_cast<size_t>(options.jobs)) {
                    std::string startError;
                    // The tile's index is the child's id and returns with its outcome, since
                    // children may finish in another order than they started. The "--" keeps a
                    // path that begins with a dash from being read as an option.
                    if (!children.Start(next, {"convert", "--result-record", "--whole-grid", wholeGrid, "-o",
                                               stagedOutput(next), "--", tileMaps[next]},
                                        startError)) {
                        ChildOutcome failed;
                        failed.id = next;
                        // Built like a child's own message, escaped and ending in a newline,
                        // because the loop over the outcomes prints it unchanged along with the
                        // others.
                        failed.err = "gridmint: " + EscapeText(shownOutput(next)) + ": " + EscapeText(startError) + "\n";
                        outcomes[next] = std::move(failed);
                        ++done;
                    }
                    ++next;
                }
                // The wait is bounded so that the loop regularly returns to the interruption check
                // and keeps the progress line moving while a large tile is converted.
                std::optional<ChildOutcome> outcome = children.WaitAny(std::chrono::milliseconds(200));
                if (!outcome) {
                    progress.Tick();
                    continue;
                }
                ++done;
                bytesDone += plan.tiles[outcome->id].mapBytes;
                outcomes[outcome->id] = std::move(*outcome);
                progress.Update(done, bytesDone);
            }
        } catch (const Interrupted&) {
            // The children are ended before the exception travels on, so none goes on writing into
            // a staging folder that is about to be removed.
            children.TerminateAll();
            throw;
        }
    }
    progress.Clear();

    int failed = 0;
    int64_t objectsInFailedTiles = 0;
    int64_t placedApart = 0;
    ConversionResult total;
    std::vector<std::string> lines;
    // Sized once and never grown, because `written` keeps pointers to its elements and a
    // reallocation would leave them dangling.
    std::vector<ConversionResult> results(count);
    std::vector<WrittenTile> written;
    for (size_t t = 0; t < count; ++t) {
        const split::Tile& tile = plan.tiles[t];
        const ChildOutcome& outcome = *outcomes[t];
        // The child's messages are escaped already, and name the staged
        // files; the user knows the map, the tile and OUTDIR.
        std::string messages = outcome.err;
        // The search texts are escaped too, since the child escaped the paths it printed; a path
        // with an escaped character would otherwise not be found. The .mpi path goes first, as in
        // inUserTerms.
        ReplaceAll(messages, EscapeText(stagedOutput(t)), EscapeText(shownOutput(t)));
        ReplaceAll(messages, EscapeText(tileMaps[t]), EscapeText(shownMap(t)));
        std::fputs(messages.c_str(), stderr);
        const std::optional<ConversionResult> result = ParseResultRecord(outcome.result);
        // An exit status of success is not enough. A child whose record cannot be parsed or lacks
        // the reasons counts as failed, because its figures could not be added to the totals.
        if (outcome.signal != 0 || outcome.exitCode != kExitOkay || !result || !result->hasReasons) {
            ++failed;
            // Its objects were found in the map all the same.
            total.found += tile.objects;
            objectsInFailedTiles += tile.objects;
            // A child that ended without a word, for instance by a signal, still gets a message
            // naming its tile. One that has already explained itself is not reported twice.
            if (messages.empty()) {
                PrintError("gridmint", shownOutput(t) + ": the conversion failed" +
                                           (outcome.signal != 0
                                                ? " (signal " + std::to_string(outcome.signal) + ")"
                                                : " (exit status " + std::to_string(outcome.exitCode) + ")"));
            }
            continue;
        }
        std::string line = ResultLine(shownOutput(t), *result) +
                           (tile.cutFrom.empty() ? "" : " [cut from listed tile " + tile.cutFrom + "]");
        results[t] = *result;
        written.push_back({shownOutput(t), &results[t], tile.cutFrom, {}});
        if (!result->placedApartLines.empty()) {
            // The child counts lines in the tile's map, while the user knows only the whole map.
            // The header passed must be the one the tile was written with, or the line numbers
            // could not be carried over correctly.
            const std::vector<int64_t> mapLines = splitter.MapLinesOf(
                static_cast<int32_t>(t), options.keepNames ? survey->header : headers[t], result->placedApartLines);
            std::string numbers;
            for (const int64_t number : mapLines) {
                numbers += (numbers.empty() ? "" : ", ") + std::to_string(number);
            }
            line += "; the tile's grid places the " + Plural(mapLines.size(), "object", "objects") + " at " +
                    (mapLines.size() == 1 ? "line " : "lines ") + numbers + " of " + mapName +
                    " otherwise than the whole map's (a first pair on a cell edge of one grid only), so " +
                    (mapLines.size() == 1 ? "its" : "their") + " outcome may differ from the direct conversion";
            placedApart += static_cast<int64_t>(mapLines.size());
            written.back().placedApartMapLines = mapLines;
        }
        lines.push_back(line);
        total.Add(*result);
    }
    if (survey->stray > 0) {
        // Stray objects belong to no tile, so no child reports them. Adding them to both found and
        // left out keeps the two in step: 100 found in tiles and 3 stray give 103 found, with 3
        // more left out.
        total.found += survey->stray;
        total.leftOut += survey->stray;
        // Within this loop `count` is the number for one reason and hides the outer `count` of
        // tiles.
        for (const auto& [reason, count] : survey->strayByReason) {
            total.byReason[reason] += count;
        }
    }
    // One failed tile holds back the whole set, including the tiles that were converted, so the
    // output folder never mixes tiles of two runs.
    if (failed == 0) {
        const std::string text = split::WriteTileList(plan.tiles, options.keepMaps);
        try {
            // The list is written into the staging folder, next to the tiles it describes, so that
            // both arrive in the output folder through the same commit.
            AtomicFileWriter list(InFolder(staging.path(), SplitFolder::kListName));
            list.Write(text.data(), static_cast<int64_t>(text.size()));
            list.Commit();
        } catch (const Exception& failure) {
            throw EStreamError(inUserTerms(failure.FullMessage()));
        }
        // The last moment a signal may stop the run: from here on the new
        // set replaces the old one whole.
        InterruptionWatch::Check();
        // Only the files named in `made` belong to the new set. Without --keep-maps the tiles' .mp
        // files are in the staging folder but not in that list.
        folder.Commit(staging.path(), made, options.map, [&] { staging.Keep(); });
    }
    if (!options.quiet) {
        for (const std::string& note : plan.notes) {
            PrintMessage(note);
        }
        for (const std::string& line : lines) {
            PrintMessage(line);
        }
        if (survey->stray > 0) {
            PrintMessage(Plural(survey->stray, "object lies", "objects lie") +
                         " in no cell of the whole map's grid and in no tile; a direct conversion leaves "
                         "them out too");
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        char time[32];
        std::snprintf(time, sizeof time, "%.3f s", seconds);
        // Found includes the objects of failed tiles, while written and left out do not. If good
        // tiles hold 1000 objects, 990 of them written, and a failed tile holds 50, the line reads
        // 1050 found, 990 written, 10 left out, and then names the 50 in failed tiles.
        PrintMessage(ResultLine(mapName + " -> " + options.outputFolder + ": " +
                                    Plural(static_cast<int64_t>(count - static_cast<size_t>(failed)), "tile",
                                           "tiles") +
                                    (failed > 0 ? " (" + std::to_string(failed) + " failed)" : "") + ", " +
                                    Plural(total.bytes, "byte", "bytes") + " in " + time,
                                total) +
                     (objectsInFailedTiles > 0
                          ? "; " + Plural(objectsInFailedTiles, "object", "objects") + " in failed tiles"
                          : "") +
                     (placedApart > 0 ? "; " + Plural(placedApart, "object", "objects") +
                                            " placed otherwise than by the whole map's grid (named above)"
                                      : ""));
        if (splitter.stream().widenedLineEnds() > 0) {
            PrintMessage("read " + std::to_string(splitter.stream().widenedLineEnds()) +
                         " line feeds without a carriage return as CR LF");
        }
    }
    // Independent of --quiet, and written before the failure is returned, so a script also gets a
    // summary for a run with failed tiles.
    if (options.json) {
        SplitSummary summary;
        summary.map = mapName;
        summary.folder = options.outputFolder;
        // A run with a failed tile puts none of its tiles in place.
        if (failed == 0) {
            summary.tiles = written;
        }
        summary.failed = failed;
        summary.objectsInFailedTiles = objectsInFailedTiles;
        summary.stray = survey->stray;
        summary.placedApart = placedApart;
        summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        WriteSplitSummary(summary, total);
    }
    // This comes after the summary, so the error is the last thing said. The commit was skipped
    // above, which is why the folder still holds its earlier tiles.
    if (failed > 0) {
        PrintError("gridmint", mapName + ": " + Plural(failed, "tile", "tiles") + " failed; " +
                                   options.outputFolder + " keeps the tiles it held before");
        return kExitFailure;
    }
    // A signal that came during the commit ends the run now, as it would have.
    InterruptionWatch::Check();
    return kExitOkay;
}

} // namespace

// Refuses unusable options with EUsageError and completes the rest in place: the text of
// --max-bytes becomes maxBytes, and an unset job count becomes a real one. No file is opened here.
void CheckSplitOptions(SplitOptions& options) {
    if (options.map.empty()) {
        throw EUsageError("no map file given");
    }
    if (options.outputFolder.empty()) {
        throw EUsageError("-d OUTDIR is required: the tiles go into a folder");
    }
    // The map is read twice, which a stream cannot be.
    RefuseStandardStream({options.map}, "the map to split");
    RefuseStandardStream({options.outputFolder, options.tileList}, "a folder or a tile list");
    if (!options.maxBytesText.empty()) {
        const std::string& given = options.maxBytesText;
        // The parser gives no value for text that is not a number and for a number outside the
        // range alike, so "999" and "abc" get the same message. Without the option maxBytes keeps
        // the value it already had.
        const std::optional<int64_t> value = text::ParseWholeNumber(given, 1000, kMapTextSize);
        if (!value) {
            throw EUsageError("--max-bytes expects a whole number from 1000 to " + std::to_string(kMapTextSize) +
                              ", not '" + given + "'");
        }
        options.maxBytes = *value;
    }
    // Zero stands for "not given". hardware_concurrency may itself return 0 when the number of
    // cores is unknown, and the maximum then yields one job.
    if (options.jobs == 0) {
        options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }
}

// Wraps the run so that an interruption ends the process by the signal itself and not by an
// ordinary exit code. The work sits in a function of its own so that its folders and children are
// released by unwinding before that happens.
int RunSplit(const SplitOptions& options) {
    // Set up before any work and alive until the end of the function, so it covers the whole run
    // and the clean-up after an interruption.
    InterruptionWatch watch;
    // Every tile's map is open while the map is read the last time.
    rlimit files{};
    // Raises the soft limit on open files to the hard one, which needs no privilege. With a soft
    // limit of 1024 and a hard one of 4096, a plan of 2000 tiles can then have all its maps open
    // at once.
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    try {
        return RunSplitChecked(options);
    } catch (const Interrupted&) {
        // Leaving the scopes has removed the temporary folder and collected
        // the children.
    }
    InterruptionWatch::EndBySignal();
}

void RegisterSplitCommand(CommandLine& commandLine) {
    // Shared by the two callbacks below, which run after this function has returned. The parser
    // also writes into these fields, so the object must outlive the registration.
    auto options = std::make_shared<SplitOptions>();
    Command& command = commandLine.Add(
        "split", "Cut a map of any size into tiles and convert each",
        "gridmint split MAP.mp -d OUTDIR [--max-bytes N] [--tiles LIST] [--keep-maps] [--keep-names] "
        "[--overwrite] [-j N] [--quiet] [--json]",
        "Cuts the Polish map MAP.mp, of any size, into tiles on its grid and converts\n"
        "each tile into OUTDIR/NAME.mpi, byte for byte the file that gridmint convert\n"
        "writes for that tile's map. A tile is a rectangle of whole 0.1-degree cells of\n"
        "the whole map's grid; it holds the objects whose first pair lies in one of its\n"
        "cells, and its map is at most N bytes (with line ends as CR LF) so that it can\n"
        "be converted. The map is read as a stream: a map of any size needs little\n"
        "memory. It must not change while it is split: its size, its time stamps and\n"
        "a checksum of every piece are compared between the two readings.",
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
        "  2  bad usage");
    command.Positional("MAP.mp", options->map, "the map to split");
    command.Option("-d,--output-dir", options->outputFolder, "OUTDIR",
                   "write the tiles (NAME.mpi) and tiles.txt into OUTDIR,\n"
                   "made if missing; it then holds the new tiles only");
    // Kept as text so that CheckSplitOptions can tell a missing option from a given one and quote
    // what was typed.
    command.Option("--max-bytes", options->maxBytesText, "N",
                   "the most bytes a tile's map may hold (default and\n"
                   "most: 17000000)");
    command.Option("--tiles", options->tileList, "LIST", "keep the tiles of an earlier run's tiles.txt");
    command.Flag("--keep-maps", options->keepMaps, "also keep each tile's map as OUTDIR/NAME.mp");
    command.Flag("--keep-names", options->keepNames, "give every tile the map's own Name= and ID=");
    command.Flag("--overwrite", options->overwrite, "replace files in OUTDIR that no split made");
    // Zero is refused on the command line, which leaves it free to mean that no number was given.
    command.Option("-j,--jobs", options->jobs, "N", "convert up to N tiles at once (default: one per core)",
                   WholeNumberCheck(1, kMostJobs));
    command.Flag("-q,--quiet", options->quiet,
                 "print no summary and no progress (errors still go to\n"
                 "standard error)");
    command.Flag("--json", options->json,
                 "write the summary as one JSON object to standard output:\n"
                 "map, output_dir, ok, the totals and each tile's figures");
    // The check changes the same object that the run reads afterwards, so it has to come first:
    // the run relies on the completed job count and size limit.
    command.check = [options] { CheckSplitOptions(*options); };
    command.run = [options] { return RunSplit(*options); };
}

} // namespace gridmint::cli
