// SPDX-License-Identifier: MIT
#include "cli/commands/tile_split.h"

#include <fcntl.h>
#include <sys/mman.h>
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

#include "cli/processes/child_processes.h"
#include "cli/commands/output_paths.h"
#include "cli/processes/convert_child.h"
#include "cli/parser/exit_codes.h"
#include "cli/processes/interruption_watch.h"
#include "cli/output/json_summary.h"
#include "cli/output/progress_line.h"
#include "cli/processes/result_record.h"
#include "cli/processes/split_folder.h"
#include "cli/output/standard_streams.h"
#include "cli/output/terminal_text.h"
#include "cli/parser/usage_error.h"
#include "platform/atomic_file.h"
#include "platform/file_stream.h"
#include "platform/temporary_folder.h"
#include "report/conversion_report.h"
#include "split/map_splitter.h"
#include "split/tile_header.h"
#include "split/whole_grid_check.h"

namespace gridmint::cli {

namespace {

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

// Whether the tiles' maps, `bytes` together, are held in memory files: when
// they take at most 256 MiB and at most half the memory the system has
// available now. A larger set goes into files without a name in the
// temporary folder (the page cache keeps them without holding memory the
// system needs), as a split of a map of any size must stay within a fixed
// memory budget.
bool TileMapsFitInMemory(int64_t bytes) {
    constexpr int64_t kMemoryFileBudget = int64_t{256} << 20;
    if (bytes > kMemoryFileBudget) {
        return false;
    }
    std::FILE* info = std::fopen("/proc/meminfo", "re");
    if (info == nullptr) {
        return false;
    }
    long long kilobytes = -1;
    char line[256];
    while (std::fgets(line, sizeof line, info) != nullptr &&
           std::sscanf(line, "MemAvailable: %lld kB", &kilobytes) != 1) {
    }
    std::fclose(info);
    return kilobytes >= 0 && bytes <= kilobytes * 1024 / 2;
}

// A split from the map to the set of tiles in OUTDIR, step by step.
class SplitRun {
public:
    explicit SplitRun(const SplitOptions& options);
    ~SplitRun();
    SplitRun(const SplitRun&) = delete;
    SplitRun& operator=(const SplitRun&) = delete;

    int Run();

private:
    // The first reading and the tiles chosen; false after saying why no tile
    // can be written.
    bool SurveyAndPlan();
    // Checks every file the run will make, then writes the tiles' maps in the
    // second reading.
    void WriteTileMaps();
    // Each tile's map converted by a child, as `gridmint convert` converts it alone.
    void ConvertTiles();
    // The children's messages passed on, their results added up.
    void GatherResults();
    // The new set moved into OUTDIR whole.
    void CommitSet();
    void PrintSummary() const;
    void WriteJson() const;

    std::string StagedOutput(size_t t) const { return InFolder(staging_->path(), plan_.tiles[t].name + ".mpi"); }
    // What the user sees in place of the staged files: the tile in OUTDIR,
    // and the tile's map as the map and the tile, unless it is kept.
    std::string ShownOutput(size_t t) const { return InFolder(options_.outputFolder, plan_.tiles[t].name + ".mpi"); }
    std::string ShownMap(size_t t) const {
        return options_.keepMaps ? InFolder(options_.outputFolder, plan_.tiles[t].name + ".mp")
                                 : mapName_ + " (tile " + plan_.tiles[t].name + ")";
    }
    std::string InUserTerms(std::string message) const;
    void CloseTileMap(size_t t);

    const SplitOptions& options_;
    const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    // The name messages give the map: import's work map is shown as what the user named.
    const std::string mapName_;
    SplitFolder folder_;
    std::optional<ProgressLine> reading_; // of both readings
    std::unique_ptr<split::MapSplitter> splitter_;
    split::MapSurvey* survey_ = nullptr;
    split::TilePlan plan_;
    std::vector<std::string> headers_; // each tile's own, unless names are kept
    std::vector<std::string> made_;    // every file of the new set, by name
    std::optional<TemporaryFolder> staging_;
    std::vector<split::TileMapFile> tileMaps_;
    std::vector<std::optional<ChildOutcome>> outcomes_;

