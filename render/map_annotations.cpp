// SPDX-License-Identifier: MIT
#include "render/map_annotations.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>

#include "render/map_layers.h"
#include "text/words.h"

namespace gridmint::render {

using text::GroupDigits;
using text::GroupedPlural;

namespace {

constexpr Colour kTextColour{0.12, 0.12, 0.14};
constexpr Colour kQuietTextColour{0.40, 0.40, 0.44};
constexpr Colour kTickColour{0.35, 0.35, 0.40};

double TextWidth(TextShaper& shaper, const std::string& text, const TextStyle& style) {
    return shaper.Measure(text, style).width;
}

double SwatchWidth(Swatch swatch, double fontSize) {
    return swatch == Swatch::kCellShades ? 4 * fontSize : 1.6 * fontSize;
}

// Breaks `text` at spaces into lines no wider than `width`; a word wider
// than that stands on a line of its own.
std::vector<std::string> BreakText(TextShaper& shaper, const TextStyle& style, const std::string& text, double width) {
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        size_t space = text.find(' ', at);
        if (space == std::string::npos) {
            space = text.size();
        }
        const std::string word = text.substr(at, space - at);
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && TextWidth(shaper, longer, style) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        at = space + 1;
    }
    if (!line.empty() || lines.empty()) {
        lines.push_back(line);
    }
    return lines;
}

void DrawSwatch(Painter& painter, const LegendItem& item, double x, double middle, double fontSize) {
    const double width = SwatchWidth(item.swatch, fontSize) - 0.4 * fontSize;
    const double height = 0.8 * fontSize;
    const double top = middle - height / 2;
    const Colour& c = item.colour;
    switch (item.swatch) {
    case Swatch::kArea:
        painter.Rectangle(x, top, width, height);
        painter.FillAndStroke(c, LineStyle{{0.5, 0.5, 0.5}, 0.5, 1, {}, false});
        break;
    case Swatch::kLine: {
        const ObjectStyle& style = Style(item.style);
        LineStyle line{c, std::max(1.0, fontSize / 8 * style.size), 1, {}, true};
        if (style.dash == Dash::kDashed) {
            line.dash = {fontSize * 0.35, fontSize * 0.2};
            line.round = false;
        } else if (style.dash == Dash::kDotted) {
            line.dash = {fontSize * 0.12, fontSize * 0.18};
            line.round = false;
        }
        painter.MoveTo(x + fontSize * 0.15, middle);
        painter.LineTo(x + width - fontSize * 0.15, middle);
        painter.Stroke(line);
        break;
    }
    case Swatch::kMark: {
        const ObjectStyle& style = Style(item.style);
        // The same symbol the map draws, at a size the legend can show.
        const double r = fontSize * 0.3;
        const double cx = x + width / 2;
        switch (style.symbol) {
        case Symbol::kSquare: painter.Rectangle(cx - r * 0.85, middle - r * 0.85, r * 1.7, r * 1.7); break;
        case Symbol::kTriangle:
            painter.MoveTo(cx, middle - r * 1.15);
            painter.LineTo(cx + r * 1.1, middle + r * 0.8);
            painter.LineTo(cx - r * 1.1, middle + r * 0.8);
            painter.ClosePath();
            break;
        case Symbol::kDiamond:
            painter.MoveTo(cx, middle - r * 1.2);
            painter.LineTo(cx + r * 1.2, middle);
            painter.LineTo(cx, middle + r * 1.2);
            painter.LineTo(cx - r * 1.2, middle);
            painter.ClosePath();
            break;
        case Symbol::kCross:
            painter.Rectangle(cx - r * 0.38, middle - r * 1.1, r * 0.76, r * 2.2);
            painter.Rectangle(cx - r * 1.1, middle - r * 0.38, r * 2.2, r * 0.76);
            break;
        default: painter.Circle(cx, middle, r); break;
        }
        painter.Fill(c);
        break;
    }
    case Swatch::kCellShades:
        for (int i = 0; i < 4; ++i) {
            const double part = width / 4;
            const double spacing = kDensestHatch * kHatchSteps / (2 * (i + 1));
            for (double d = spacing / 2; d < part + height; d += spacing) {
                painter.MoveTo(x + i * part + std::min(d, part), top + std::max(0.0, d - part));
                painter.LineTo(x + i * part + std::max(0.0, d - height), top + std::min(d, height));
            }
        }
        painter.Stroke(LineStyle{c, 0.8, 0.55, {}, false});
        painter.Rectangle(x, top, width, height);
        painter.Stroke(LineStyle{kCellBorderColour, 1, 1, {}, false});
        break;
    case Swatch::kLargestCell:
        painter.Rectangle(x, top, width, height);
        painter.Stroke(LineStyle{c, std::max(2.0, fontSize / 6), 1, {}, false});
        break;
    case Swatch::kLeftOut:
        painter.Circle(x + width / 2, middle, fontSize * 0.35);
        painter.Fill(c);
        break;
    case Swatch::kNone:
        break;
    }
}

void AddGridNotes(const DrawableMap& map, int64_t largest, std::vector<LegendItem>& notes) {
    if (map.cells.empty()) {
        notes.push_back({Swatch::kNone, 0, kTextColour, "the map has no cells"});
        return;
    }
    int64_t smallest = -1;
    int64_t unplaced = 0;
    for (const DrawableCell& cell : map.cells) {
        if (cell.placed) {
            smallest = smallest < 0 ? cell.bytes : std::min(smallest, cell.bytes);
        } else {
            ++unplaced;
        }
    }
    const DrawableCell& big = map.cells[static_cast<size_t>(largest)];
    if (smallest >= 0) {
        notes.push_back({Swatch::kCellShades, 0, kCellShadeColour,
                         "cells hatched by their size, denser is larger, from " + GroupedPlural(smallest, "byte", "bytes") +
                             " to " + GroupedPlural(big.bytes, "byte", "bytes")});
    }
    notes.push_back({Swatch::kLargestCell, 0, kLargestCellColour,
                     "largest cell: cell " + std::to_string(largest) + " at offset " + std::to_string(big.offset) +
                         ", " + GroupedPlural(big.bytes, "byte", "bytes") + ", " + GroupedPlural(big.records, "record", "records") +
                         (big.placed ? "" : " (not drawn)")});
    if (unplaced > 0) {
        notes.push_back({Swatch::kNone, 0, kTextColour,
                         GroupedPlural(unplaced, "cell", "cells") +
                             " without records not drawn: an indexed map does not say where its cells lie, "
                             "so each cell is drawn on the 0.1-degree square that holds its records' first "
                             "pairs"});
    }
}

void AddLeftOutNotes(const DrawableMap& map, std::vector<LegendItem>& notes) {
    if (!map.leftOut || map.leftOut->empty()) {
        notes.push_back({Swatch::kNone, 0, kTextColour, "nothing was left out"});
        return;
    }
    struct Count {
        int64_t all = 0;
        int64_t withoutPair = 0;
    };
    std::map<report::LeftOutReason, Count> byReason;
    size_t marked = 0;
    for (const LeftOutMark& mark : *map.leftOut) {
        Count& count = byReason[mark.reason];
        count.all += mark.count;
        count.withoutPair += mark.hasPair ? 0 : mark.count;
        marked += mark.hasPair && OnTheGlobe(mark.latitude, mark.longitude) ? 1 : 0;
    }
    for (const auto& [reason, count] : byReason) {
        std::string text = GroupDigits(count.all) + " left out: " + report::DescribeReason(reason);
        if (count.withoutPair > 0) {
            text += " (" + GroupDigits(count.withoutPair) + " without a first pair, not drawn)";
        }
        notes.push_back({Swatch::kLeftOut, 0, kLeftOutColour, text});
    }
    if (marked > 0 && marked <= kNumberedLeftOut) {
        std::string text = "marks by line in the map:";
        size_t n = 0;
        for (const LeftOutMark& mark : *map.leftOut) {
            if (mark.hasPair && OnTheGlobe(mark.latitude, mark.longitude)) {
                char pair[64];
                // As convert --report writes it, so that the two can be matched.
                std::snprintf(pair, sizeof pair, "%.9g,%.9g", static_cast<double>(mark.latitude),
                              static_cast<double>(mark.longitude));
 text += (n == 0 ? " " : "; ");
                text += std::to_string(++n) + " line " + std::to_string(mark.line) + " (" +
                        pair + ")";
            }
        }
        notes.push_back({Swatch::kNone, 0, kLeftOutColour, text});
    }
}

// A round step in degrees that puts about `wanted` ticks across `span`.
double TickStep(double span, double wanted) {
    const double raw = span / wanted;
    double step = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (step * factor >= raw) {
            return step * factor;
        }
    }
    return step * 10;
}

} // namespace

