// SPDX-License-Identifier: MIT
#include "render/map_picture.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/atomic_file.h"
#include "render/map_annotations.h"
#include "render/map_layers.h"
#include "render/map_projection.h"
#include "render/painter.h"
#include "text/words.h"
#include "render/png_encoding.h"

namespace gridmint::render {

namespace {

// Lays out a map picture and draws it as SVG or PNG. The drawing bounds, text sizes and legend are
// worked out first, because the height they take decides how tall the map's frame may be and with
// it the projection. One Painter then receives the same sequence of calls for both formats: SVG
// text goes to the file during the drawing, while a raster picture collects in a Cairo surface and
// is encoded at the end. The file is committed after the last write, and warnings and notes
// gathered on the way go back in the summary.
constexpr Colour kPaperColour{1.0, 1.0, 1.0};
constexpr Colour kFrameColour{0.97, 0.965, 0.95};
constexpr Colour kFrameBorderColour{0.55, 0.55, 0.60};

// Cairo objects are reference counted, so destroying one gives up this owner's reference; a
// context holds a reference of its own to its surface.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// Everything that is drawn inside the frame.
GeoBox DrawnBounds(const DrawableMap& map, const PictureOptions& options) {
    // A zoom replaces the bounds altogether, even when nothing of the map lies inside it.
    if (options.zoom) {
        return *options.zoom;
    }
    GeoBox bounds;
    for (const reader::Pair& pair : map.pairs) {
        // A pair off the globe must not stretch the bounds. When no pair, cell or mark qualifies,
        // the box stays empty, and the caller has to test for that before it uses the projection.
        if (OnTheGlobe(pair.latitude, pair.longitude)) {
            bounds.Include(pair.latitude, pair.longitude);
        }
    }
    // Cells and left-out marks widen the bounds only when their layer is asked for, so a hidden
    // layer does not shrink the map.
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

// Returns an index into map.cells, or -1 when there are no cells. The comparison is strict, so of
// equally large cells the first wins: sizes 40, 90, 90 give index 1.
int64_t LargestCell(const DrawableMap& map) {
    int64_t largest = -1;
    for (size_t i = 0; i < map.cells.size(); ++i) {
        if (largest < 0 || map.cells[i].bytes > map.cells[static_cast<size_t>(largest)].bytes) {
            largest = static_cast<int64_t>(i);
        }
    }
    return largest;
}

// Turns a Cairo status into an exception that names the picture's path.
void CheckStatus(cairo_status_t status, const std::string& path) {
    if (status != CAIRO_STATUS_SUCCESS) {
        throw Exception("Cannot draw " + path, cairo_status_to_string(status));
    }
}

void DrawCentredText(Painter& painter, const std::string& text, double width, double height, double fontSize) {
    TextStyle style = AnnotationText(fontSize);
    style.colour = {0.25, 0.25, 0.28};
    // Measured first, because the text is placed by its left end: a text 300 wide in a frame of
    // 800 starts at 250. At font size 20 the baseline lies 5.4 pixels below the middle.
    const TextExtent extent = painter.shaper().Measure(text, style);
    // The middle of the lower-case letters on the frame's middle.
    painter.Text((width - extent.width) / 2, height / 2 + fontSize * 0.27, text, style);
}

// The picture's layout, worked out before anything is drawn.
struct Layout {
    int width = 0;
    int height = 0;
    // The measure that the margin, the bands and the line height are derived from.
    double fontSize = 0;
    double margin = 0;
    double lineHeight = 0;
    double titleBand = 0;
    double frameLeft = 0;
    double frameWidth = 0;
    // Includes the padding above and below the map.
    double frameHeight = 0;
    double padding = 0; // between the frame and the projection's origin
    // Holds, from the top, the tick values, a gap, the scale bar's line, the legend's lines and
    // the margin.
    double bottomBand = 0;
};

} // namespace

PictureSummary WriteMapPicture(const DrawableMap& map, const PictureOptions& options, const std::string& path) {
    TextShaper shaper;
    Layout l;
    l.width = std::clamp(options.width, kMinimumWidth, kMaximumSide);
    // Up to 1,100 pixels wide the size stays at 10. At 1,600 it is about 14.5, which gives a
    // margin of 15, a line height of 22 and a title band of 47.
    l.fontSize = std::max(10.0, l.width / 110.0);
    l.margin = std::round(l.fontSize);
    l.lineHeight = std::round(l.fontSize * 1.5);
    l.titleBand = std::round(l.fontSize * 3.2);
    l.frameLeft = l.margin + std::round(l.fontSize * kTickBand);
    l.frameWidth = l.width - l.frameLeft - l.margin;
    DrawingSizes sizes = DrawingSizesForWidth(l.width);
    if (options.format == PictureFormat::kSvg) {
        sizes.minimumStep = 0; // a vector picture keeps every stored pair for whoever enlarges it
    }

    // Worked out once, so that the legend and the grid speak of the same cell.
    const int64_t largest = LargestCell(map);
    const Legend legend = BuildLegend(map, options.grid, options.leftOut, largest);
    // Must come before the frame's height is known: the number of lines the legend wraps to sets
    // the bottom band.
    const LegendLayout legendLayout = LayOutLegend(shaper, legend, l.width - 2 * l.margin, l.fontSize);
    l.bottomBand = std::round(l.fontSize * kTickBand) + std::round(l.fontSize * 0.6) + l.lineHeight +
                   legendLayout.lines * l.lineHeight + l.margin;

    PictureSummary summary;
    reader::TextDecoder decoder(options.codePage, map.codePage);
    if (!decoder.warning().empty()) {
        summary.warnings.push_back(decoder.warning());
    }
    const GeoBox bounds = DrawnBounds(map, options);
    if (options.zoom) {
        // Latitudes and longitudes given the wrong way round draw an empty
        // frame that nothing else explains.
        PictureOptions whole = options;
        // Without the zoom, DrawnBounds gives the reach of the map itself, to compare with the
        // part asked for.
        whole.zoom.reset();
        const GeoBox all = DrawnBounds(map, whole);
        // Boxes that only touch count as overlapping. A map from 47° to 48° north with a zoom from
        // 8° to 9° north warns, since 47 is more than 9; a map with nothing to place does not.
        if (!all.empty && (all.north < bounds.south || all.south > bounds.north || all.east < bounds.west ||
                           all.west > bounds.east)) {
            summary.warnings.push_back("nothing of the map lies in the part of the globe drawn; the map reaches from " +
                                       FormatDegrees(all.south, true, 1e-5) + " " + FormatDegrees(all.west, false, 1e-5) +
                                       " to " + FormatDegrees(all.north, true, 1e-5) + " " +
                                       FormatDegrees(all.east, false, 1e-5));
        }
    }
    // Room around the map inside its frame for a mark or a line's width
    // where a pair lies on the edge of the bounds; a zoomed picture is cut at
    // its frame instead.
    l.padding = options.zoom ? 0
                             : std::ceil(std::max({sizes.markRadius * 1.3, sizes.lineWidth * 3,
                                                   sizes.leftOutRadius * 1.2})) +
                                   1;
    const int maxHeight = std::clamp(options.maxHeight, kMinimumWidth, kMaximumSide);
    // The title, the ticks and the legend grow with the width: a height that
    // leaves the map a sliver would only be exceeded.
    const double around = l.titleBand + l.bottomBand + 2 * l.padding;
    const double leastFrame = std::round(l.fontSize * 10);
    // Past this check the map has at least leastFrame pixels of height to fit into, so the
    // projection never gets a zero or negative limit.
    if (maxHeight < around + leastFrame) {
        throw Exception("Cannot draw " + path,
                        "at " + text::GroupDigits(l.width) + " pixels wide the title, the frame's values and the legend take " +
                            text::GroupDigits(std::lround(around)) + " pixels of the " + text::GroupDigits(maxHeight) +
                            " the picture may be tall" + (options.heightAsked ? " (--height)" : "") +
                            ": ask a height of at least " + text::GroupDigits(std::lround(around + leastFrame)) +
                            " pixels, or a smaller width");
    }
    const double maxFrameHeight = maxHeight - around;
    const MapProjection projection(bounds, l.frameWidth - 2 * l.padding, maxFrameHeight);
    // With nothing to place, the frame only carries the message that says so.
    l.frameHeight = bounds.empty ? std::round(l.frameWidth / 2) : projection.height() + 2 * l.padding;
    l.height = static_cast<int>(l.titleBand + l.frameHeight + l.bottomBand);
    // A projection narrower than the room offered was held back by the height limit; the one pixel
    // of slack ignores rounding. With 1,500 pixels offered and a map 750 wide and 900 tall, the
    // natural height is 1,500 / 750 * 900 = 1,800.
    if (!bounds.empty && projection.width() < l.frameWidth - 2 * l.padding - 1) {
        const double natural = (l.frameWidth - 2 * l.padding) / projection.width() * projection.height();
        summary.warnings.push_back(
            "the picture may be at most " + text::GroupDigits(maxHeight) + " pixels tall" +
            (options.heightAsked ? " (--height)" : "") + ", and at " + text::GroupDigits(l.width) +
            " pixels wide the map would need a frame " + text::GroupDigits(std::lround(natural)) +
            " pixels tall: it is drawn " + text::GroupDigits(std::lround(projection.width())) + " pixels wide, in the middle");
    }

    // Created only after the height check, which can throw. It is declared before the painter,
    // whose SVG sink refers to it, and so outlives it.
    AtomicFileWriter file(path);
    Surface surface;
    Context context;
    std::unique_ptr<Painter> painter;
    // Does not own the painter; null means a raster picture.
    SvgPainter* svg = nullptr;
    if (options.format == PictureFormat::kSvg) {
        auto owned = std::make_unique<SvgPainter>(
            [&file](std::string_view text) { file.Write(text.data(), text.size()); }, shaper, l.width, l.height);
        svg = owned.get();
        painter = std::move(owned);
    } else {
        surface.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, l.width, l.height));
        // Cairo reports a failed creation through the status of the object it returns, not through
        // a null pointer.
        CheckStatus(cairo_surface_status(surface.get()), path);
        context.reset(cairo_create(surface.get()));
        // Cairo's coarser anti-aliasing: on map lines one pixel or two wide
        // it looks the same, and it halves the time a large map takes.
        cairo_set_antialias(context.get(), CAIRO_ANTIALIAS_FAST);
        painter = std::make_unique<CairoPainter>(context.get(), shaper);
    }
    Painter& p = *painter;