    int failed_ = 0;
    int64_t objectsInFailedTiles_ = 0;
    int64_t placedApart_ = 0;
    ConversionResult total_;
    std::vector<std::string> lines_;
    std::vector<ConversionResult> results_;
    std::vector<WrittenTile> written_;
};

SplitRun::SplitRun(const SplitOptions& options)
    : options_(options),
      mapName_(options.shownMap.empty() ? options.map : options.shownMap),
      folder_(options.outputFolder) {}

SplitRun::~SplitRun() {
    for (size_t t = 0; t < tileMaps_.size(); ++t) {
        CloseTileMap(t);
    }
}

void SplitRun::CloseTileMap(size_t t) {
    if (tileMaps_[t].fd >= 0) {
        ::close(tileMaps_[t].fd);
        tileMaps_[t].fd = -1;
    }
}

std::string SplitRun::InUserTerms(std::string message) const {
    for (size_t t = 0; t < plan_.tiles.size(); ++t) {
        ReplaceAll(message, StagedOutput(t), ShownOutput(t));
    }
    // Fewer than the tiles when one of them could not be opened.
    for (size_t t = 0; t < tileMaps_.size(); ++t) {
        ReplaceAll(message, tileMaps_[t].name, ShownMap(t));
    }
    ReplaceAll(message, staging_->path(), options_.outputFolder);
    return message;
}

int SplitRun::Run() {
    for (const std::string& sentence : folder_.Recover(options_.map)) {
        PrintMessage(sentence);
    }
    folder_.ReadRecord(options_.overwrite);
    if (!SurveyAndPlan()) {
        return kExitFailure;
    }
    WriteTileMaps();
    ConvertTiles();
    GatherResults();
    if (failed_ == 0) {
        CommitSet();
    }
    if (!options_.quiet) {
        PrintSummary();
    }
    if (options_.json) {
        WriteJson();
    }
    if (failed_ > 0) {
        PrintError("gridmint", mapName_ + ": " + Plural(failed_, "tile", "tiles") + " failed; " +
                                   options_.outputFolder + " keeps the tiles it held before");
        return kExitFailure;
    }
    // A signal that came during the commit ends the run now, as it would have.
    InterruptionWatch::Check();
    return kExitOkay;
}

bool SplitRun::SurveyAndPlan() {
    std::optional<std::vector<split::ListedTile>> listed;
    if (!options_.tileList.empty()) {
        listed = split::ReadTileList(ReadListFile(options_.tileList), options_.tileList);
    }
    // The map is read twice: for the survey, and to write the tiles' maps.
    // The progress line counts the bytes of both.
    std::error_code sizeError;
    const auto fileBytes = static_cast<int64_t>(std::filesystem::file_size(options_.map, sizeError));
    reading_.emplace(2, sizeError ? 0 : 2 * fileBytes, "readings", !options_.quiet);
    splitter_ = std::make_unique<split::MapSplitter>(
        options_.map, options_.maxBytes,
        [this, fileBytes](int pass, int64_t bytesRead) {
            InterruptionWatch::Check();
            reading_->Update(pass - 1, (pass - 1) * fileBytes + bytesRead);
        },
        options_.outputFolder);
    try {
        survey_ = &splitter_->Survey();
        if (survey_->objects == 0) {
            PrintError("gridmint", mapName_ + ": the map holds no object (no line begins with \"[PO\"); "
                                              "there is nothing to split and no tile was written");
            return false;
        }
        split::TileLimits limits;
        limits.maxMapBytes = options_.maxBytes;
        // Room for each tile's own name and ID.
        const int64_t headerRoom = options_.keepNames ? 0 : split::kTileHeaderGrowth;
        limits.headerBytes = survey_->headerBytes + headerRoom;
        plan_ = split::PlanTiles(survey_->loads, survey_->grid, limits, listed ? &*listed : nullptr);
        if (!options_.keepNames) {
            for (split::Tile& tile : plan_.tiles) {
                headers_.push_back(split::TileHeader(survey_->header, tile.name));
                tile.mapBytes += static_cast<int64_t>(headers_.back().size()) - survey_->headerBytes - headerRoom;
            }
        }
    } catch (const split::ECellTooLargeError& tooLarge) {
        PrintError("gridmint", mapName_ + ": " + tooLarge.what() + "; no tile was written");
        return false;
    }
    return true;
}

void SplitRun::WriteTileMaps() {
    // Every file the run will make, checked before any is written.
    for (const split::Tile& tile : plan_.tiles) {
        made_.push_back(tile.name + ".mpi");
        if (options_.keepMaps) {
            made_.push_back(tile.name + ".mp");
        }
    }
    made_.emplace_back(SplitFolder::kListName);
    folder_.CheckWritable(made_, options_.map, options_.overwrite);

    // The new set is built in a folder of its own inside OUTDIR, and moved
    // in only when it is whole. The tiles' maps that are not kept never
    // reach a named file: the children read them from where they were
    // written.
    staging_.emplace(options_.outputFolder, "split");
    int64_t allMaps = 0;
    for (const split::Tile& tile : plan_.tiles) {
        allMaps += tile.mapBytes;
    }
    const bool inMemory = !options_.keepMaps && TileMapsFitInMemory(allMaps);
    try {
        for (const split::Tile& tile : plan_.tiles) {
            split::TileMapFile& map = tileMaps_.emplace_back();
            map.name = InFolder(staging_->path(), tile.name + ".mp");
            map.fd = options_.keepMaps ? ::open(map.name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666)
                     : inMemory        ? ::memfd_create("gridmint-tile", MFD_CLOEXEC)
                                       : OpenUnnamedFile(staging_->path());
            if (map.fd < 0) {
                throw EFCreateError("Cannot create file " + map.name, std::strerror(errno), errno);
            }
        }
        splitter_->WriteTileMaps(plan_, tileMaps_, headers_);
    } catch (const Exception& failure) {
        throw EStreamError(InUserTerms(failure.FullMessage()));
    }
    reading_->Clear();
}

void SplitRun::ConvertTiles() {
    const size_t count = plan_.tiles.size();
    const std::string wholeGrid =
        split::WholeGridArgument(survey_->gridTop, survey_->gridLeft, survey_->gridBottom, survey_->gridRight);
    int64_t tileBytes = 0;
    for (const split::Tile& tile : plan_.tiles) {
        tileBytes += tile.mapBytes;
    }
    ProgressLine progress(static_cast<int>(count), tileBytes, "tiles", !options_.quiet);
    outcomes_.resize(count);
    int done = 0;
    int64_t bytesDone = 0;
    ChildBatch batch;
    batch.count = count;
    batch.jobs = options_.jobs;
    batch.task = [&](size_t t) {
        ConvertChild child;
        child.map = kChildMapPath;
        child.input = tileMaps_[t].fd;
        child.output = StagedOutput(t);
        child.wholeGrid = wholeGrid;
        return ConvertChildTask(child);
    };
    batch.ended = [&](ChildOutcome outcome) {
        const size_t t = outcome.id;
        CloseTileMap(t);
        if (!outcome.startError.empty()) {
            outcome.err = "gridmint: " + EscapeText(ShownOutput(t)) + ": " + EscapeText(outcome.startError) + "\n";
        }
        ++done;
        bytesDone += plan_.tiles[t].mapBytes;
        outcomes_[t] = std::move(outcome);
        progress.Update(done, bytesDone);
        return true;
    };
    batch.tick = [&] {
        InterruptionWatch::Check();
        progress.Tick();
    };
    RunChildren(batch);
    progress.Clear();
}

void SplitRun::GatherResults() {
    const size_t count = plan_.tiles.size();
    results_.resize(count);
    for (size_t t = 0; t < count; ++t) {
        const split::Tile& tile = plan_.tiles[t];
        const ChildOutcome& outcome = *outcomes_[t];
        // The child's messages are escaped already, and name the staged
        // files; the user knows the map, the tile and OUTDIR.
        std::string messages = outcome.err;
        ReplaceAll(messages, EscapeText(StagedOutput(t)), EscapeText(ShownOutput(t)));
        ReplaceAll(messages, EscapeText(kChildMapPath), EscapeText(ShownMap(t)));
        std::fputs(messages.c_str(), stderr);
        const std::optional<ConversionResult> result = ParseResultRecord(outcome.result);
        if (outcome.signal != 0 || outcome.exitCode != kExitOkay || !result || !result->hasReasons) {
            ++failed_;
            // Its objects were found in the map all the same.
            total_.found += tile.objects;
            objectsInFailedTiles_ += tile.objects;
            if (messages.empty()) {
                PrintError("gridmint",
                           ShownOutput(t) + ": the conversion failed" +
                               (outcome.signal != 0 ? " (signal " + std::to_string(outcome.signal) + ")"
                                                    : " (exit status " + std::to_string(outcome.exitCode) + ")"));
            }
            continue;
        }
        std::string line = ResultLine(ShownOutput(t), *result) +
                           (tile.cutFrom.empty() ? "" : " [cut from listed tile " + tile.cutFrom + "]");
        results_[t] = *result;
        written_.push_back({ShownOutput(t), &results_[t], tile.cutFrom, {}});
        if (!result->placedApartLines.empty()) {
            const std::vector<int64_t> mapLines = splitter_->MapLinesOf(
                static_cast<int32_t>(t), options_.keepNames ? survey_->header : headers_[t], result->placedApartLines);
            std::string numbers;
            for (const int64_t number : mapLines) {
                numbers += (numbers.empty() ? "" : ", ") + std::to_string(number);
            }
            line += "; the tile's grid places the " + Plural(mapLines.size(), "object", "objects") + " at " +
                    (mapLines.size() == 1 ? "line " : "lines ") + numbers + " of " + mapName_ +
                    " otherwise than the whole map's (a first pair on a cell edge of one grid only), so " +
                    (mapLines.size() == 1 ? "its" : "their") + " outcome may differ from the direct conversion";
            placedApart_ += static_cast<int64_t>(mapLines.size());
            written_.back().placedApartMapLines = mapLines;
        }
        lines_.push_back(line);
        total_.Add(*result);
    }
    if (survey_->stray > 0) {
        total_.found += survey_->stray;
        total_.leftOut += survey_->stray;
        for (const auto& [reason, count] : survey_->strayByReason) {
            total_.byReason[reason] += count;
        }
    }
}

void SplitRun::CommitSet() {
    const std::string text = split::WriteTileList(plan_.tiles, options_.keepMaps);
    try {
        AtomicFileWriter list(InFolder(staging_->path(), SplitFolder::kListName));
        list.Write(text.data(), static_cast<int64_t>(text.size()));
        list.Commit();
    } catch (const Exception& failure) {
        throw EStreamError(InUserTerms(failure.FullMessage()));
    }
    // The last moment a signal may stop the run: from here on the new set
    // replaces the old one whole.
    InterruptionWatch::Check();
    folder_.Commit(staging_->path(), made_, options_.map, [&] { staging_->Keep(); });
}

void SplitRun::PrintSummary() const {
    for (const std::string& note : plan_.notes) {
        PrintMessage(note);
    }
    for (const std::string& line : lines_) {
        PrintMessage(line);
    }
    if (survey_->stray > 0) {
        PrintMessage(Plural(survey_->stray, "object lies", "objects lie") +
                     " in no cell of the whole map's grid and in no tile; a direct conversion leaves them out too");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    char time[32];
    std::snprintf(time, sizeof time, "%.3f s", seconds);
    const auto written = static_cast<int64_t>(plan_.tiles.size()) - failed_;
    PrintMessage(ResultLine(mapName_ + " -> " + options_.outputFolder + ": " + Plural(written, "tile", "tiles") +
                                (failed_ > 0 ? " (" + std::to_string(failed_) + " failed)" : "") + ", " +
                                Plural(total_.bytes, "byte", "bytes") + " in " + time,
                            total_) +
                 (objectsInFailedTiles_ > 0
                      ? "; " + Plural(objectsInFailedTiles_, "object", "objects") + " in failed tiles"
                      : "") +
                 (placedApart_ > 0 ? "; " + Plural(placedApart_, "object", "objects") +
                                         " placed otherwise than by the whole map's grid (named above)"
                                   : ""));
    if (splitter_->stream().widenedLineEnds() > 0) {
        PrintMessage("read " + std::to_string(splitter_->stream().widenedLineEnds()) +
                     " line feeds without a carriage return as CR LF");
    }
}

void SplitRun::WriteJson() const {
    SplitSummary summary;
    summary.map = mapName_;
    summary.folder = options_.outputFolder;
    // A run with a failed tile puts none of its tiles in place.
    if (failed_ == 0) {
        summary.tiles = written_;
    }
    summary.failed = failed_;
    summary.objectsInFailedTiles = objectsInFailedTiles_;
    summary.stray = survey_->stray;
    summary.placedApart = placedApart_;
    summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    WriteSplitSummary(summary, total_);
}

} // namespace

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
    options.CheckTiling();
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
        return SplitRun(options).Run();
    } catch (const Interrupted&) {
        // Leaving the scopes has removed the temporary folder and collected
        // the children.
    }
    InterruptionWatch::EndBySignal();
}

} // namespace gridmint::cli
