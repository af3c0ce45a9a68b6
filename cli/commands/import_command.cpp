// SPDX-License-Identifier: MIT
#include "cli/commands/import_command.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "cli/commands/output_paths.h"
#include "cli/commands/tile_split.h"
#include "cli/parser/command_line.h"
#include "cli/parser/exit_codes.h"
#include "cli/processes/interruption_watch.h"
#include "cli/output/progress_line.h"
#include "cli/output/standard_streams.h"
#include "cli/output/terminal_text.h"
#include "cli/parser/usage_error.h"
#include "import/osm_import.h"
#include "platform/same_file.h"
#include "platform/temporary_folder.h"
#include "text/whole_number.h"

namespace gridmint::cli {

namespace {

// --codepage takes up to five digits; which of those numbers name a code page
// the writer knows is import::CheckCodePage's to say.
constexpr int64_t kLargestCodePageText = 99999;

// The work folder of -d alone: .gridmint-import-XXXXXX inside OUTDIR.
constexpr const char* kWorkName = "import";

// A lock (flock) on a folder, held while the object lives. An import's work
// folder is locked while the import lives: SIGKILL (the kernel's
// out-of-memory killer among others) ends an import without its clean-up,
// and the next import into the same OUTDIR removes the folder it left, whose
// lock is free. OUTDIR is locked while folders are looked for, made and
// locked, so that no import takes another's fresh folder for a left one.
class FolderLock {
public:
    // Opens the folder and tries to lock it without throwing; callers ask locked(). LOCK_EX alone
    // waits for another holder, while LOCK_EX | LOCK_NB gives up at once. O_DIRECTORY refuses
    // anything but a folder. O_CLOEXEC matters because a flock belongs to the open file and not to
    // the process: a program started meanwhile would otherwise inherit the descriptor and could
    // hold the lock after this object is gone.
    FolderLock(const std::string& path, int operation, int openFlags = 0)
        : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | openFlags)) {
        locked_ = fd_ >= 0 && ::flock(fd_, operation) == 0;
    }
    // Closing the descriptor gives up the lock, so no LOCK_UN is needed. The descriptor is closed
    // even when the lock was not obtained.
    ~FolderLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // A copy would close the same descriptor a second time and drop the lock while the other
    // object still counts on it. With no move either, an optional FolderLock has to be filled by
    // emplace.
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool locked() const { return locked_; }

private:
    // Negative when the open failed; then there is nothing to lock or close.
    int fd_;
    bool locked_ = false;
};

// Works in two passes, first collecting and then removing, because changing a folder while
// iterating over it leaves it open which entries are still seen. The caller must hold the lock on
// outputFolder. A folder that cannot be opened gives an empty loop.
void RemoveLeftWorkFolders(const std::string& outputFolder) {
    const std::string prefix = std::string(".gridmint-") + kWorkName + "-";
    std::vector<std::filesystem::path> left;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(outputFolder, error)) {
        // is_directory follows symbolic links, so links are ruled out by a test of their own; a
        // link with a matching name is left alone together with its target.
        if (entry.path().filename().string().starts_with(prefix) && !entry.is_symlink(error) &&
            entry.is_directory(error)) {
            left.push_back(entry.path());
        }
    }
    for (const std::filesystem::path& folder : left) {
        // LOCK_NB makes the folder of a running import fail the test at once instead of waiting
        // for that import to end. The lock is only a probe: the temporary dies with the condition,
        // before remove_all starts. During the removal it is the caller's lock on the output
        // folder that holds back other imports.
        if (FolderLock(folder.string(), LOCK_EX | LOCK_NB, O_NOFOLLOW).locked()) {
            std::filesystem::remove_all(folder, error);
        }
    }
}

// The counts by reason, "3 not in the style, 1 untagged", largest first.
std::string Reasons(const import::ImportCounts& counts) {
    std::vector<std::pair<int64_t, import::LeftOutReason>> all;
    for (size_t r = 0; r < counts.leftOut.size(); ++r) {
        if (counts.leftOut[r] > 0) {
            // The position in leftOut is the numeric value of the reason, so the index converts
            // straight back to the enum.
            all.emplace_back(counts.leftOut[r], static_cast<import::LeftOutReason>(r));
        }
    }
    // Stable, so reasons with equal counts stay in enum order. Counts of 1, 0 and 3 become the
    // entries (1, first) and (3, third), and after sorting the third reason is named before the
    // first.
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string text;
    for (const auto& [count, reason] : all) {
        text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + import::ReasonText(reason);
    }
    return text;
}

