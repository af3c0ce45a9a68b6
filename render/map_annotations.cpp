// SPDX-License-Identifier: MIT
#include "render/map_annotations.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>

#include "render/map_layers.h"
#include "render/picture_text.h"

namespace gridmint::render {

namespace {

constexpr Colour kTextColour{0.12, 0.12, 0.14};
constexpr Colour kQuietTextColour{0.40, 0.40, 0.44};

double TextWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

void ShowText(cairo_t* cr, double x, double baseline, const std::string& text, const Colour& colour) {
    cairo_set_source_rgb(cr, colour.red, colour.green, colour.blue);
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, text.c_str());
    cairo_new_path(cr);
}

double SwatchWidth(Swatch swatch, double fontSize) {
    return swatch == Swatch::kCellShades ? 4 * fontSize : 1.6 * fontSize;
}

// Breaks `text` at spaces into lines no wider than `width`; a word wider
// than that stands on a line of its own.
std::vector<std::string> BreakText(cairo_t* cr, const std::string& text, double width) {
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
        if (!line.empty() && TextWidth(cr, longer) > width) {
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

void DrawSwatch(cairo_t* cr, const LegendItem& item, double x, double middle, double fontSize) {
    const double width = SwatchWidth(item.swatch, fontSize) - 0.4 * fontSize;
    const double height = 0.8 * fontSize;
    const double top = middle - height / 2;
    const Colour& c = item.colour;
    cairo_new_path(cr);
    switch (item.swatch) {
    case Swatch::kArea:
        cairo_rectangle(cr, x, top, width, height);
        cairo_set_source_rgb(cr, c.red, c.green, c.blue);
        cairo_fill(cr);
        break;
    case Swatch::kLine:
        cairo_move_to(cr, x + fontSize * 0.15, middle);
        cairo_line_to(cr, x + width - fontSize * 0.15, middle);
        cairo_set_line_width(cr, std::max(2.0, fontSize / 6));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_source_rgb(cr, c.red, c.green, c.blue);
        cairo_stroke(cr);
        break;
    case Swatch::kMark:
        cairo_arc(cr, x + width / 2, middle, fontSize * 0.3, 0, 2 * std::numbers::pi);
        cairo_set_source_rgb(cr, c.red, c.green, c.blue);
        cairo_fill(cr);
        break;
    case Swatch::kCellShades: {
        cairo_pattern_t* gradient = cairo_pattern_create_linear(x, 0, x + width, 0);
        cairo_pattern_add_color_stop_rgba(gradient, 0, c.red, c.green, c.blue, 0);
        cairo_pattern_add_color_stop_rgba(gradient, 1, c.red, c.green, c.blue, kDarkestCellShade);
        cairo_rectangle(cr, x, top, width, height);
        cairo_set_source(cr, gradient);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(gradient);
        cairo_set_line_width(cr, 1);
        cairo_set_source_rgb(cr, kCellBorderColour.red, kCellBorderColour.green, kCellBorderColour.blue);
        cairo_stroke(cr);
        break;
    }
    case Swatch::kLargestCell:
        cairo_rectangle(cr, x, top, width, height);
        cairo_set_line_width(cr, std::max(2.0, fontSize / 6));
        cairo_set_source_rgb(cr, c.red, c.green, c.blue);
        cairo_stroke(cr);
        break;
    case Swatch::kLeftOut:
        cairo_arc(cr, x + width / 2, middle, fontSize * 0.35, 0, 2 * std::numbers::pi);
        cairo_set_source_rgb(cr, c.red, c.green, c.blue);
        cairo_fill(cr);
        break;
    case Swatch::kNone:
        break;
    }
}

std::string Plural(int64_t count, const char* one, const char* many) {
    return GroupDigits(count) + " " + (count == 1 ? one : many);
}

void AddGridNotes(const DrawableMap& map, int64_t largest, std::vector<LegendItem>& notes) {
    if (map.cells.empty()) {
        notes.push_back({Swatch::kNone, kTextColour, "the map has no cells"});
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
        notes.push_back({Swatch::kCellShades, kCellShadeColour,
                         "cells shaded by their size, from " + Plural(smallest, "byte", "bytes") + " to " +
                             Plural(big.bytes, "byte", "bytes")});
    }
    notes.push_back({Swatch::kLargestCell, kLargestCellColour,
                     "largest cell: cell " + std::to_string(largest) + " at offset " +
                         std::to_string(big.offset) + ", " + Plural(big.bytes, "byte", "bytes") + ", " +
                         Plural(big.records, "record", "records") +
                         (big.placed ? "" : " (not drawn)")});
    if (unplaced > 0) {
        notes.push_back({Swatch::kNone, kTextColour,
                         Plural(unplaced, "cell", "cells") +
                             " without records not drawn: an indexed map does not say where its cells lie, "
                             "so each cell is drawn on the 0.1-degree square that holds its records' first "
                             "pairs"});
    }
}

void AddLeftOutNotes(const DrawableMap& map, std::vector<LegendItem>& notes) {
    if (!map.leftOut || map.leftOut->empty()) {
        notes.push_back({Swatch::kNone, kTextColour, "nothing was left out"});
        return;
    }
    struct Count {
        int64_t all = 0;
        int64_t withoutPair = 0;
    };
    std::map<report::LeftOutReason, Count> byReason;
    for (const LeftOutMark& mark : *map.leftOut) {
        Count& count = byReason[mark.reason];
        count.all += mark.count;
        count.withoutPair += mark.hasPair ? 0 : mark.count;
    }
    for (const auto& [reason, count] : byReason) {
        std::string text = GroupDigits(count.all) + " left out: " + report::DescribeReason(reason);
        if (count.withoutPair > 0) {
            text += " (" + GroupDigits(count.withoutPair) + " without a first pair, not drawn)";
        }
        notes.push_back({Swatch::kLeftOut, kLeftOutColour, text});
    }
}

} // namespace

void UseFont(cairo_t* cr, double size, bool bold) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

Legend BuildLegend(const DrawableMap& map, bool grid, bool leftOut, int64_t largest) {
    Legend legend;
    // Each family shows as it is mostly drawn: an area where it has areas.
    std::array<int, kFamilyCount> shown{};
    constexpr int kNotShown = 0, kAsMark = 1, kAsLine = 2, kAsArea = 3;
    for (const DrawableObject& object : map.objects) {
        const int as = object.kind == ObjectKind::kPolygon    ? kAsArea
                       : object.kind == ObjectKind::kPolyline ? kAsLine
                                                              : kAsMark;
        int& entry = shown[static_cast<size_t>(object.family)];
        entry = std::max(entry, as);
    }
    for (int family = 0; family < kFamilyCount; ++family) {
        const int as = shown[static_cast<size_t>(family)];
        if (as != kNotShown) {
            const auto f = static_cast<ObjectFamily>(family);
            legend.families.push_back({as == kAsArea ? Swatch::kArea : as == kAsLine ? Swatch::kLine : Swatch::kMark,
                                       FamilyColour(f), FamilyName(f)});
        }
    }
    if (grid) {
        AddGridNotes(map, largest, legend.notes);
    }
    if (leftOut) {
        AddLeftOutNotes(map, legend.notes);
    }
    if (map.pairsOffTheGlobe > 0) {
        legend.notes.push_back({Swatch::kNone, kTextColour,
                                Plural(map.pairsOffTheGlobe, "pair", "pairs") +
                                    " outside ±90° of latitude or ±180° of longitude not drawn"});
    }
    return legend;
}

LegendLayout LayOutLegend(cairo_t* cr, const Legend& legend, double width, double fontSize) {
    UseFont(cr, fontSize);
    LegendLayout layout;
    const double gap = 0.4 * fontSize;
    const double spacing = 1.2 * fontSize;
    double x = 0;
    for (const LegendItem& item : legend.families) {
        const double itemWidth = SwatchWidth(item.swatch, fontSize) + gap + TextWidth(cr, item.text);
        if (x > 0 && x + itemWidth > width) {
            ++layout.lines;
            x = 0;
        }
        layout.items.push_back({&item, x, layout.lines, {item.text}});
        x += itemWidth + spacing;
    }
    if (!legend.families.empty()) {
        ++layout.lines;
    }
    for (const LegendItem& item : legend.notes) {
        const double textWidth = width - SwatchWidth(item.swatch, fontSize) - gap;
        std::vector<std::string> lines = BreakText(cr, item.text, textWidth);
        const int count = static_cast<int>(lines.size());
        layout.items.push_back({&item, 0, layout.lines, std::move(lines)});
        layout.lines += count;
    }
    return layout;
}

void DrawLegend(cairo_t* cr, const LegendLayout& layout, double x, double y, double fontSize,
                double lineHeight) {
    UseFont(cr, fontSize);
    const double gap = 0.4 * fontSize;
    for (const PlacedLegendItem& placed : layout.items) {
        const double top = y + placed.line * lineHeight;
        DrawSwatch(cr, *placed.item, x + placed.x, top + lineHeight / 2, fontSize);
        const double textX = x + placed.x + SwatchWidth(placed.item->swatch, fontSize) + gap;
        for (size_t i = 0; i < placed.lines.size(); ++i) {
            const double baseline = top + static_cast<double>(i) * lineHeight + lineHeight / 2 + 0.35 * fontSize;
            ShowText(cr, textX, baseline, placed.lines[i], kTextColour);
        }
    }
}

void DrawScaleBar(cairo_t* cr, const MapProjection& projection, double x, double y, double maxWidth,
                  double fontSize) {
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
    cairo_new_path(cr);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, x, top, length, height);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, kTextColour.red, kTextColour.green, kTextColour.blue);
    cairo_stroke(cr);
    cairo_rectangle(cr, x, top, length / 2, height);
    cairo_fill(cr);

