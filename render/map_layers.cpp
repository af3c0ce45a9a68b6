// SPDX-License-Identifier: MIT
#include "render/map_layers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gridmint::render {

namespace {

// Later families are drawn over earlier ones: small areas over large ones,
// roads over rivers.
constexpr ObjectFamily kAreaOrder[] = {ObjectFamily::kOther, ObjectFamily::kGreen, ObjectFamily::kWater,
                                       ObjectFamily::kBuilding, ObjectFamily::kRoad, ObjectFamily::kPoint};
constexpr ObjectFamily kLineOrder[] = {ObjectFamily::kOther, ObjectFamily::kGreen, ObjectFamily::kBuilding,
                                       ObjectFamily::kWater, ObjectFamily::kRoad, ObjectFamily::kPoint};

// Shading is drawn in this many steps, one path each.
constexpr int kShadeSteps = 32;

void SetColour(cairo_t* cr, const Colour& colour, double alpha = 1.0) {
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, alpha);
}

// Adds pairs to the current path, skipping those that lie within
// `minimumStep` pixels of the last one added: on a raster they change
// nothing one can see and only cost stroking time. The last pair of a run is
// always added.
class PathWriter {
public:
    PathWriter(cairo_t* cr, double minimumStep) : cr_(cr), minimumStep_(minimumStep) {}

    void MoveTo(double x, double y) {
        Flush();
        cairo_move_to(cr_, x, y);
        lastX_ = x;
        lastY_ = y;
    }
    void LineTo(double x, double y) {
        if (std::fabs(x - lastX_) + std::fabs(y - lastY_) < minimumStep_) {
            pendingX_ = x;
            pendingY_ = y;
            pending_ = true;
            return;
        }
        cairo_line_to(cr_, x, y);
        lastX_ = x;
        lastY_ = y;
        pending_ = false;
    }
    // Ends a run: adds its last pair if it was skipped.
    void Flush() {
        if (pending_) {
            cairo_line_to(cr_, pendingX_, pendingY_);
            pending_ = false;
        }
    }

private:
    cairo_t* cr_;
    double minimumStep_;
    double lastX_ = 0;
    double lastY_ = 0;
    double pendingX_ = 0;
    double pendingY_ = 0;
    bool pending_ = false;
};

bool AddArea(cairo_t* cr, const DrawableMap& map, const DrawableObject& object,
             const MapProjection& projection, double minimumStep) {
    PathWriter path(cr, minimumStep);
    bool started = false;
    for (uint32_t i = 0; i < object.count; ++i) {
        const reader::Pair& pair = map.pairs[object.first + i];
        if (!OnTheGlobe(pair.latitude, pair.longitude)) {
            continue;
        }
        const double x = projection.X(pair.longitude);
        const double y = projection.Y(pair.latitude);
        if (started) {
            path.LineTo(x, y);
        } else {
            path.MoveTo(x, y);
            started = true;
        }
    }
    if (started) {
        path.Flush();
        cairo_close_path(cr);
    }
    return started;
}

bool AddLine(cairo_t* cr, const DrawableMap& map, const DrawableObject& object,
             const MapProjection& projection, double minimumStep) {
    PathWriter path(cr, minimumStep);
    bool drawn = false;
    int32_t runLength = 0;
    double runX = 0;
    double runY = 0;
    for (uint32_t i = 0; i <= object.count; ++i) {
        const bool onGlobe = i < object.count && OnTheGlobe(map.pairs[object.first + i].latitude,
                                                            map.pairs[object.first + i].longitude);
        if (!onGlobe) {
            path.Flush();
            // A run of one pair still shows: a zero-length segment with round
            // caps is a dot.
            if (runLength == 1) {
                cairo_line_to(cr, runX, runY);
            }
            runLength = 0;
            continue;
        }
        const reader::Pair& pair = map.pairs[object.first + i];
        runX = projection.X(pair.longitude);
        runY = projection.Y(pair.latitude);
        if (runLength == 0) {
            path.MoveTo(runX, runY);
        } else {
            path.LineTo(runX, runY);
        }
        ++runLength;
        drawn = true;
    }
    return drawn;
}

// A mark is a regular polygon with enough sides to pass for a circle at its
// size: much cheaper to fill than the curves of an arc.
void AddMarkAt(cairo_t* cr, double x, double y, double radius) {
    const int sides = std::clamp(static_cast<int>(std::ceil(radius * 2.5)), 8, 32);
    cairo_move_to(cr, x + radius, y);
    for (int side = 1; side < sides; ++side) {
        const double angle = 2 * std::numbers::pi * side / sides;
        cairo_line_to(cr, x + radius * std::cos(angle), y + radius * std::sin(angle));
    }
    cairo_close_path(cr);
}

bool AddMark(cairo_t* cr, const DrawableMap& map, const DrawableObject& object,
             const MapProjection& projection, double radius) {
    for (uint32_t i = 0; i < object.count; ++i) {
        const reader::Pair& pair = map.pairs[object.first + i];
        if (OnTheGlobe(pair.latitude, pair.longitude)) {
            AddMarkAt(cr, projection.X(pair.longitude), projection.Y(pair.latitude), radius);
            return true;
        }
    }
    return false;
}

void AddCellRectangle(cairo_t* cr, const GeoBox& extent, const MapProjection& projection) {
    const double left = projection.X(extent.west);
    const double top = projection.Y(extent.north);
    cairo_rectangle(cr, left, top, projection.X(extent.east) - left, projection.Y(extent.south) - top);
}

} // namespace