    summary.width = l.width;
    summary.height = l.height;
    p.BeginGroup("paper");
    // A new image surface starts out black, so the paper has to cover all of it.
    p.Rectangle(0, 0, l.width, l.height);
    p.Fill(kPaperColour);
    p.EndGroup();
    DrawTitle(p, map, decoder.Decode(map.name), l.margin, l.margin + l.fontSize * 1.4, l.width - 2 * l.margin, l.fontSize);

    // Until the matching PopOffset, coordinates count from the frame's top-left corner.
    p.PushOffset(l.frameLeft, l.titleBand);
    p.BeginGroup("map");
    p.Rectangle(0, 0, l.frameWidth, l.frameHeight);
    p.Fill(kFrameColour);
    // The clip takes in the padding, so marks at the edge of the bounds are drawn whole, while a
    // zoomed map is cut at the frame.
    p.PushClip(0, 0, l.frameWidth, l.frameHeight);
    if (!bounds.empty) {
        const FrameSize inner{l.frameWidth - 2 * l.padding, l.frameHeight - 2 * l.padding};
        // Moves the projection's origin inside the padding; the layers work in these inner
        // coordinates.
        p.PushOffset(l.padding, l.padding);
        int64_t pointsHidden = 0;
        summary.objectsDrawn = DrawObjects(p, map, projection, sizes, inner, &pointsHidden);
        if (pointsHidden > 0) {
            summary.notes.push_back(text::GroupedPlural(pointsHidden, "point of interest", "points of interest") +
                                    " not marked: each would cover the symbol of one marked before it");
        }
        // The grid's hatching under the labels, so that they stay readable;
        // the left-out marks over everything.
        if (options.grid) {
            DrawGrid(p, map, projection, sizes, inner, largest);
        }
        if (options.labels) {
            summary.labelsDrawn = DrawLabels(p, map, projection, sizes, inner, decoder);
        }
        if (options.leftOut) {
            DrawLeftOut(p, map, projection, sizes, inner);
        }
        p.PopOffset();
    }
    p.PopClip();
    p.EndGroup();
    // Tested first, since a map without objects draws none either and would get the wrong message.
    if (map.objects.empty()) {
        DrawCentredText(p, "This map holds no objects.", l.frameWidth, l.frameHeight, l.fontSize * 1.4);
    } else if (summary.objectsDrawn == 0) {
        DrawCentredText(p, "None of this map's objects has a pair within ±90° and ±180°.", l.frameWidth,
                        l.frameHeight, l.fontSize * 1.4);
    }
    // Drawn after the clip is lifted and over the map. The half pixel centres the one-pixel stroke
    // on whole pixels at the left and top edges.
    p.Rectangle(0.5, 0.5, l.frameWidth - 1, l.frameHeight - 1);
    p.Stroke(LineStyle{kFrameBorderColour, 1, 1, {}, false});
    if (!bounds.empty) {
        DrawFrameTicks(p, projection, l.padding, l.frameWidth, l.frameHeight, l.fontSize);
    }
    p.PopOffset();

