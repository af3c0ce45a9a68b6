// SPDX-License-Identifier: MIT
#include "render/painter.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "render/ink_mask.h"

namespace gridmint::render {

namespace {

// The family named in the SVG is the one Pango measured with; a viewer
// without it picks its own sans-serif face.
constexpr const char* kFontFamily = "DejaVu Sans, sans-serif";

} // namespace

// Builds the chain that Shape relies on: the font map, a context from it, and one layout from that
// context. The font options are set on the context before the layout is made, so the first text is
// already measured with them.
TextShaper::TextShaper() {
    fontMap_ = pango_cairo_font_map_new();
    context_ = pango_font_map_create_context(fontMap_);
    // The same glyph advances at every size: placement by measure must not
    // depend on hinting to the pixel grid.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    layout_ = pango_layout_new(context_);
    font_ = pango_font_description_from_string(kFontFamily);
}

TextShaper::~TextShaper() {
    // The font description is not a GObject and has its own release function. The other three are
    // reference-counted and are let go in the reverse of the order they were made.
    pango_font_description_free(font_);
    g_object_unref(layout_);
    g_object_unref(context_);
    g_object_unref(fontMap_);
}

// Every text goes through the one shared layout, so the returned pointer shows this text only
// until the next Shape or Measure. The layout still belongs to the shaper; callers must not
// release it.
PangoLayout* TextShaper::Shape(std::string_view utf8, const TextStyle& style) {
    // An absolute size is in device units rather than points, so a size of 12 means 12 pixels,
    // passed as 12 * 1024 Pango units.
    pango_font_description_set_absolute_size(font_, style.size * PANGO_SCALE);
    pango_font_description_set_weight(font_, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(font_, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout_, font_);
    // The length is passed because a string_view need not end in a null byte.
    pango_layout_set_text(layout_, utf8.data(), static_cast<int>(utf8.size()));
    return layout_;
}

// Refers to whatever Shape laid out last, so it is meaningful only straight after a Shape. It is
// the distance from the layout's top to its first baseline.
double TextShaper::Baseline() const { return pango_layout_get_baseline(layout_) / double(PANGO_SCALE); }

TextExtent TextShaper::Measure(std::string_view utf8, const TextStyle& style) {
    Shape(utf8, style);
    PangoRectangle logical;
    // The logical rectangle is used, not the ink: it includes the font's line height and the
    // advance of spaces, so "ace" and "Age" are equally tall in the same face. With a height of 14
    // and a baseline at 11, the text reaches 11 above the baseline and 3 below.
    pango_layout_get_extents(layout_, nullptr, &logical);
    const double baseline = Baseline();
    const double height = logical.height / double(PANGO_SCALE);
    return TextExtent{logical.width / double(PANGO_SCALE), baseline, height - baseline};
}

// Adds a closed outline to the current path and paints nothing; a Fill or Stroke has to follow.
void Painter::Rectangle(double x, double y, double width, double height) {
    MoveTo(x, y);
    LineTo(x + width, y);
    LineTo(x + width, y + height);
    LineTo(x, y + height);
    ClosePath();
}

void Painter::Circle(double x, double y, double radius) {
    // The circle is a polygon whose number of sides grows with the radius: 2 gives 5, raised to 8;
    // 6 gives 15; 20 gives 50, cut to 32. This bounds the path's length where many symbols are
    // drawn.
    const int sides = std::clamp(static_cast<int>(std::ceil(radius * 2.5)), 8, 32);
    MoveTo(x + radius, y);
    // Side 0 is the MoveTo above, and ClosePath draws the last edge back to it, so the loop covers
    // only the corners between.
    for (int side = 1; side < sides; ++side) {
        const double angle = 2 * std::numbers::pi * side / sides;
        LineTo(x + radius * std::cos(angle), y + radius * std::sin(angle));
    }
    ClosePath();
}

// --- Cairo ---------------------------------------------------------------

void CairoPainter::PushOffset(double dx, double dy) {
    // Offsets and clips share Cairo's one stack of saved states, so each push needs its own pop,
    // in reverse order.
    cairo_save(cr_);
    cairo_translate(cr_, dx, dy);
}

void CairoPainter::PopOffset() { cairo_restore(cr_); }

void CairoPainter::PushClip(double x, double y, double width, double height) {
    cairo_save(cr_);
    // Cairo's saved state does not include the path. Without this, an outline left from earlier
    // would be added to the rectangle and widen the clip.
    cairo_new_path(cr_);
    cairo_rectangle(cr_, x, y, width, height);
    cairo_clip(cr_);
}

void CairoPainter::PopClip() { cairo_restore(cr_); }

void CairoPainter::Fill(const Colour& colour, double alpha) {
    cairo_set_source_rgba(cr_, colour.red, colour.green, colour.blue, alpha);
    // Filling also clears the path, so the next shape starts afresh.
    cairo_fill(cr_);
}

// Sets every line property each time, so nothing carries over from the previous stroke. An empty
// dash list passes a count of 0, which Cairo takes as a solid line.
void CairoPainter::SetLine(const LineStyle& style) {
    cairo_set_source_rgba(cr_, style.colour.red, style.colour.green, style.colour.blue, style.alpha);
    cairo_set_line_width(cr_, style.width);
    cairo_set_line_cap(cr_, style.round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_, style.round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    cairo_set_dash(cr_, style.dash.data(), static_cast<int>(style.dash.size()), 0);
}

void CairoPainter::Stroke(const LineStyle& style) {
    SetLine(style);
    cairo_stroke(cr_);
}

void CairoPainter::FillAndStroke(const Colour& fill, const LineStyle& rim) {
    // The rim is stroked first and the fill then covers its inner half, so a rim 3 wide shows 1.5
    // outside the shape. The stroke must preserve the path for the fill, and the fill colour must
    // be set after SetLine, which sets the rim's.
    SetLine(rim);
    cairo_stroke_preserve(cr_);
    cairo_set_source_rgb(cr_, fill.red, fill.green, fill.blue);
    cairo_fill(cr_);
}

// The point (x, y) is the start of the baseline, and the angle is in radians. Moving the origin
// there before rotating makes the text turn about that point.
void CairoPainter::Text(double x, double y, std::string_view utf8, const TextStyle& style, double angle) {
    PangoLayout* layout = shaper().Shape(utf8, style);
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_translate(cr_, x, y);
    if (angle != 0) {
        cairo_rotate(cr_, angle);
    }
    // Pango places a layout by its top left corner, so it is raised by the baseline's depth to
    // bring the letters onto y.
    cairo_move_to(cr_, 0, -shaper().Baseline());
    if (style.halo) {
        // The halo is the letters' outline, stroked in translucent white before the letters cover
        // its inner part. Its width is a quarter of the size but at least 2: size 12 gives 3, size
        // 6 gives 2.
        pango_cairo_layout_path(cr_, layout);
        cairo_set_source_rgba(cr_, 1, 1, 1, 0.85);
        cairo_set_line_width(cr_, std::max(2.0, style.size / 4));
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        // A dash set by an earlier Stroke is still in force here and would break the halo into
        // pieces.
        cairo_set_dash(cr_, nullptr, 0, 0);
        cairo_stroke(cr_);
        // The stroke cleared the path and with it the current point, so the letters need their
        // position again.
        cairo_move_to(cr_, 0, -shaper().Baseline());
    }
    cairo_set_source_rgb(cr_, style.colour.red, style.colour.green, style.colour.blue);
    pango_cairo_show_layout(cr_, layout);
    cairo_restore(cr_);
}

void CairoPainter::Ink(const InkMask& mask, const Colour& colour) {
    // The surface borrows the mask's bits instead of copying them, so the mask must outlive it.
    // The const_cast is there because Cairo takes a writable pointer; the surface serves only as a
    // source here. The format has one bit per pixel, with rows `stride` bytes apart.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(mask.data())), CAIRO_FORMAT_A1, mask.width(),
        mask.height(), mask.stride());
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_set_source_rgb(cr_, colour.red, colour.green, colour.blue);
    // One cell of the mask becomes a square of scale() units. The nearest filter below keeps its
    // edges sharp, where the default would blend neighbouring cells.
    cairo_scale(cr_, mask.scale(), mask.scale());
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_mask(cr_, pattern);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr_);
    cairo_surface_destroy(surface);
}

// --- SVG -----------------------------------------------------------------

std::string SvgColour(const Colour& colour) {
    // Room for "#", six digits and the closing null. Channels are clamped to 0 to 1, so each takes
    // exactly two digits: {0.86, 0, 0} gives 219, 0, 0 and "#db0000".
    char text[8];
    auto channel = [](double value) { return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
    std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(colour.red), channel(colour.green), channel(colour.blue));
    return text;
}

// Works byte by byte, which is sound for UTF-8: the bytes of a multi-byte character are all above
// 127 and cannot equal one of these five. Quotes are escaped too, because the result also goes
// into attributes.
std::string XmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

SvgPainter::SvgPainter(std::function<void(std::string_view)> write, TextShaper& shaper, int width, int height)
    : Painter(shaper), write_(std::move(write)) {
    // The viewBox has the same size as the picture, so one unit of drawing is one pixel. The svg
    // element stays open until Finish.
    Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"");
    Put(std::to_string(width));
    Put("px\" height=\"");
    Put(std::to_string(height));
    Put("px\" viewBox=\"0 0 ");
    Put(std::to_string(width) + " " + std::to_string(height));
    Put("\">\n");
}