TextStyle AnnotationText(double size, bool bold) {
    TextStyle style;
    style.size = size;
    style.bold = bold;
    style.colour = kTextColour;
    return style;
}

std::string FormatDegrees(double value, bool latitude, double step) {
    int decimals = 0;
    while (decimals < 6 && std::fabs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) > 1e-6) {
        ++decimals;
    }
    char text[64];
    const char* hemisphere = latitude ? (value < 0 ? "S" : "N") : (value < 0 ? "W" : "E");
    std::snprintf(text, sizeof text, "%.*f\u00b0%s", decimals, std::fabs(value), value == 0 ? "" : hemisphere);
    return text;
}

Legend BuildLegend(const DrawableMap& map, bool grid, bool leftOut, int64_t largest) {
    Legend legend;
    std::vector<bool> used(StyleCount(), false);
    for (const DrawableObject& object : map.objects) {
        used[object.style] = true;
    }
    for (StyleIndex s = 0; s < StyleCount(); ++s) {
        if (used[s]) {
            const ObjectStyle& style = Style(s);
            const Swatch swatch = style.kind == ObjectKind::kPolygon    ? Swatch::kArea
                                  : style.kind == ObjectKind::kPolyline ? Swatch::kLine
                                                                        : Swatch::kMark;
            legend.styles.push_back({swatch, s, style.colour, style.name});
        }
    }
    if (grid) {
        AddGridNotes(map, largest, legend.notes);
    }
    if (leftOut) {
        AddLeftOutNotes(map, legend.notes);
    }
    if (map.pairsOffTheGlobe > 0) {
        legend.notes.push_back({Swatch::kNone, 0, kTextColour,
                                GroupedPlural(map.pairsOffTheGlobe, "pair", "pairs") +
                                    " outside ±90° of latitude or ±180° of longitude not drawn"});
    }
    return legend;
}