    char label[64];
    if (metres >= 1000) {
        std::snprintf(label, sizeof label, "%g km", metres / 1000);
    } else {
        std::snprintf(label, sizeof label, "%g m", metres);
    }
    UseFont(cr, fontSize);
    ShowText(cr, x + length + 0.6 * fontSize, top + height / 2 + 0.35 * fontSize, label, kTextColour);
}

void DrawTitle(cairo_t* cr, const DrawableMap& map, double x, double baseline, double width,
               double fontSize) {
    const std::string counts = Plural(static_cast<int64_t>(map.objects.size()), "object", "objects") + ", " +
                               Plural(static_cast<int64_t>(map.cells.size()), "cell", "cells");
    UseFont(cr, fontSize);
    const double countsWidth = TextWidth(cr, counts);
    ShowText(cr, x + width - countsWidth, baseline, counts, kQuietTextColour);
    // A long name gives way to the counts.
    cairo_save(cr);
    cairo_rectangle(cr, x, baseline - 2 * fontSize, std::max(0.0, width - countsWidth - fontSize), 3 * fontSize);
    cairo_clip(cr);
    UseFont(cr, fontSize * 1.4, true);
    const std::string name = map.name.empty() ? "(no name)" : ToPictureText(map.name);
    ShowText(cr, x, baseline, name, kTextColour);
    cairo_restore(cr);
}

} // namespace gridmint::render
