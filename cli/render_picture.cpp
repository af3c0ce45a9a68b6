// SPDX-License-Identifier: MIT
#include "cli/render_picture.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <sys/stat.h>

#include "cli/exit_codes.h"
#include "engine/engine_errors.h"
#include "platform/same_file.h"
#include "reader/indexed_map_reader.h"
#include "render/indexed_map_source.h"
#include "render/map_picture.h"
#include "render/polish_map_source.h"

namespace gridmint::cli {

namespace {

// Reads an indexed map, refusing a damaged one with the fault verify names.
bool ReadIndexedMapFile(const std::string& path, render::DrawableMap& map) {
    std::vector<unsigned char> bytes;
    std::string error;
    if (!reader::ReadWholeFile(path, bytes, error)) {
        std::fprintf(stderr, "gridmint render: %s\n", error.c_str());
        return false;
    }
    const reader::ReadResult result = render::ReadDrawableMap(bytes, map);
    // The fault's offset is printed with the path, so the damaged place in the map can be found.
    if (!result.valid) {
        std::fprintf(stderr, "gridmint render: %s: offset %" PRId64 ": %s\n", path.c_str(), result.fault.offset,
                     result.fault.message.c_str());
        return false;
    }
    return true;
}

} // namespace

// Returns the exit code for the program. The failures caught here become one message on standard
// error and kExitFailure; an exception of another type goes on to the caller.
int DrawRenderPicture(const RenderOptions& options) {
    // Checked before anything is read or written, since the picture would otherwise replace the
    // map it is drawn from.
    if (SameFile(options.input, options.output)) {
        std::fprintf(stderr, "gridmint render: Cannot create file %s: it is the map being drawn\n",
                     options.output.c_str());
        return kExitUsage;
    }
    // A steady clock is not moved when the system time is set, so the seconds reported at the end
    // cannot come out negative.
    const auto started = std::chrono::steady_clock::now();
    render::PictureOptions picture;
    picture.width = options.width;
    picture.format = NamesSvgPicture(options.output) ? render::PictureFormat::kSvg : render::PictureFormat::kPng;
    picture.grid = options.grid;
    picture.leftOut = options.leftOut;
    render::PictureSummary summary;
    // The name and the object count are copied out of the map, which ends with the try block, for
    // the summary line after it.
    std::string name;
    size_t objects = 0;
    try {
        render::DrawableMap map;
        // Both kinds of input end up as a DrawableMap, so the drawing below does not depend on the
        // format. ReadIndexedMapFile has already printed its reason when it returns false.
        if (NamesPolishMap(options.input)) {
            map = render::ConvertForDrawing(options.input, options.leftOut);
        } else if (!ReadIndexedMapFile(options.input, map)) {
            return kExitFailure;
        }
        summary = render::WriteMapPicture(map, picture, options.output);
        // A map's name may hold any bytes, so it is escaped before it reaches the terminal.
        name = reader::EscapeText(map.name);
        objects = map.objects.size();
    } catch (const EOutputOverflow& error) {
        // The engine's message says what does not fit, not which map.
        std::fprintf(stderr, "gridmint render: Cannot convert %s: %s\n", options.input.c_str(), error.what());
        return kExitFailure;
    } catch (const Exception& error) {
        std::fprintf(stderr, "gridmint render: %s\n", error.FullMessage().c_str());
        return kExitFailure;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "gridmint render: Cannot draw %s: not enough memory\n", options.input.c_str());
        return kExitFailure;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "%s -> %s: map \"%s\", %" PRId64 " of %zu objects drawn, %d x %d pixels in %.3f s\n",
                 options.input.c_str(), options.output.c_str(), name.c_str(), summary.objectsDrawn, objects,
                 summary.width, summary.height, seconds);
    for (const std::string& note : summary.notes) {
        std::fprintf(stderr, "%s\n", note.c_str());
    }
    return kExitOkay;
}

} // namespace gridmint::cli
