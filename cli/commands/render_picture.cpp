// SPDX-License-Identifier: MIT
#include "cli/commands/render_picture.h"

#include <chrono>
#include <cstdio>
#include <sys/stat.h>

#include "cli/parser/exit_codes.h"
#include "cli/output/terminal_text.h"
#include "engine/engine_errors.h"
#include "platform/same_file.h"
#include "platform/whole_file.h"
#include "reader/code_page.h"
#include "reader/indexed_map_reader.h"
#include "render/indexed_map_source.h"
#include "render/map_picture.h"
#include "render/polish_map_source.h"

namespace gridmint::cli {

namespace {

// Draws one map into one picture and reports the outcome as an exit code. The options are
// translated into PictureOptions, the map is converted or read according to its extension, the
// picture is written, and a summary is printed last. The options must have passed
// CheckRenderOptions, which sets input and output and refuses a code page or box that cannot be
// read. The exceptions caught here become a message and a return value, so that DrawEach can go on
// to the next map.
constexpr const char* kWho = "gridmint render";

// Reads an indexed map, refusing a damaged one with the fault verify names.
bool ReadIndexedMapFile(const std::string& path, render::DrawableMap& map) {
    std::vector<unsigned char> bytes;
    try {
        bytes = ReadWholeFile(path, reader::kMaxFileSize, reader::kLargestIndexedMap);
    } catch (const Exception& failure) {
        PrintError(kWho, failure.FullMessage());
        return false;
    }
    const reader::ReadResult result = render::ReadDrawableMap(bytes, map);
    // Damage is reported through the result and not as an exception, so it needs its own test
    // beside the handler above.
    if (!result.valid) {
        PrintError(kWho, path + ": offset " + std::to_string(result.fault.offset) + ": " + result.fault.message);
        return false;
    }
    return true;
}

} // namespace

int DrawRenderPicture(const RenderOptions& options) {
    // Tested before anything is read or written. The two names must end differently, but a link
    // can still make them one file. The usage code 2 outranks a plain failure when DrawEach takes
    // the worst result.
    if (SameFile(options.input, options.output)) {
        PrintError(kWho, "cannot create file " + options.output + ": it is the map being drawn");
        return kExitUsage;
    }
    const auto started = std::chrono::steady_clock::now();
    render::PictureOptions picture;
    picture.width = options.width;
    picture.format = NamesSvgPicture(options.output) ? render::PictureFormat::kSvg : render::PictureFormat::kPng;
    picture.grid = options.grid;
    picture.leftOut = options.leftOut;
    picture.labels = !options.noLabels;
    // Dereferenced without a test because CheckCodePageChoice has already refused text that gives
    // no value.
    picture.codePage = *reader::ParseCodePageChoice(options.codePage);
    if (options.height > 0) {
        picture.maxHeight = options.height;
        picture.heightAsked = true;
    }
    if (!options.bbox.empty()) {
        const ZoomBox box = ParseZoomBox(options.bbox);
        render::GeoBox zoom;
        // Two opposite corners, south-west and north-east, are enough to span the box.
        zoom.Include(box.south, box.west);
        zoom.Include(box.north, box.east);
        picture.zoom = zoom;
    }
    render::PictureSummary summary;
    // The map lives only inside the try block, so its name and object count are copied out here
    // for the summary.
    std::string name;
    size_t objects = 0;
    try {
        render::DrawableMap map;
        if (NamesPolishMap(options.input)) {
            map = render::ConvertForDrawing(options.input, options.leftOut);
        } else if (!ReadIndexedMapFile(options.input, map)) {
            return kExitFailure;
        }
        if (options.cell >= 0) {
            const auto cell = static_cast<size_t>(options.cell);
            // The range is tested first, so that the cell is looked up only when it exists: with
            // 12 cells the ranks run from 0 to 11, and 12 is refused. A cell that was not placed
            // has no extent to zoom to.
            if (cell >= map.cells.size() || !map.cells[cell].placed) {
                PrintError("gridmint render",
                           options.input + ": " +
                               (cell >= map.cells.size()
                                    ? "there is no cell " + std::to_string(cell) + ": the map has " +
                                          Plural(static_cast<int64_t>(map.cells.size()), "cell", "cells")
                                    : "cell " + std::to_string(cell) +
                                          " holds no records, so where it lies is not known"));
                return kExitFailure;
            }
            picture.zoom = map.cells[cell].extent;
        }
        summary = render::WriteMapPicture(map, picture, options.output);
        name = map.name;
        objects = map.objects.size();
    } catch (const EOutputOverflowError& error) {
        // The engine's message says what does not fit, not which map.
        PrintError(kWho, "cannot convert " + options.input + ": " + error.what());
        return kExitFailure;
    } catch (const Exception& error) {
        PrintError(kWho, error.FullMessage());
        return kExitFailure;
    } catch (const std::bad_alloc&) {
        // The other maps are still drawn: this one alone fails.
        PrintError(kWho, options.input + ": " + std::string(kOutOfMemory));
        return kExitFailure;
    }
    // Covers reading or converting as well as drawing and writing. The steady clock keeps a change
    // of the system time out of the figure.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    for (const std::string& warning : summary.warnings) {
        PrintMessage(std::string(kWho) + ": warning: " + options.input + ": " + warning);
    }
    char time[32];
    // snprintf is given the buffer's size, so a longer text would be cut and not overrun it.
    std::snprintf(time, sizeof time, "%.3f s", seconds);
    PrintMessage(options.input + " -> " + options.output + ": map \"" + name + "\", " +
                 std::to_string(summary.objectsDrawn) + " of " +
                 Plural(static_cast<int64_t>(objects), "object", "objects") + " drawn, " +
                 Plural(summary.labelsDrawn, "label", "labels") + ", " + std::to_string(summary.width) + " x " +
                 std::to_string(summary.height) + " pixels in " + time);
    for (const std::string& note : summary.notes) {
        PrintMessage(note);
    }
    return kExitOkay;
}

} // namespace gridmint::cli