// Reports through PrintMessage, which keeps standard output free for the --report list. `map` is
// the name to show and may be a folder: with -d alone the caller passes OUTDIR, since the map
// itself is only a work file. The lines about labels appear only when their counts are above zero.
void PrintSummary(const ImportOptions& options, const std::string& map, const import::ImportCounts& counts,
                  double seconds) {
    char time[32];
    std::snprintf(time, sizeof time, "%.3f s", seconds);
    // Both paths are escaped, since a file name may hold control characters that would disturb a
    // terminal.
    PrintMessage(EscapeText(options.extract) + " -> " + EscapeText(map) + ": " + Plural(counts.bytes, "byte", "bytes") + " in " +
                 time + " (location index " + counts.index + ")");
    PrintMessage("read " + Plural(counts.nodes, "node", "nodes") + ", " + Plural(counts.ways, "way", "ways") + ", " +
                 Plural(counts.relations, "relation", "relations") + " (" +
                 Plural(counts.untaggedNodes, "untagged node", "untagged nodes") + ", the points of ways)");
    PrintMessage("written " + Plural(counts.pois, "point of interest", "points of interest") + ", " +
                 Plural(counts.polylines, "polyline", "polylines") + ", " +
                 Plural(counts.polygons, "polygon", "polygons") + " (from " +
                 Plural(counts.areasFromWays, "closed way", "closed ways") + " and " +
                 Plural(counts.areasFromRelations, "multipolygon", "multipolygons") + ")");
    const int64_t leftOut = counts.LeftOutTotal();
    // The colon and the reasons are added only when something was left out; otherwise Reasons
    // would give an empty text after the colon.
    PrintMessage("left out " + Plural(leftOut, "object", "objects") + (leftOut > 0 ? ": " + Reasons(counts) : ""));
    const import::LabelChanges& labels = counts.labels;
    if (labels.replaced > 0) {
        PrintMessage("labels: " + Plural(labels.replaced, "character", "characters") + " that code page " +
                     options.codePage + " lacks written as '?'");
    }
    if (labels.adjusted > 0) {
        PrintMessage("labels: " + Plural(labels.adjusted, "label", "labels") +
                     " with brackets, control characters or a '(' after '=' or ',' changed so that the map reads the same");
    }
    if (labels.shortened > 0) {
        PrintMessage("labels: " + Plural(labels.shortened, "label", "labels") +
                     " cut to 150 bytes, so that the first coordinate stays within reach");
    }
}

} // namespace