LegendLayout LayOutLegend(TextShaper& shaper, const Legend& legend, double width, double fontSize) {
    const TextStyle text = AnnotationText(fontSize);
    LegendLayout layout;
    const double gap = 0.4 * fontSize;
    const double spacing = 1.2 * fontSize;
    double x = 0;
    for (const LegendItem& item : legend.styles) {
        const double itemWidth = SwatchWidth(item.swatch, fontSize) + gap + TextWidth(shaper, item.text, text);
        if (x > 0 && x + itemWidth > width) {
            ++layout.lines;
            x = 0;
        }
        layout.items.push_back({&item, x, layout.lines, {item.text}});
        x += itemWidth + spacing;
    }
    if (!legend.styles.empty()) {
        ++layout.lines;
    }
    for (const LegendItem& item : legend.notes) {
        const double textWidth = width - SwatchWidth(item.swatch, fontSize) - gap;
        std::vector<std::string> lines = BreakText(shaper, text, item.text, textWidth);
        const int count = static_cast<int>(lines.size());
        layout.items.push_back({&item, 0, layout.lines, std::move(lines)});
        layout.lines += count;
    }
    return layout;
}

void DrawLegend(Painter& painter, const LegendLayout& layout, double x, double y, double fontSize, double lineHeight) {
    painter.BeginGroup("legend");
    const TextStyle text = AnnotationText(fontSize);
    const double gap = 0.4 * fontSize;
    for (const PlacedLegendItem& placed : layout.items) {
        const double top = y + placed.line * lineHeight;
        DrawSwatch(painter, *placed.item, x + placed.x, top + lineHeight / 2, fontSize);
        const double textX = x + placed.x + SwatchWidth(placed.item->swatch, fontSize) + gap;
        for (size_t i = 0; i < placed.lines.size(); ++i) {
            const double baseline = top + static_cast<double>(i) * lineHeight + lineHeight / 2 + 0.35 * fontSize;
            painter.Text(textX, baseline, placed.lines[i], text);
        }
    }
    painter.EndGroup();
}

void DrawScaleBar(Painter& painter, const MapProjection& projection, double x, double y, double maxWidth,
                  double fontSize) {
    painter.BeginGroup("scale");
    const double metresPerPixel = projection.MetresPerPixel();
    const double wanted = metresPerPixel * maxWidth / 5;
    double metres = std::pow(10.0, std::floor(std::log10(wanted)));
    for (const double step : {5.0, 2.0}) {
        if (metres * step <= wanted) {
            metres *= step;
            break;
        }
    }
    const double length = metres / metresPerPixel;
    const double height = 0.45 * fontSize;
    const double top = y + (fontSize * 1.5 - height) / 2;
    painter.Rectangle(x, top, length, height);
    painter.FillAndStroke({1, 1, 1}, LineStyle{kTextColour, 1, 1, {}, false});
    painter.Rectangle(x, top, length / 2, height);
    painter.Fill(kTextColour);

    char label[64];
    if (metres >= 1000) {
        std::snprintf(label, sizeof label, "%g km", metres / 1000);
    } else {
        std::snprintf(label, sizeof label, "%g m", metres);
    }
    painter.Text(x + length + 0.6 * fontSize, top + height / 2 + 0.35 * fontSize, label, AnnotationText(fontSize));
    painter.EndGroup();
}

