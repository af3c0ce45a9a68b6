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
#include "cli/command_line.h"
#include "cli/exit_codes.h"
#include "cli/interruption_watch.h"
#include "cli/json_summary.h"
#include "cli/progress_line.h"
#include "cli/standard_streams.h"
#include "cli/result_record.h"
#include "cli/terminal_text.h"
#include "cli/usage_error.h"
#include "engine/workspace.h"
#include "platform/atomic_file.h"
#include "platform/file_stream.h"
#include "platform/temporary_folder.h"
#include "report/conversion_report.h"
#include "split/map_splitter.h"
#include "split/whole_grid_check.h"

namespace gridmint::cli {

namespace {

std::string InFolder(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).string();
}

// The tile list, refused unless it is a regular file: a pipe or a device
// would hang the split or fill its memory.
std::string ReadWholeFile(const std::string& path) {
    TFileStream file(path, fmOpenRead);
    std::string text(static_cast<size_t>(file.Size()), '\0');
    text.resize(static_cast<size_t>(file.Read(text.data(), static_cast<int64_t>(text.size()))));
    return text;
}

std::string ResultLine(const std::string& what, const ConversionResult& result) {
    std::string line = what + ": " + Plural(result.found, "object", "objects") + " found, " +
                       std::to_string(result.records) + " written, " + std::to_string(result.leftOut) + " left out";
    if (result.leftOut > 0) {
        line += " (" + report::CountsByReason(result.byReason) + ")";
    }
    if (result.byTileExtent > 0) {
        line += "; " + Plural(result.byTileExtent, "object was", "objects were") +
                " left out only because the tile's extent is smaller than the whole map's";
    }
    return line;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

int RunSplitChecked(const SplitOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    std::error_code error;
    std::filesystem::create_directories(options.outputFolder, error);
    if (error || !std::filesystem::is_directory(options.outputFolder)) {
        PrintError("gridmint", "cannot create folder " + options.outputFolder + ": " +
                                   (error ? error.message() : "a file of that name is in the way"));
        return kExitFailure;
    }
    std::optional<std::vector<split::ListedTile>> listed;
    if (!options.tileList.empty()) {
        listed = split::ReadTileList(ReadWholeFile(options.tileList), options.tileList);
    }

    // The map is read twice: for the survey, and to write the tiles' maps.
    // The progress line counts the bytes of both.
    std::error_code sizeError;
    const auto fileBytes = static_cast<int64_t>(std::filesystem::file_size(options.map, sizeError));
    ProgressLine reading(2, sizeError ? 0 : 2 * fileBytes, "readings", !options.quiet);
    split::MapSplitter splitter(
        options.map, options.maxBytes,
        [&](int pass, int64_t bytesRead) {
            InterruptionWatch::Check();
            reading.Update(pass - 1, (pass - 1) * fileBytes + bytesRead);
        },
        options.outputFolder);
    split::MapSurvey* survey = &splitter.Survey();
    if (survey->objects == 0) {
        PrintMessage("gridmint: " + options.map + ": the map holds no object (no line begins with \"[PO\"); "
                     "there is nothing to split and no tile was written");
        return kExitFailure;
    }
    split::TileLimits limits;
    limits.maxMapBytes = options.maxBytes;
    limits.headerBytes = survey->headerBytes;
    split::TilePlan plan;
    try {
        plan = split::PlanTiles(survey->loads, survey->grid, limits,
                                listed ? &*listed : nullptr);
    } catch (const split::ECellTooLarge& tooLarge) {
        PrintMessage("gridmint: " + options.map + ": " + tooLarge.what() + "; no tile was written");
        return kExitFailure;
    }

    // The tiles' maps are written into a folder of their own inside OUTDIR.
    TemporaryFolder temporary(options.outputFolder, "split");
    std::vector<std::string> tileMaps;
    for (const split::Tile& tile : plan.tiles) {
        tileMaps.push_back(InFolder(temporary.path(), tile.name + ".mp"));
    }
    splitter.WriteTileMaps(plan, tileMaps);
    reading.Clear();

    // Each tile's map is converted as `gridmint convert` converts it alone.
    const std::string wholeGrid =
        split::WholeGridArgument(survey->gridTop, survey->gridLeft, survey->gridBottom, survey->gridRight);
    const size_t count = plan.tiles.size();
    std::vector<std::optional<ChildOutcome>> outcomes(count);
    int64_t tileBytes = 0;
    for (const split::Tile& tile : plan.tiles) {
        tileBytes += tile.mapBytes;
    }
    ProgressLine progress(static_cast<int>(count), tileBytes, "tiles", !options.quiet);
    {
        ChildProcesses children;
        size_t next = 0;
        int done = 0;
        int64_t bytesDone = 0;
        try {
            while (done < static_cast<int>(count)) {
                InterruptionWatch::Check();
                while (next < count && children.running() < static_cast<size_t>(options.jobs)) {
                    const std::string output = InFolder(options.outputFolder, plan.tiles[next].name + ".mpi");
                    std::string startError;
                    if (!children.Start(next, {"convert", "--result-record", "--whole-grid", wholeGrid, "-o", output, "--",
                                               tileMaps[next]},
                                        startError)) {
                        ChildOutcome failed;
                        failed.id = next;
                        failed.err = "gridmint: " + output + ": " + startError + "\n";
                        outcomes[next] = std::move(failed);
                        ++done;
                    }
                    ++next;
                }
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
            children.TerminateAll();
            throw;
        }
    }
    progress.Clear();

    // Tiles that converted keep their maps when asked; the rest go with the
    // temporary folder.
    int failed = 0;
    ConversionResult total;
    std::vector<std::string> lines;
    std::vector<ConversionResult> results(count);
    std::vector<WrittenTile> written;
    for (size_t t = 0; t < count; ++t) {
        const split::Tile& tile = plan.tiles[t];
        const ChildOutcome& outcome = *outcomes[t];
        const std::string output = InFolder(options.outputFolder, tile.name + ".mpi");
        std::string messages = outcome.err;
        // The child names the temporary map; the user knows the tile.
        ReplaceAll(messages, tileMaps[t], InFolder(options.outputFolder, tile.name + ".mp"));
        std::fputs(messages.c_str(), stderr);
        const std::optional<ConversionResult> result = ParseResultRecord(outcome.result);
        if (outcome.signal != 0 || outcome.exitCode != kExitOkay || !result || !result->hasReasons) {
            ++failed;
            if (messages.empty()) {
                PrintMessage("gridmint: " + output + ": the conversion failed" +
                             (outcome.signal != 0 ? " (signal " + std::to_string(outcome.signal) + ")"
                                                  : " (exit status " + std::to_string(outcome.exitCode) + ")"));
            }
            continue;
        }
        if (options.keepMaps) {
            const std::string kept = InFolder(options.outputFolder, tile.name + ".mp");
            if (::rename(tileMaps[t].c_str(), kept.c_str()) != 0) {
                PrintError("gridmint", "cannot create file " + kept + ": " + std::strerror(errno));
                ++failed;
                continue;
            }
        }
        lines.push_back(ResultLine(Shown(output), *result) +
                        (tile.cutFrom.empty() ? "" : " [cut from listed tile " + Shown(tile.cutFrom) + "]"));
        total.Add(*result);
        results[t] = *result;
        written.push_back({output, &results[t]});
    }
    if (failed == 0) {
        AtomicFileWriter list(InFolder(options.outputFolder, "tiles.txt"));
        const std::string text = split::WriteTileList(plan.tiles);
        list.Write(text.data(), static_cast<int64_t>(text.size()));
        list.Commit();
    }
    if (!options.quiet) {
        for (const std::string& note : plan.notes) {
            PrintMessage(note);
        }
        for (const std::string& line : lines) {
            PrintMessage(line);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        char time[32];
        std::snprintf(time, sizeof time, "%.3f s", seconds);
        PrintMessage(ResultLine(Shown(options.map) + " -> " + Shown(options.outputFolder) + ": " +
                                    Plural(static_cast<int64_t>(count - failed), "tile", "tiles") +
                                    (failed > 0 ? " (" + std::to_string(failed) + " failed)" : "") + ", " +
                                    Plural(total.bytes, "byte", "bytes") + " in " + time,
                                total));
        if (splitter.stream().widenedLineEnds() > 0) {
            PrintMessage("read " + std::to_string(splitter.stream().widenedLineEnds()) +
                         " line feeds without a carriage return as CR LF");
        }
    }
    if (options.json) {
        WriteSplitSummary(options.map, options.outputFolder, written, failed, total,
                          std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    if (failed > 0) {
        PrintMessage("gridmint: " + options.map + ": " + Plural(failed, "tile", "tiles") +
                     " failed; the other tiles were written whole, tiles.txt was not written");
        return kExitFailure;
    }
    return kExitOkay;
}

} // namespace

void CheckSplitOptions(SplitOptions& options) {
    if (options.map.empty()) {
        throw UsageError("no map file given");
    }
    if (options.outputFolder.empty()) {
        throw UsageError("-d OUTDIR is required: the tiles go into a folder");
    }
    // The map is read twice, which a stream cannot be.
    RefuseStandardStream({options.map}, "the map to split");
    RefuseStandardStream({options.outputFolder, options.tileList}, "a folder or a tile list");
    if (!options.maxBytesText.empty()) {
        const std::string& text = options.maxBytesText;
        const bool digits = text.size() <= 8 && text.find_first_not_of("0123456789") == std::string::npos;
        const int64_t value = digits ? std::stoll(text) : 0;
        if (!digits || value < 1000 || value > kMapTextSize) {
            throw UsageError("--max-bytes expects a whole number from 1000 to " + std::to_string(kMapTextSize) +
                             ", not '" + text + "'");
        }
        options.maxBytes = value;
    }
    if (options.jobs == 0) {
        options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }
}

int RunSplit(const SplitOptions& options) {
    InterruptionWatch watch;
    // Every tile's map is open while the map is read the last time.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    try {
        return RunSplitChecked(options);
    } catch (const Interrupted&) {
        // Leaving the scopes has removed the temporary folder and collected
        // the children.
    } catch (const std::bad_alloc&) {
        PrintMessage("gridmint split: out of memory; no tile list was written");
        return kExitFailure;
    } catch (const Exception& failure) {
        PrintError("gridmint", failure.FullMessage());
        return kExitFailure;
    }
    InterruptionWatch::EndBySignal();
}

void RegisterSplitCommand(CommandLine& commandLine) {
    auto options = std::make_shared<SplitOptions>();
    Command& command = commandLine.Add(
        "split", "Cut a map of any size into tiles and convert each",
        "gridmint split MAP.mp -d OUTDIR [--max-bytes N] [--tiles LIST] [--keep-maps] [-j N] [--quiet] [--json]",
        "Cuts the Polish map MAP.mp, of any size, into tiles on its grid and converts\n"
        "each tile into OUTDIR/NAME.mpi, byte for byte the file that gridmint convert\n"
        "writes for that tile's map. A tile is a rectangle of whole 0.1-degree cells of\n"
        "the whole map's grid; it holds the objects whose first pair lies in one of its\n"
        "cells, and its map is at most N bytes (with line ends as CR LF) so that it can\n"
        "be converted. The map is read as a stream: a map of any size needs little\n"
        "memory.",
        "Every tile's map begins with the map's header: everything before the first\n"
        "line that begins with \"[PO\". Sections that are not objects and come after\n"
        "it, and objects that no cell of the whole map's grid holds (no coordinate\n"
        "key, a first pair on a cell edge), stay with the object before them, so\n"
        "that nothing of the map is lost from the tiles' maps.\n"
        "\n"
        "A tile is named by its south-west and north-east corners, each rounded to\n"
        "the nearest tenth of a degree (N55.3E036.8-N55.9E037.4). OUTDIR/tiles.txt\n"
        "lists the tiles with their extents, the bytes of their maps and their\n"
        "objects; giving it to --tiles in a later run keeps the same borders (a tile\n"
        "that no longer fits is cut further, and the summary says so).\n"
        "\n"
        "The summary gives, for each tile and in total, the objects found, written and\n"
        "left out, with the reasons; an object that a tile leaves out only because\n"
        "the tile's grid is smaller than the whole map's (a tile's grid covers its own\n"
        "points of interest and polylines, not its polygons) is named as such. While\n"
        "tiles are converted, a line on standard error shows the progress when\n"
        "standard error is a terminal.\n"
        "\n"
        "EXIT STATUS\n"
        "  0  every tile was written\n"
        "  1  the map could not be read or split, or a tile failed (the message names\n"
        "     the file; the tiles already written stay whole, none is left half\n"
        "     written, and tiles.txt is written only when every tile was)\n"
        "  2  bad usage");
    command.Positional("MAP.mp", options->map, "the map to split");
    command.Option("-d,--output-dir", options->outputFolder, "OUTDIR",
                   "write the tiles (NAME.mpi) and tiles.txt into OUTDIR,\n"
                   "made if missing; tiles of the same name are replaced");
    command.Option("--max-bytes", options->maxBytesText, "N",
                   "the most bytes a tile's map may hold (default and\n"
                   "most: 17000000)");
    command.Option("--tiles", options->tileList, "LIST", "keep the tiles of an earlier run's tiles.txt");
    command.Flag("--keep-maps", options->keepMaps, "also keep each tile's map as OUTDIR/NAME.mp");
    command.Option("-j,--jobs", options->jobs, "N", "convert up to N tiles at once (default: one per core)",
                   WholeNumberCheck(1, kMostJobs));
    command.Flag("-q,--quiet", options->quiet,
                 "print no summary and no progress (errors still go to\n"
                 "standard error)");
    command.Flag("--json", options->json,
                 "write the summary as one JSON object to standard output:\n"
                 "map, output_dir, ok, the totals and each tile's figures");
    command.check = [options] { CheckSplitOptions(*options); };
    command.run = [options] { return RunSplit(*options); };
}

} // namespace gridmint::cli