DrawingSizes DrawingSizesForWidth(int width) {
    const double w = width;
    return DrawingSizes{std::max(1.0, w / 800), std::max(2.0, w / 450), std::max(3.5, w / 260),
                        std::max(0.6, w / 2400), 0.5};
}

int64_t DrawObjects(cairo_t* cr, const DrawableMap& map, const MapProjection& projection,
                    const DrawingSizes& sizes) {
    int64_t drawn = 0;
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (const ObjectFamily family : kAreaOrder) {
        cairo_new_path(cr);
        for (const DrawableObject& object : map.objects) {
            if (object.kind == ObjectKind::kPolygon && object.family == family) {
                drawn += AddArea(cr, map, object, projection, sizes.minimumStep) ? 1 : 0;
            }
        }
        SetColour(cr, FamilyColour(family));
        cairo_fill(cr);
    }
    // Lines are stroked one by one: Cairo strokes many small paths faster
    // than one large one, whose outline it must sort whole.
    cairo_set_line_width(cr, sizes.lineWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const ObjectFamily family : kLineOrder) {
        SetColour(cr, FamilyColour(family));
        for (const DrawableObject& object : map.objects) {
            if (object.kind == ObjectKind::kPolyline && object.family == family) {
                drawn += AddLine(cr, map, object, projection, sizes.minimumStep) ? 1 : 0;
                cairo_stroke(cr);
            }
        }
    }
    cairo_new_path(cr);
    for (const DrawableObject& object : map.objects) {
        if (object.kind == ObjectKind::kPoint) {
            drawn += AddMark(cr, map, object, projection, sizes.markRadius) ? 1 : 0;
        }
    }
    SetColour(cr, FamilyColour(ObjectFamily::kPoint));
    cairo_fill(cr);
    return drawn;
}

void DrawGrid(cairo_t* cr, const DrawableMap& map, const MapProjection& projection,
              const DrawingSizes& sizes, int64_t largest) {
    const int64_t largestBytes = largest >= 0 ? map.cells[static_cast<size_t>(largest)].bytes : 0;
    std::vector<std::vector<size_t>> byStep(kShadeSteps + 1);
    for (size_t i = 0; i < map.cells.size(); ++i) {
        if (map.cells[i].placed && largestBytes > 0) {
            const double share =
                static_cast<double>(map.cells[i].bytes) / static_cast<double>(largestBytes);
            byStep[static_cast<size_t>(std::lround(share * kShadeSteps))].push_back(i);
        }
    }
    for (int step = 1; step <= kShadeSteps; ++step) {
        if (byStep[static_cast<size_t>(step)].empty()) {
            continue;
        }
        cairo_new_path(cr);
        for (const size_t i : byStep[static_cast<size_t>(step)]) {
            AddCellRectangle(cr, map.cells[i].extent, projection);
        }
        SetColour(cr, kCellShadeColour, kDarkestCellShade * step / kShadeSteps);
        cairo_fill(cr);
    }

    cairo_new_path(cr);
    if (map.grid && map.grid->rowEdges.size() > 1 && map.grid->columnEdges.size() > 1) {
        const DrawnGrid& grid = *map.grid;
        const double left = projection.X(grid.columnEdges.front());
        const double right = projection.X(grid.columnEdges.back());
        const double top = projection.Y(grid.rowEdges.front());
        const double bottom = projection.Y(grid.rowEdges.back());
        for (const float edge : grid.rowEdges) {
            cairo_move_to(cr, left, projection.Y(edge));
            cairo_line_to(cr, right, projection.Y(edge));
        }
        for (const float edge : grid.columnEdges) {
            cairo_move_to(cr, projection.X(edge), top);
            cairo_line_to(cr, projection.X(edge), bottom);
        }
    } else {
        for (const DrawableCell& cell : map.cells) {
            if (cell.placed) {
                AddCellRectangle(cr, cell.extent, projection);
            }
        }
    }
    cairo_set_line_width(cr, sizes.gridWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    SetColour(cr, kCellBorderColour, 0.8);
    cairo_stroke(cr);

    if (largest >= 0 && map.cells[static_cast<size_t>(largest)].placed) {
        cairo_new_path(cr);
        AddCellRectangle(cr, map.cells[static_cast<size_t>(largest)].extent, projection);
        cairo_set_line_width(cr, sizes.gridWidth * 3.5);
        SetColour(cr, kLargestCellColour);
        cairo_stroke(cr);
    }
}

void DrawLeftOut(cairo_t* cr, const DrawableMap& map, const MapProjection& projection,
                 const DrawingSizes& sizes) {
    if (!map.leftOut) {
        return;
    }
    cairo_new_path(cr);
    for (const LeftOutMark& mark : *map.leftOut) {
        if (mark.hasPair && OnTheGlobe(mark.latitude, mark.longitude)) {
            AddMarkAt(cr, projection.X(mark.longitude), projection.Y(mark.latitude), sizes.leftOutRadius);
        }
    }
    // A white rim keeps the marks apart from whatever lies under them.
    cairo_set_line_width(cr, std::max(1.0, sizes.leftOutRadius / 3));
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke_preserve(cr);
    SetColour(cr, kLeftOutColour);
    cairo_fill(cr);
}

} // namespace gridmint::render