    // Repeats the first terms of bottomBand; change both together, or the legend no longer fits
    // the height set aside for it.
    const double below = l.titleBand + l.frameHeight + std::round(l.fontSize * kTickBand) + std::round(l.fontSize * 0.6);
    if (!bounds.empty) {
        DrawScaleBar(p, projection, l.margin, below, l.width - 2 * l.margin, l.fontSize);
    }
    // The scale bar's line stays reserved even when no bar is drawn.
    DrawLegend(p, legendLayout, l.margin, below + l.lineHeight, l.fontSize, l.lineHeight);

    if (svg != nullptr) {
        svg->Finish();
    } else {
        // Cairo keeps the first error on the context and ignores later drawing, so one check here
        // covers every call. The status has to be read before the context is released.
        const cairo_status_t drawn = cairo_status(context.get());
        context.reset();
        CheckStatus(drawn, path);
        CheckStatus(cairo_surface_status(surface.get()), path);
        WritePng(surface.get(), file);
        surface.reset();
    }
    painter.reset();
    // Has to follow Finish or WritePng, which still write to the file; an exception before this
    // point leaves the picture uncommitted.
    file.Commit();

    for (const LegendItem& note : legend.notes) {
        summary.notes.push_back(note.text);
    }
    return summary;
}

} // namespace gridmint::render