// Runs the import and, with -d, the split, and returns the exit code. Options must have passed
// CheckImportOptions, which also fills options.split. The checks that need no import come first:
// clashing paths, the code page, the style, then OUTDIR. Only Interrupted is caught here; any
// other exception goes on to the caller, removing the work folder on its way.
int RunImport(const ImportOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    // The map must not replace a file the command reads.
    if (!options.output.empty()) {
        const std::pair<std::string, const char*> taken[] = {
            {options.extract, "it is the extract being read"},
            {options.style, "it is the style being read"},
            {options.split.tileList, "it is the tile list being read"},
        };
        for (const auto& [path, what] : taken) {
            // An empty path means that no style or tile list was given, so there is nothing to
            // clash with.
            if (!path.empty() && SameFile(path, options.output)) {
                PrintError("gridmint", "cannot create file " + options.output + ": " + what);
                return kExitUsage;
            }
        }
    }
    // Dereferenced without a test because CheckImportOptions has parsed the same text with the
    // same limits. At most 99999, the value fits an int.
    const auto codePage = static_cast<int>(*text::ParseWholeNumber(options.codePage, 0, kLargestCodePageText));
    if (const std::string problem = import::CheckCodePage(codePage); !problem.empty()) {
        PrintError("gridmint", options.extract + ": " + problem + "; nothing was written");
        return kExitFailure;
    }
    // Loaded before OUTDIR is made, so a style that fails to load leaves no new folder behind.
    const import::Style style =
        options.style.empty() ? import::Style::Default() : import::Style::ReadFile(options.style);

    // OUTDIR is made first, so that a name in its way fails before the import.
    if (!options.outputFolder.empty()) {
        if (!MakeOutputFolder("gridmint", options.outputFolder)) {
            return kExitFailure;
        }
        std::error_code error;
        // Nor may the map replace the tile list the split writes after it
        // (the folder exists now, so both names resolve alike).
        const std::filesystem::path list = std::filesystem::path(options.outputFolder) / "tiles.txt";
        // weakly_canonical resolves the part of a path that exists and accepts a missing end,
        // which suits files not yet written. With -d out, the output ./out/tiles.txt is recognised
        // as out/tiles.txt although the two are spelled differently.
        if (!options.output.empty() &&
            std::filesystem::weakly_canonical(options.output, error) == std::filesystem::weakly_canonical(list, error)) {
            PrintError("gridmint", "cannot create file " + options.output + ": the split writes its tile list there");
            return kExitUsage;
        }
    }

    import::ImportSettings settings;
    settings.input = options.extract;
    settings.mapName = options.mapName.empty() ? import::MapNameOf(options.extract) : options.mapName;
    settings.labelTag = options.labelTag;
    settings.codePage = codePage;
    settings.index = options.index;
    // Only a pointer is stored, so `style` has to outlive the call to ImportOsm; both are locals
    // of this function.
    settings.style = &style;
    if (options.report) {
        // Prints each object while the import runs. Write errors are not looked at here but once,
        // after ImportOsm has returned.
        settings.onLeftOut = [](const import::LeftOutObject& object) {
            std::printf("%s %lld: %s\n", object.kind, static_cast<long long>(object.id),
                        import::ReasonText(object.reason));
        };
    }
    std::error_code sizeError;
    // A failure is kept in sizeError and does not stop the command; it only leaves the progress
    // line without a total.
    const auto fileBytes = static_cast<int64_t>(std::filesystem::file_size(options.extract, sizeError));

    // One watch over the import and the split: a signal in either removes the
    // work folder with the whole map before the program ends.
    InterruptionWatch watch;
    try {
        // With -d alone the map is a work file inside OUTDIR, gone after the split.
        std::optional<FolderLock> workLock; // released once the folder is gone
        // Declared after workLock and therefore destroyed before it: the folder is removed while
        // its lock is still held, so no other import can take it for a left one halfway through
        // the removal.
        std::optional<TemporaryFolder> work;
        settings.output = options.output;
        if (settings.output.empty()) {
            // Waits for any other import that is setting up in the same OUTDIR. The lock ends with
            // this block, once the new work folder is made and locked, so imports wait for each
            // other's setup and not for a whole run. If it cannot be had, left folders stay where
            // they are and the import goes on.
            const FolderLock outputLock(options.outputFolder, LOCK_EX);
            if (outputLock.locked()) {
                RemoveLeftWorkFolders(options.outputFolder);
            }
            work.emplace(options.outputFolder, kWorkName);
            workLock.emplace(work->path(), LOCK_EX | LOCK_NB);
            settings.output =
                (std::filesystem::path(work->path()) / (import::MapNameOf(options.extract) + ".mp")).string();
        }
        import::ImportCounts counts;
        {
            // The extract is read twice, so the total is twice its size, or 0 when the size is
            // unknown. The enclosing block ends the progress line before the summary or an error
            // message is printed.
            ProgressLine progress(2, sizeError ? 0 : 2 * fileBytes, "readings", !options.quiet);
            // The callback refers to `progress`, which dies at the end of this block, while
            // settings keeps the callback. ImportOsm must not be called with these settings again
            // further down.
            settings.onProgress = [&](int reading, int64_t bytesRead) {
                // Raises Interrupted once a signal has come, so during the import a signal takes
                // effect at the next progress report.
                InterruptionWatch::Check();
                // Readings count from 1. For an extract of 100 bytes, 30 bytes into reading 2
                // gives stage 1 and 100 + 30 = 130 of 200.
                progress.Update(reading - 1, (reading - 1) * fileBytes + bytesRead);
            };
            counts = import::ImportOsm(settings);
        }
        // Settles the --report list before the summary and the split: if it could not be written
        // whole, the command fails here and no tiles are made. ferror catches a write that failed
        // earlier, during the import.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            const int reason = errno;
            EndQuietlyOnClosedPipe(reason);
            PrintError("gridmint", std::string("cannot write the report to standard output: ") +
                                       std::strerror(reason));
            return kExitFailure;
        }
        if (!options.quiet) {
            // Taken before the split starts, so the time shown covers the checks and the import
            // alone.
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            PrintSummary(options, options.output.empty() ? options.outputFolder : settings.output, counts, seconds);
        }
        if (options.outputFolder.empty()) {
            return kExitOkay;
        }
        // A copy, because the options are const and the map still has to change from the extract,
        // entered by CheckImportOptions, to the map just written.
        SplitOptions split = options.split;
        split.map = settings.output;
        // The user knows the extract, not the work file it became.
        split.shownMap = options.output.empty() ? options.extract : options.output;
        // Called inside the try, so the work folder with the map lives until the split has
        // finished, and an interruption of the split is caught below as well.
        return RunSplit(split);
    } catch (const Interrupted&) {
        // Leaving the scopes has removed the work folder and the map's
        // temporary.
    }
    // Reached only after Interrupted, since the try block otherwise returns or throws. By now the
    // lock, the work folder and the progress line are destroyed; ending the program inside the try
    // would have skipped that. No return follows, so this call must not come back.
    InterruptionWatch::EndBySignal();
}


