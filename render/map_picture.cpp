// SPDX-License-Identifier: MIT
#include "render/map_picture.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "platform/atomic_file.h"
#include "render/map_annotations.h"
#include "render/map_layers.h"
#include "render/map_projection.h"
#include "render/png_encoding.h"

namespace gridmint::render {

namespace {

constexpr Colour kPaperColour{1.0, 1.0, 1.0};
constexpr Colour kFrameColour{0.965, 0.965, 0.95};
constexpr Colour kFrameBorderColour{0.75, 0.75, 0.78};

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// Where Cairo's SVG output goes: the atomic file, until a write fails.
struct PictureSink {
    AtomicFileWriter* file;
    std::exception_ptr failure;
};

cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length) {
    auto* sink = static_cast<PictureSink*>(closure);
    if (sink->failure) {
        return CAIRO_STATUS_WRITE_ERROR;
    }
    try {
        sink->file->Write(data, length);
        return CAIRO_STATUS_SUCCESS;
    } catch (...) {
        sink->failure = std::current_exception();
        return CAIRO_STATUS_WRITE_ERROR;
    }
}

// Everything that is drawn inside the frame.
GeoBox DrawnBounds(const DrawableMap& map, const PictureOptions& options) {
    GeoBox bounds;
    for (const reader::Pair& pair : map.pairs) {
        if (OnTheGlobe(pair.latitude, pair.longitude)) {
            bounds.Include(pair.latitude, pair.longitude);
        }
    }
    if (options.grid) {
        for (const DrawableCell& cell : map.cells) {
            if (cell.placed) {
                bounds.Include(cell.extent);
            }
        }
    }
    if (options.leftOut && map.leftOut) {
        for (const LeftOutMark& mark : *map.leftOut) {
            if (mark.hasPair && OnTheGlobe(mark.latitude, mark.longitude)) {
                bounds.Include(mark.latitude, mark.longitude);
            }
        }
    }
    return bounds;
}

int64_t LargestCell(const DrawableMap& map) {
    int64_t largest = -1;
    for (size_t i = 0; i < map.cells.size(); ++i) {
        if (largest < 0 || map.cells[i].bytes > map.cells[static_cast<size_t>(largest)].bytes) {
            largest = static_cast<int64_t>(i);
        }
    }
    return largest;
}

void CheckStatus(cairo_status_t status, const std::string& path) {
    if (status != CAIRO_STATUS_SUCCESS) {
        throw Exception("Cannot draw " + path, cairo_status_to_string(status));
    }
}

void FillRectangle(cairo_t* cr, double x, double y, double width, double height, const Colour& colour) {
    cairo_new_path(cr);
    cairo_rectangle(cr, x, y, width, height);
    cairo_set_source_rgb(cr, colour.red, colour.green, colour.blue);
    cairo_fill(cr);
}

void DrawCentredText(cairo_t* cr, const std::string& text, double x, double y, double width, double height,
                     double fontSize) {
    UseFont(cr, fontSize);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.34);
    cairo_move_to(cr, x + (width - extents.x_advance) / 2, y + height / 2 + fontSize * 0.35);
    cairo_show_text(cr, text.c_str());
    cairo_new_path(cr);
}

} // namespace