void SvgPainter::Flush() {
    if (!buffer_.empty()) {
        write_(buffer_);
        buffer_.clear();
    }
}

void SvgPainter::Put(std::string_view text) {
    buffer_ += text;
    // Text gathers until it reaches 65,536 bytes and then goes out in one call of write_. The
    // remainder is written only by Finish.
    if (buffer_.size() >= 1 << 16) {
        Flush();
    }
}

void SvgPainter::PutNumber(double value) {
    // Hundredths of a pixel, without trailing zeros.
    char text[32];
    // A small negative such as -0.001 rounds to negative zero, which would print as "-0"; the
    // comparison below replaces it with plain zero. to_chars writes a point whatever the locale,
    // as SVG needs.
    const double rounded = std::round(value * 100) / 100;
    auto [end, error] = std::to_chars(text, text + sizeof text, rounded == 0 ? 0.0 : rounded,
                                      std::chars_format::fixed, 2);
    // A number too long for the 32 characters is written as 0, which keeps the attribute well
    // formed.
    if (error != std::errc{}) {
        Put("0");
        return;
    }
    char* last = end;
    // There are always two decimals, so the loop stops at the point at the latest and cannot eat
    // zeros of the whole part: "100.00" becomes "100." and then "100", while "12.50" becomes
    // "12.5".
    while (last > text && last[-1] == '0') {
        --last;
    }
    if (last > text && last[-1] == '.') {
        --last;
    }
    Put(std::string_view(text, static_cast<size_t>(last - text)));
}