// Raises at the first problem it meets. The options are not const because, with -d, the shared
// values are copied into options.split, which RunImport later hands to the split.
void CheckImportOptions(ImportOptions& options) {
    if (options.extract.empty()) {
        throw EUsageError("no OSM extract given");
    }
    if (options.output.empty() && options.outputFolder.empty()) {
        throw EUsageError("-o MAP.mp or -d OUTDIR is required: say where the map goes");
    }
    // The extract is read twice, which a stream cannot be.
    RefuseStandardStream({options.extract}, "the OSM extract");
    RefuseStandardStream({options.output, options.outputFolder, options.style}, "the map, a folder or a style");
    const std::string& page = options.codePage;
    // Tests only the form and the range: "abc" and "123456" are refused here as bad usage, while
    // "12345" passes and is left for RunImport to put to import::CheckCodePage.
    if (!text::ParseWholeNumber(page, 0, kLargestCodePageText)) {
        throw EUsageError("--codepage expects a code page number (1252, 1250, 65001 for UTF-8), not '" + page + "'");
    }
    if (options.labelTag.empty()) {
        throw EUsageError("--label-tag expects an OSM key, as name:en");
    }
    if (!import::KnownIndex(options.index)) {
        std::string known;
        // kIndexNames ends with a null pointer. Building the list from it keeps the message in
        // step with the names the importer offers.
        for (const char* const* name = import::kIndexNames; *name != nullptr; ++name) {
            known += (known.empty() ? "" : ", ") + std::string(*name);
        }
        throw EUsageError("--index expects one of " + known + ", not '" + options.index + "'");
    }
    // A jobs value of 0 means that -j was not given.
    const bool splitOptions = options.split.TilingGiven() || options.split.jobs != 0;
    if (options.outputFolder.empty()) {
        // Without -d there is no split, so its options are refused instead of being silently
        // ignored.
        if (splitOptions) {
            throw EUsageError("--max-bytes, --tiles, --keep-maps and -j go with -d OUTDIR");
        }
        return;
    }
    options.split.map = options.extract; // checked here; the imported map replaces it
    // Setup declares only the tiling and jobs options on the split itself. Its folder and quiet
    // setting come from the import's own options and have to be copied before CheckSplitOptions
    // looks at them.
    options.split.outputFolder = options.outputFolder;
    options.split.quiet = options.quiet;
    CheckSplitOptions(options.split);
}