PictureSummary WriteMapPicture(const DrawableMap& map, const PictureOptions& options, const std::string& path) {
    const int width = std::clamp(options.width, kMinimumWidth, kMaximumSide);
    const double fontSize = std::max(10.0, width / 100.0);
    const double margin = std::round(fontSize);
    const double lineHeight = std::round(fontSize * 1.5);
    const double titleBand = std::round(fontSize * 3.2);
    const double frameWidth = width - 2 * margin;
    DrawingSizes sizes = DrawingSizesForWidth(width);
    if (options.format == PictureFormat::kSvg) {
        sizes.minimumStep = 0; // a vector picture keeps every stored pair for whoever enlarges it
    }

    const int64_t largest = LargestCell(map);
    const Legend legend = BuildLegend(map, options.grid, options.leftOut, largest);
    LegendLayout legendLayout;
    {
        Surface scratch(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
        Context measure(cairo_create(scratch.get()));
        legendLayout = LayOutLegend(measure.get(), legend, frameWidth, fontSize);
        CheckStatus(cairo_status(measure.get()), path);
    }
    const double bottomBand = std::round(fontSize * 0.8) + lineHeight + legendLayout.lines * lineHeight + margin;

    const GeoBox bounds = DrawnBounds(map, options);
    // Room around the map inside its frame for a mark or a line's width
    // where a pair lies on the edge of the bounds.
    const double padding = std::ceil(std::max({sizes.markRadius, sizes.lineWidth, sizes.leftOutRadius * 1.2})) + 1;
    const MapProjection projection(bounds, frameWidth - 2 * padding,
                                   kMaximumSide - titleBand - bottomBand - 2 * padding);
    // With nothing to place, the frame only carries the message that says so.
    const double frameHeight = bounds.empty ? std::round(frameWidth / 2) : projection.height() + 2 * padding;
    const int height = static_cast<int>(titleBand + frameHeight + bottomBand);

    AtomicFileWriter file(path);
    PictureSink sink{&file, nullptr};
    Surface surface(options.format == PictureFormat::kSvg
                        ? cairo_svg_surface_create_for_stream(WriteToSink, &sink, width, height)
                        : cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    CheckStatus(cairo_surface_status(surface.get()), path);
    if (options.format == PictureFormat::kSvg) {
        cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PX);
    }
    Context context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    // Cairo's coarser anti-aliasing: on map lines one pixel or two wide it
    // looks the same, and it halves the time a large map takes.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);

    PictureSummary summary;
    summary.width = width;
    summary.height = height;
    FillRectangle(cr, 0, 0, width, height, kPaperColour);
    DrawTitle(cr, map, margin, margin + fontSize * 1.4, frameWidth, fontSize);

    cairo_save(cr);
    cairo_translate(cr, margin, titleBand);
    FillRectangle(cr, 0, 0, frameWidth, frameHeight, kFrameColour);
    if (!bounds.empty) {
        cairo_save(cr);
        cairo_translate(cr, padding, padding);
        summary.objectsDrawn = DrawObjects(cr, map, projection, sizes);
        if (options.grid) {
            DrawGrid(cr, map, projection, sizes, largest);
        }
        if (options.leftOut) {
            DrawLeftOut(cr, map, projection, sizes);
        }
        cairo_restore(cr);
    }
    if (map.objects.empty()) {
        DrawCentredText(cr, "This map holds no objects.", 0, 0, frameWidth, frameHeight, fontSize * 1.4);
    } else if (summary.objectsDrawn == 0) {
        DrawCentredText(cr, "None of this map's objects has a pair within ±90° and ±180°.", 0, 0, frameWidth,
                        frameHeight, fontSize * 1.4);
    }
    cairo_new_path(cr);
    cairo_rectangle(cr, 0.5, 0.5, frameWidth - 1, frameHeight - 1);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, kFrameBorderColour.red, kFrameBorderColour.green, kFrameBorderColour.blue);
    cairo_stroke(cr);
    cairo_restore(cr);

    const double below = titleBand + frameHeight + std::round(fontSize * 0.8);
    if (!bounds.empty) {
        DrawScaleBar(cr, projection, margin, below, frameWidth, fontSize);
    }
    DrawLegend(cr, legendLayout, margin, below + lineHeight, fontSize, lineHeight);
    const cairo_status_t drawn = cairo_status(cr);
    context.reset();

    if (options.format == PictureFormat::kSvg) {
        cairo_surface_finish(surface.get());
        // A failed write makes Cairo's status a write error; the file's own
        // message says more.
        if (sink.failure) {
            std::rethrow_exception(sink.failure);
        }
    }
    CheckStatus(drawn, path);
    CheckStatus(cairo_surface_status(surface.get()), path);
    if (options.format == PictureFormat::kPng) {
        WritePng(surface.get(), file);
    }
    surface.reset();
    file.Commit();

    for (const LegendItem& note : legend.notes) {
        summary.notes.push_back(note.text);
    }
    return summary;
}

} // namespace gridmint::render