void SvgPainter::Finish() {
    // Closes clips still open. Groups and offsets are not counted, so their callers must have
    // ended them before this, and nothing may be drawn afterwards.
    while (clips_ > 0) {
        PopClip();
    }
    Put("</svg>\n");
    Flush();
}

void SvgPainter::BeginGroup(std::string_view id) {
    Put("<g id=\"");
    Put(XmlEscape(id));
    Put("\">\n");
}

void SvgPainter::EndGroup() { Put("</g>\n"); }

// Groups, offsets and clips all end with the same tag, so a pop closes whichever was opened last;
// they must nest properly.
void SvgPainter::PushOffset(double dx, double dy) {
    Put("<g transform=\"translate(");
    PutNumber(dx);
    Put(",");
    PutNumber(dy);
    Put(")\">\n");
}

void SvgPainter::PopOffset() { Put("</g>\n"); }

void SvgPainter::PushClip(double x, double y, double width, double height) {
    // The depth counted here lets Finish close what is left open.
    ++clips_;
    const std::string id = "clip" + std::to_string(clips_) + "-" + std::to_string(buffer_.size());
    Put("<clipPath id=\"" + id + "\"><rect x=\"");
    PutNumber(x);
    Put("\" y=\"");
    PutNumber(y);
    Put("\" width=\"");
    PutNumber(width);
    Put("\" height=\"");
    PutNumber(height);
    Put("\"/></clipPath>\n<g clip-path=\"url(#" + id + ")\">\n");
}

void SvgPainter::PopClip() {
    // A pop without an open clip writes nothing, as a stray closing tag would make the XML
    // malformed.
    if (clips_ > 0) {
        --clips_;
        Put("</g>\n");
    }
}

// The first command opens the path element and its "d" attribute, which stays open until EndPath
// adds the style. Between the two, only path commands may write. MoveTo(10, 5) and LineTo(20, 5)
// give "M10 5 L20 5".
void SvgPainter::PathCommand(char command, double x, double y) {
    if (!inPath_) {
        Put("<path d=\"");
        inPath_ = true;
    } else {
        Put(" ");
    }
    const char letter[2] = {command, '\0'};
    Put(letter);
    PutNumber(x);
    Put(" ");
    PutNumber(y);
}