void DrawTitle(Painter& painter, const DrawableMap& map, const std::string& name, double x, double baseline, double width,
               double fontSize) {
    painter.BeginGroup("title");
    const std::string counts = GroupedPlural(static_cast<int64_t>(map.objects.size()), "object", "objects") + ", " +
                               GroupedPlural(static_cast<int64_t>(map.cells.size()), "cell", "cells");
    TextStyle quiet = AnnotationText(fontSize);
    quiet.colour = kQuietTextColour;
    const double countsWidth = TextWidth(painter.shaper(), counts, quiet);
    painter.Text(x + width - countsWidth, baseline, counts, quiet);
    // A long name gives way to the counts.
    painter.PushClip(x, baseline - 2 * fontSize, std::max(0.0, width - countsWidth - fontSize), 3 * fontSize);
    painter.Text(x, baseline, map.name.empty() ? "(no name)" : name, AnnotationText(fontSize * 1.4, true));
    painter.PopClip();
    painter.EndGroup();
}

void DrawFrameTicks(Painter& painter, const MapProjection& projection, double inset, double width, double height,
                    double fontSize) {
    painter.BeginGroup("frame");
    const double west = projection.Longitude(-inset);
    const double east = projection.Longitude(width - inset);
    const double north = projection.Latitude(-inset);
    const double south = projection.Latitude(height - inset);
    TextStyle text = AnnotationText(fontSize * 0.85);
    text.colour = kTickColour;
    const double tick = fontSize * 0.5;
    const LineStyle line{kTickColour, 1, 1, {}, false};
    // Written once the ticks are stroked: text ends the path under way.
    struct TickLabel {
        double x;
        double y;
        std::string text;
        double angle;
    };
    std::vector<TickLabel> labels;

    // As many ticks as their labels leave room for.
    const double labelWidth = TextWidth(painter.shaper(), FormatDegrees(-179.125, false, 0.125), text) * 1.6;
    const double lonStep = TickStep(east - west, std::clamp(width / labelWidth, 2.0, 10.0));
    // Edges that float rounding put a hair inside a round value keep its tick.
    const double lonSlack = lonStep * 0.01;
    for (auto k = static_cast<int64_t>(std::ceil((west - lonSlack) / lonStep)); k * lonStep <= east + lonSlack; ++k) {
        const double lon = static_cast<double>(k) * lonStep;
        const double x = inset + projection.X(lon);
        // A tick on a corner is the border itself.
        if (x > 1 && x < width - 1) {
            painter.MoveTo(x, 0);
            painter.LineTo(x, tick);
            painter.MoveTo(x, height - tick);
            painter.LineTo(x, height);
        }
        const std::string label = FormatDegrees(std::fabs(lon) < lonStep / 1e6 ? 0 : lon, false, lonStep);
        const double w = TextWidth(painter.shaper(), label, text);
        labels.push_back({std::clamp(x - w / 2, 0.0, width - w), height + fontSize * 1.15, label, 0});
    }
    const double latStep = TickStep(north - south, std::clamp(height / labelWidth, 2.0, 10.0));
    const double latSlack = latStep * 0.01;
    for (auto k = static_cast<int64_t>(std::ceil((south - latSlack) / latStep)); k * latStep <= north + latSlack; ++k) {
        const double lat = static_cast<double>(k) * latStep;
        const double y = inset + projection.Y(lat);
        if (y > 1 && y < height - 1) {
            painter.MoveTo(0, y);
            painter.LineTo(tick, y);
            painter.MoveTo(width - tick, y);
            painter.LineTo(width, y);
        }
        const std::string label = FormatDegrees(std::fabs(lat) < latStep / 1e6 ? 0 : lat, true, latStep);
        const double w = TextWidth(painter.shaper(), label, text);
        // Read from below, along the left side.
        labels.push_back({-fontSize * 0.5, std::clamp(y + w / 2, w, height), label, -std::numbers::pi / 2});
    }
    painter.Stroke(line);
    for (const TickLabel& label : labels) {
        painter.Text(label.x, label.y, label.text, text, label.angle);
    }
    painter.EndGroup();
}

} // namespace gridmint::render