ImportCommand::ImportCommand()
    : Command(
          CommandText{"import", "Turn an OpenStreetMap extract into a Polish map, or into tiles",
                      "gridmint import EXTRACT.osm.pbf -o MAP.mp [--style STYLE.toml] [--codepage N] [--name TEXT]\n"
                      "                [--label-tag TAG] [--index NAME] [--report] [--quiet]\n"
                      "gridmint import EXTRACT.osm.pbf -d OUTDIR [-o MAP.mp] [import options]\n"
                      "                [--max-bytes N] [--tiles LIST] [--keep-maps] [-j N]",
                      "Reads an OpenStreetMap extract (.osm.pbf, .osm, .osm.gz, .osm.bz2) with\n"
                      "libosmium and writes the Polish map MAP.mp that its style asks for: nodes\n"
                      "become points of interest, ways polylines, and closed ways and multipolygons\n"
                      "with area tags polygons (holes as rings of their own), each with the Type=\n"
                      "of the style's first rule that takes it and its name as Label=. The map is\n"
                      "written as the extract is read; it appears under its name only once it is\n"
                      "whole. With -d OUTDIR the map is then cut into tiles and converted exactly\n"
                      "as gridmint split does (its options apply); the map itself is kept only\n"
                      "when -o is given too.",
                      "The default style (import/default-style.toml, installed in\n"
                      "/usr/share/gridmint) takes roads by class, tracks and paths, railways,\n"
                      "rivers, streams, lakes and the sea, forests, parks, buildings, built-up\n"
                      "areas and the common points of interest; --style replaces it with a TOML\n"
                      "file of [[poi]], [[polyline]] and [[polygon]] rules, each with 'tags' and\n"
                      "'type'.\n"
                      "\n"
                      "Labels are transcoded from UTF-8 into the code page (default 1252; 65001\n"
                      "writes UTF-8); a character the code page lacks is written as '?' and\n"
                      "counted. Node locations are kept in one of libosmium's location indexes:\n"
                      "auto takes flex_mem (in memory) for an extract under 1 GiB and\n"
                      "sparse_file_array (a temporary file, which the system caches) from 1 GiB.\n"
                      "\n"
                      "The summary counts what was read, what was written, and every object left\n"
                      "out with its reason (untagged, not in the style, a node or relation member\n"
                      "missing from the extract, a location beyond latitude 90 or longitude 180,\n"
                      "an area that does not close or whose rings could not be built); --report\n"
                      "lists those objects on standard output. While the extract is read, a line\n"
                      "on standard error shows the progress when standard error is a terminal.\n"
                      "\n"
                      "EXIT STATUS\n"
                      "  0  the map (and with -d every tile) was written\n"
                      "  1  the extract is not OSM data, is damaged, holds nodes after its ways or\n"
                      "     is not a regular file (it is read twice), the style has an error, the\n"
                      "     code page is unknown, or an output could not be written (the message\n"
                      "     names the file; no map is left behind)\n"
                      "  2  bad usage"}) {}

// Ties each option to a field of options_, which Check and Run then use. An option not given
// leaves the field's initial value in ImportOptions: code page 1252, label tag name, index auto.
// The help texts here and in the constructor repeat these defaults and must change with them.
void ImportCommand::Setup(Parameters& parameters) {
    parameters.Positional("EXTRACT.osm.pbf", options_.extract, "the OSM extract to read");
    parameters.Option("-o,--output", options_.output, "MAP.mp", "write the Polish map to MAP.mp");
    options_.DeclareOutputFolder(parameters, "cut the map into tiles and convert them into OUTDIR,\n"
                                             "as gridmint split does");
    parameters.Option("--style", options_.style, "STYLE.toml", "the style to follow (default: the built-in one)");
    parameters.Option("--codepage", options_.codePage, "N", "the labels' code page (default 1252; 65001 for UTF-8)");
    parameters.Option("--name", options_.mapName, "TEXT", "the map's name (default: the extract's file name)");
    parameters.Option("--label-tag", options_.labelTag, "TAG",
                      "the tag that gives Label= (default name; another\n"
                      "falls back to name where an object lacks it)");
    // These names are written out by hand, while the error message in CheckImportOptions takes
    // them from import::kIndexNames; a new index has to be added here too.
    parameters.Option("--index", options_.index, "NAME",
                      "the location index: auto (default), flex_mem,\n"
                      "sparse_mem_array, dense_mmap_array, sparse_file_array,\n"
                      "dense_file_array");
    parameters.Flag("--report", options_.report,
                    "list every OSM object left out on standard output,\n"
                    "by kind, id and reason");
    options_.DeclareQuiet(parameters);
    // The prefix marks these options in the help as belonging to -d; CheckImportOptions enforces
    // it.
    options_.split.DeclareTiling(parameters, "with -d: ");
    options_.split.DeclareJobs(parameters, "with -d: convert up to N tiles at once (default: one per core)");
}

} // namespace gridmint::cli