void SvgPainter::MoveTo(double x, double y) { PathCommand('M', x, y); }
void SvgPainter::LineTo(double x, double y) { PathCommand('L', x, y); }
void SvgPainter::ClosePath() {
    if (inPath_) {
        Put(" Z");
    }
}

void SvgPainter::EndPath(const std::string& style) {
    // Painting without a path writes nothing, so an object with no points leaves no element
    // behind.
    if (!inPath_) {
        return;
    }
    Put("\" style=\"");
    Put(style);
    Put("\"/>\n");
    inPath_ = false;
}

namespace {

// The nonzero rule is also Cairo's default, so overlapping outlines fill alike in both formats.
// Full opacity is SVG's default and is left out to save bytes.
std::string FillStyle(const Colour& colour, double alpha) {
    std::string style = "fill:" + SvgColour(colour) + ";fill-rule:nonzero;stroke:none";
    if (alpha < 1) {
        char opacity[32];
        std::snprintf(opacity, sizeof opacity, ";fill-opacity:%.3g", alpha);
        style += opacity;
    }
    return style;
}

std::string StrokeStyle(const LineStyle& line) {
    char number[64];
    std::string style = "stroke:" + SvgColour(line.colour);
    std::snprintf(number, sizeof number, ";stroke-width:%.3g", line.width);
    style += number;
    style += line.round ? ";stroke-linecap:round;stroke-linejoin:round" : ";stroke-linecap:butt;stroke-linejoin:miter";
    if (line.alpha < 1) {
        std::snprintf(number, sizeof number, ";stroke-opacity:%.3g", line.alpha);
        style += number;
    }
    // Without this entry SVG draws a solid line, so an empty list means the same here as in Cairo.
    // Lengths of 4 and 2 give "4,2".
    if (!line.dash.empty()) {
        style += ";stroke-dasharray:";
        for (size_t i = 0; i < line.dash.size(); ++i) {
            std::snprintf(number, sizeof number, "%s%.3g", i == 0 ? "" : ",", line.dash[i]);
            style += number;
        }
    }
    return style;
}

} // namespace

void SvgPainter::Fill(const Colour& colour, double alpha) { EndPath(FillStyle(colour, alpha)); }

// SVG fills a path with black unless told otherwise, so an open line would gain a black area
// without "fill:none".
void SvgPainter::Stroke(const LineStyle& style) { EndPath("fill:none;" + StrokeStyle(style)); }

void SvgPainter::FillAndStroke(const Colour& fill, const LineStyle& rim) {
    EndPath("fill:" + SvgColour(fill) + ";" + StrokeStyle(rim));
}

void SvgPainter::Text(double x, double y, std::string_view utf8, const TextStyle& style, double angle) {
    EndPath("fill:none"); // as Cairo does, the path under way is dropped
    char number[64];
    Put("<text x=\"");
    PutNumber(x);
    Put("\" y=\"");
    PutNumber(y);
    std::snprintf(number, sizeof number, "\" font-size=\"%.3g\"", style.size);
    Put(number);
    Put(" font-family=\"");
    Put(kFontFamily);
    Put("\" fill=\"" + SvgColour(style.colour) + "\"");
    if (style.bold) {
        Put(" font-weight=\"bold\"");
    }
    if (style.italic) {
        Put(" font-style=\"italic\"");
    }
    if (style.halo) {
        // The same width as in CairoPainter::Text; the two must change together to keep PNG and
        // SVG alike. The paint order puts the stroke beneath the letters, which would otherwise be
        // thinned by it.
        std::snprintf(number, sizeof number, "%.3g", std::max(2.0, style.size / 4));
        Put(std::string(" stroke=\"#ffffff\" stroke-opacity=\"0.85\" stroke-width=\"") + number +
            "\" stroke-linejoin=\"round\" paint-order=\"stroke\"");
    }
    if (angle != 0) {
        // SVG takes degrees, so a quarter turn of pi / 2 becomes "90.00". The centre is given as
        // well, because rotate alone turns about the origin and would carry the text away from its
        // place.
        std::snprintf(number, sizeof number, "%.2f", angle * 180 / std::numbers::pi);
        Put(" transform=\"rotate(");
        Put(number);
        Put(",");
        PutNumber(x);
        Put(",");
        PutNumber(y);
        Put(")\"");
    }
    Put(">");
    // Labels come from the map, and a bare "&" or "<" in one would break the document.
    Put(XmlEscape(utf8));
    Put("</text>\n");
}

} // namespace gridmint::render
