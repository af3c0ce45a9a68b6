// SPDX-License-Identifier: MIT
#include "render/map_layers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "render/ink_mask.h"
#include "text/words.h"

namespace gridmint::render {

using text::GroupDigits;

namespace {

// Adds pairs to the painter's path, skipping those that lie within
// `minimumStep` pixels of the last one added: on a raster they change
// nothing one can see and only cost stroking time. The last pair of a run is
// always added. With a `stroke`, the path is stroked every
// kSegmentsPerStroke segments and goes on from where it stopped.
class PathWriter {
public:
    PathWriter(Painter& painter, double minimumStep, const LineStyle* stroke = nullptr)
        : painter_(painter), minimumStep_(minimumStep), stroke_(stroke) {}

    void MoveTo(double x, double y) {
        Flush();
        painter_.MoveTo(x, y);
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
        Add(x, y);
    }
    // Ends a run: adds its last pair if it was skipped.
    void Flush() {
        if (pending_) {
            Add(pendingX_, pendingY_);
        }
    }

private:
    void Add(double x, double y) {
        painter_.LineTo(x, y);
        lastX_ = x;
        lastY_ = y;
        pending_ = false;
        if (stroke_ != nullptr && ++segments_ >= kSegmentsPerStroke) {
            painter_.Stroke(*stroke_);
            painter_.MoveTo(x, y);
            segments_ = 0;
        }
    }

    Painter& painter_;
    double minimumStep_;
    const LineStyle* stroke_;
    double lastX_ = 0;
    double lastY_ = 0;
    double pendingX_ = 0;
    double pendingY_ = 0;
    bool pending_ = false;
    int segments_ = 0;
};

bool Visible(const reader::Pair& pair) { return OnTheGlobe(pair.latitude, pair.longitude); }

// Cairo keeps coordinates in 24.8 fixed point, which wraps beyond about
// 8 million pixels, and a zoomed picture puts its far pairs there (a
// motorway vanished, a zoomed grid ran out of memory). Paths are cut at a
// box around the frame as far again as the frame is wide and tall: nothing
// that shows changes, and the work stays in proportion to the frame.
struct GuardBox {
    explicit GuardBox(FrameSize frame)
        : margin(frame.width + frame.height), left(-margin), top(-margin), right(frame.width + margin),
          bottom(frame.height + margin) {}
    bool Holds(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    // Cuts the segment to the box; false when nothing of it is inside.
    bool Clip(double& x0, double& y0, double& x1, double& y1) const {
        x0 -= left;
        y0 -= top;
        x1 -= left;
        y1 -= top;
        const bool inside = ClipSegment(x0, y0, x1, y1, right - left, bottom - top);
        x0 += left;
        y0 += top;
        x1 += left;
        y1 += top;
        return inside;
    }
    double ClampX(double x) const { return std::clamp(x, left, right); }
    double ClampY(double y) const { return std::clamp(y, top, bottom); }

    double margin;
    double left;
    double top;
    double right;
    double bottom;
};

struct Point {
    double x;
    double y;
};

// Sutherland-Hodgman against one side of the box at a time: an area cut to
// the box fills the same pixels within it.
void ClipRing(std::vector<Point>& ring, const GuardBox& box) {
    std::vector<Point> out;
    for (int side = 0; side < 4 && !ring.empty(); ++side) {
        auto inside = [&](const Point& p) {
            return side == 0 ? p.x >= box.left : side == 1 ? p.x <= box.right : side == 2 ? p.y >= box.top
                                                                                            : p.y <= box.bottom;
        };
        auto crossing = [&](const Point& a, const Point& b) {
            const double edge = side == 0 ? box.left : side == 1 ? box.right : side == 2 ? box.top : box.bottom;
            const double t = side < 2 ? (edge - a.x) / (b.x - a.x) : (edge - a.y) / (b.y - a.y);
            return side < 2 ? Point{edge, a.y + t * (b.y - a.y)} : Point{a.x + t * (b.x - a.x), edge};
        };
        out.clear();
        Point previous = ring.back();
        for (const Point& p : ring) {
            if (inside(p)) {
                if (!inside(previous)) {
                    out.push_back(crossing(previous, p));
                }
                out.push_back(p);
            } else if (inside(previous)) {
                out.push_back(crossing(previous, p));
            }
            previous = p;
        }
        ring.swap(out);
    }
}

bool AddArea(Painter& painter, const DrawableMap& map, const DrawableObject& object,
             const MapProjection& projection, double minimumStep, const GuardBox& box) {
    std::vector<Point> ring;
    bool beyond = false;
    for (uint32_t i = 0; i < object.count; ++i) {
        const reader::Pair& pair = map.pairs[object.first + i];
        if (Visible(pair)) {
            ring.push_back({projection.X(pair.longitude), projection.Y(pair.latitude)});
            beyond = beyond || !box.Holds(ring.back().x, ring.back().y);
        }
    }
    const bool started = !ring.empty();
    if (beyond) {
        ClipRing(ring, box);
    }
    if (ring.empty()) {
        return started;
    }
    PathWriter path(painter, minimumStep);
    path.MoveTo(ring.front().x, ring.front().y);
    for (size_t i = 1; i < ring.size(); ++i) {
        path.LineTo(ring[i].x, ring[i].y);
    }
    path.Flush();
    painter.ClosePath();
    return started;
}

// Walks the line's pairs on the globe as projected points: `visit(havePrevious,
// px, py, x, y)` for each, where a pair off the globe breaks the line.
template <typename Visit>
void ForEachProjectedPoint(const DrawableMap& map, const DrawableObject& object, const MapProjection& projection,
                           Visit visit) {
    bool havePrevious = false;
    double px = 0;
    double py = 0;
    for (uint32_t i = 0; i < object.count; ++i) {
        const reader::Pair& pair = map.pairs[object.first + i];
        if (!Visible(pair)) {
            havePrevious = false;
            continue;
        }
        const double x = projection.X(pair.longitude);
        const double y = projection.Y(pair.latitude);
        visit(havePrevious, px, py, x, y);
        px = x;
        py = y;
        havePrevious = true;
    }
}

// The length in pixels of the parts of the line that can reach the frame: a
// segment wholly beyond one of its sides counts nothing.
double LengthNearFrame(const DrawableMap& map, const DrawableObject& object, const MapProjection& projection,
                       FrameSize frame) {
    double length = 0;
    ForEachProjectedPoint(map, object, projection, [&](bool havePrevious, double px, double py, double x, double y) {
        if (havePrevious && !((x < 0 && px < 0) || (y < 0 && py < 0) || (x > frame.width && px > frame.width) ||
                              (y > frame.height && py > frame.height))) {
            length += std::hypot(x - px, y - py);
        }
    });
    return length;
}

void InkLine(InkMask& mask, const DrawableMap& map, const DrawableObject& object, const MapProjection& projection) {
    ForEachProjectedPoint(map, object, projection, [&](bool havePrevious, double px, double py, double x, double y) {
        mask.Segment(havePrevious ? px : x, havePrevious ? py : y, x, y);
    });
}

// The area's outline, closed, as edges of the mask's areas.
bool InkArea(InkMask& mask, const DrawableMap& map, const DrawableObject& object, const MapProjection& projection) {
    bool started = false;
    double firstX = 0, firstY = 0, px = 0, py = 0;
    for (uint32_t i = 0; i < object.count; ++i) {
        const reader::Pair& pair = map.pairs[object.first + i];
        if (!Visible(pair)) {
            continue;
        }
        const double x = projection.X(pair.longitude);
        const double y = projection.Y(pair.latitude);
        if (started) {
            mask.AreaEdge(px, py, x, y);
        } else {
            firstX = x;
            firstY = y;
            started = true;
        }
        px = x;
        py = y;
    }
    if (started) {
        mask.AreaEdge(px, py, firstX, firstY);
    }
    return started;
}

bool StrokeLine(Painter& painter, const DrawableMap& map, const DrawableObject& object,
                const MapProjection& projection, double minimumStep, const LineStyle& style, const GuardBox& box) {
    PathWriter path(painter, minimumStep, &style);
    bool drawn = false;
    int32_t runLength = 0;
    double runX = 0;
    double runY = 0;
    // Where the path stands, if it stands on the last pair: a segment cut at
    // the box starts a new run where it enters.
    bool atLast = false;
    auto endRun = [&] {
        path.Flush();
        // A run of one pair still shows: a zero-length segment with round
        // caps is a dot.
        if (runLength == 1 && box.Holds(runX, runY)) {
            painter.LineTo(runX, runY);
        }
        runLength = 0;
        atLast = false;
    };
    for (uint32_t i = 0; i <= object.count; ++i) {
        const bool onGlobe = i < object.count && Visible(map.pairs[object.first + i]);
        if (!onGlobe) {
            endRun();
            continue;
        }
        const reader::Pair& pair = map.pairs[object.first + i];
        const double x = projection.X(pair.longitude);
        const double y = projection.Y(pair.latitude);
        drawn = true;
        if (runLength == 0) {
            runX = x;
            runY = y;
            runLength = 1;
            if (box.Holds(x, y)) {
                path.MoveTo(x, y);
                atLast = true;
            }
            continue;
        }
        double x0 = runX;
        double y0 = runY;
        double x1 = x;
        double y1 = y;
        runX = x;
        runY = y;
        ++runLength;
        if (atLast && box.Holds(x, y)) {
            path.LineTo(x, y);
            continue;
        }
        if (!box.Clip(x0, y0, x1, y1)) {
            atLast = false;
            continue;
        }
        if (!atLast) {
            path.MoveTo(x0, y0);
        }
        path.LineTo(x1, y1);
        atLast = box.Holds(x, y);
    }
    painter.Stroke(style);
    return drawn;
}

LineStyle LineStyleOf(const ObjectStyle& style, const DrawingSizes& sizes) {
    LineStyle line;
    line.colour = style.colour;
    line.width = std::max(0.6, sizes.lineWidth * style.size);
    if (style.dash == Dash::kDashed) {
        line.dash = {line.width * 4, line.width * 2.5};
        line.round = false;
    } else if (style.dash == Dash::kDotted) {
        line.dash = {line.width * 1.2, line.width * 2};
        line.round = false;
    }
    return line;
}

void AddSymbol(Painter& painter, Symbol symbol, double x, double y, double r) {
    switch (symbol) {
    case Symbol::kDot:
    case Symbol::kTown:
        painter.Circle(x, y, r);
        break;
    case Symbol::kSquare:
        painter.Rectangle(x - r * 0.85, y - r * 0.85, r * 1.7, r * 1.7);
        break;
    case Symbol::kTriangle:
        painter.MoveTo(x, y - r * 1.15);
        painter.LineTo(x + r * 1.1, y + r * 0.8);
        painter.LineTo(x - r * 1.1, y + r * 0.8);
        painter.ClosePath();
        break;
    case Symbol::kDiamond:
        painter.MoveTo(x, y - r * 1.2);
        painter.LineTo(x + r * 1.2, y);
        painter.LineTo(x, y + r * 1.2);
        painter.LineTo(x - r * 1.2, y);
        painter.ClosePath();
        break;
    case Symbol::kCross: {
        const double a = r * 1.1;
        const double b = r * 0.38;
        painter.MoveTo(x - b, y - a);
        painter.LineTo(x + b, y - a);
        painter.LineTo(x + b, y - b);
        painter.LineTo(x + a, y - b);
        painter.LineTo(x + a, y + b);
        painter.LineTo(x + b, y + b);
        painter.LineTo(x + b, y + a);
        painter.LineTo(x - b, y + a);
        painter.LineTo(x - b, y + b);
        painter.LineTo(x - a, y + b);
        painter.LineTo(x - a, y - b);
        painter.LineTo(x - b, y - b);
        painter.ClosePath();
        break;
    }
    }
}

const reader::Pair* FirstVisible(const DrawableMap& map, const DrawableObject& object) {
    for (uint32_t i = 0; i < object.count; ++i) {
        if (Visible(map.pairs[object.first + i])) {
            return &map.pairs[object.first + i];
        }
    }
    return nullptr;
}

// The objects of each style, in map order.
std::vector<std::vector<uint32_t>> ObjectsByStyle(const DrawableMap& map) {
    std::vector<std::vector<uint32_t>> byStyle(StyleCount());
    for (size_t i = 0; i < map.objects.size(); ++i) {
        byStyle[map.objects[i].style].push_back(static_cast<uint32_t>(i));
    }
    return byStyle;
}

} // namespace

DrawingSizes DrawingSizesForWidth(int width) {
    const double w = width;
    return DrawingSizes{std::max(1.0, w / 900),  std::max(2.2, w / 450),  std::max(3.5, w / 260),
                        std::max(0.6, w / 2400), std::max(9.0, w / 150), 0.5};
}

int64_t DrawObjects(Painter& painter, const DrawableMap& map, const MapProjection& projection,
                    const DrawingSizes& sizes, FrameSize frame, int64_t* pointsHidden) {
    int64_t drawn = 0;
    const std::vector<std::vector<uint32_t>> byStyle = ObjectsByStyle(map);

    // An area or a line longer within the frame than this is walked into an
    // InkMask on a raster picture: Cairo's work on it would grow with the
    // square of its crossings.
    const double inkLength = kInkLengthFactor * (frame.width + frame.height);
    double strokeBudget = kStrokeBudgetFactor * (frame.width + frame.height);
    auto tooLong = [&](const DrawableObject& object) {
        if (!painter.raster() || object.count < 2) {
            return false;
        }
        const double length = LengthNearFrame(map, object, projection, frame);
        if ((object.count > kSegmentsPerStroke && length > inkLength) || length > strokeBudget) {
            return true;
        }
        strokeBudget -= length;
        return false;
    };
    const int frameWidth = static_cast<int>(std::ceil(frame.width));
    const int frameHeight = static_cast<int>(std::ceil(frame.height));
    std::unique_ptr<InkMask> ink;
    const GuardBox box(frame);

    painter.BeginGroup("areas");
    for (StyleIndex s = 0; s < StyleCount(); ++s) {
        if (Style(s).kind != ObjectKind::kPolygon || byStyle[s].empty()) {
            continue;
        }
        for (const uint32_t i : byStyle[s]) {
            const DrawableObject& object = map.objects[i];
            if (tooLong(object)) {
                if (!ink) {
                    ink = std::make_unique<InkMask>(frameWidth, frameHeight, AreaInkScale(frameWidth, frameHeight));
                }
                drawn += InkArea(*ink, map, object, projection) ? 1 : 0;
                continue;
            }
            drawn += AddArea(painter, map, object, projection, sizes.minimumStep, box) ? 1 : 0;
        }
        painter.Fill(Style(s).colour);
        if (ink) {
            ink->FillAreas();
            painter.Ink(*ink, Style(s).colour);
            ink.reset();
        }
    }
    painter.EndGroup();

    // Lines are stroked one by one, and long ones in pieces: Cairo strokes
    // many small paths faster than one large one, whose outline it must sort
    // whole.
    painter.BeginGroup("lines");
    for (StyleIndex s = 0; s < StyleCount(); ++s) {
        if (Style(s).kind != ObjectKind::kPolyline || byStyle[s].empty()) {
            continue;
        }
        const LineStyle line = LineStyleOf(Style(s), sizes);
        bool inked = false;
        for (const uint32_t i : byStyle[s]) {
            const DrawableObject& object = map.objects[i];
            if (tooLong(object)) {
                if (!ink) {
                    ink = std::make_unique<InkMask>(frameWidth, frameHeight,
                                                    std::clamp(static_cast<int>(line.width), 1, 4));
                }
                InkLine(*ink, map, object, projection);
                inked = true;
                drawn += FirstVisible(map, object) != nullptr ? 1 : 0;
                continue;
            }
            drawn += StrokeLine(painter, map, object, projection, sizes.minimumStep, line, box) ? 1 : 0;
        }
        if (inked) {
            ink->Widen(line.width);
            painter.Ink(*ink, line.colour);
            ink.reset();
        }
    }
    painter.EndGroup();

    // On a dense map the symbols would make a carpet: one that would lie on
    // a symbol already placed (within about a symbol's width) is left out,
    // towns and the other families of a low label rank placed first.
    painter.BeginGroup("points");
    const double spacing = sizes.markRadius * 3;
    const auto columns = static_cast<size_t>(frame.width / spacing) + 1;
    const auto rows = static_cast<size_t>(frame.height / spacing) + 1;
    std::vector<bool> taken(columns * rows, false);
    std::vector<StyleIndex> pointStyles;
    for (StyleIndex s = 0; s < StyleCount(); ++s) {
        if (Style(s).kind == ObjectKind::kPoint && !byStyle[s].empty()) {
            pointStyles.push_back(s);
        }
    }
    std::stable_sort(pointStyles.begin(), pointStyles.end(),
                     [](StyleIndex a, StyleIndex b) { return Style(a).labelRank < Style(b).labelRank; });
    for (const StyleIndex s : pointStyles) {
        const ObjectStyle& style = Style(s);
        const double radius = sizes.markRadius * style.size;
        for (const uint32_t i : byStyle[s]) {
            const reader::Pair* pair = FirstVisible(map, map.objects[i]);
            if (pair == nullptr) {
                continue;
            }
            const double x = projection.X(pair->longitude);
            const double y = projection.Y(pair->latitude);
            if (x >= 0 && y >= 0 && x < frame.width && y < frame.height) {
                const size_t square = static_cast<size_t>(y / spacing) * columns + static_cast<size_t>(x / spacing);
                if (taken[square]) {
                    if (pointsHidden != nullptr) {
                        ++*pointsHidden;
                    }
                    continue;
                }
                taken[square] = true;
            }
            if (box.Holds(x, y)) {
                AddSymbol(painter, style.symbol, x, y, radius);
            }
            ++drawn;
        }
        // Filled only: a white rim would be one stroke of every symbol at
        // once, whose outline Cairo must sort whole.
        painter.Fill(style.colour);
    }
    painter.EndGroup();
    return drawn;
}

namespace {

struct Box {
    double left;
    double top;
    double right;
    double bottom;
};

// The labels placed so far, filed by the 64-pixel squares they touch.
class LabelSpace {
public:
    explicit LabelSpace(FrameSize frame)
        : columns_(static_cast<int>(frame.width / kSquare) + 1), rows_(static_cast<int>(frame.height / kSquare) + 1),
          frame_(frame), squares_(static_cast<size_t>(columns_) * static_cast<size_t>(rows_)) {}

    bool Free(const Box& box) const {
        if (box.left < 0 || box.top < 0 || box.right > frame_.width || box.bottom > frame_.height) {
            return false;
        }
        bool free = true;
        ForSquares(box, [&](std::vector<uint32_t>& square) {
            for (const uint32_t i : square) {
                const Box& other = boxes_[i];
                if (box.left < other.right && other.left < box.right && box.top < other.bottom &&
                    other.top < box.bottom) {
                    free = false;
                }
            }
        });
        return free;
    }
    void Take(const Box& box) {
        const auto index = static_cast<uint32_t>(boxes_.size());
        boxes_.push_back(box);
        ForSquares(box, [&](std::vector<uint32_t>& square) { square.push_back(index); });
    }

private:
    static constexpr double kSquare = 64;

    template <typename F>
    void ForSquares(const Box& box, F&& f) const {
        const int c0 = std::clamp(static_cast<int>(box.left / kSquare), 0, columns_ - 1);
        const int c1 = std::clamp(static_cast<int>(box.right / kSquare), 0, columns_ - 1);
        const int r0 = std::clamp(static_cast<int>(box.top / kSquare), 0, rows_ - 1);
        const int r1 = std::clamp(static_cast<int>(box.bottom / kSquare), 0, rows_ - 1);
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                f(squares_[static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c)]);
            }
        }
    }

    int columns_;
    int rows_;
    FrameSize frame_;
    mutable std::vector<std::vector<uint32_t>> squares_;
    std::vector<Box> boxes_;
};

// Where a label goes: its baseline's middle and its direction.
struct Anchor {
    double x;
    double y;
    double angle = 0;
    bool centred = true; // else the baseline starts at x
};

// The box a label of `width` and `extent` takes at `anchor`, with a pixel
// of room around it; a turned label takes the box around its corners.
Box LabelBox(const Anchor& anchor, double width, double ascent, double descent) {
    const double left = anchor.centred ? -width / 2 : 0;
    const double corners[4][2] = {
        {left - 1, -ascent - 1}, {left + width + 1, -ascent - 1}, {left - 1, descent + 1}, {left + width + 1, descent + 1}};
    const double c = std::cos(anchor.angle);
    const double s = std::sin(anchor.angle);
    Box box{1e300, 1e300, -1e300, -1e300};
    for (const auto& corner : corners) {
        const double x = anchor.x + corner[0] * c - corner[1] * s;
        const double y = anchor.y + corner[0] * s + corner[1] * c;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
    }
    return box;
}

// The longest run of the line whose direction bends by less than about 20
// degrees from its start, as a chord: where a label along the line reads
// best. False when no run is `minimum` pixels long.
bool LongestStraightRun(const DrawableMap& map, const DrawableObject& object, const MapProjection& projection,
                        double minimum, Anchor& anchor) {
    double best = minimum;
    bool found = false;
    double sx = 0, sy = 0, dirX = 0, dirY = 0, px = 0, py = 0;
    bool inRun = false;
    bool havePrevious = false;
    for (uint32_t i = 0; i < object.count; ++i) {
        const reader::Pair& pair = map.pairs[object.first + i];
        if (!Visible(pair)) {
            havePrevious = inRun = false;
            continue;
        }
        const double x = projection.X(pair.longitude);
        const double y = projection.Y(pair.latitude);
        if (!havePrevious) {
            px = sx = x;
            py = sy = y;
            havePrevious = true;
            inRun = false;
            continue;
        }
        const double dx = x - px;
        const double dy = y - py;
        const double length = std::hypot(dx, dy);
        if (length < 0.5) {
            continue;
        }
        if (!inRun) {
            sx = px;
            sy = py;
            dirX = dx / length;
            dirY = dy / length;
            inRun = true;
        } else if ((dx * dirX + dy * dirY) / length < 0.94) {
            sx = px;
            sy = py;
            dirX = dx / length;
            dirY = dy / length;
        }
        const double chord = std::hypot(x - sx, y - sy);
        if (chord > best) {
            best = chord;
            found = true;
            double angle = std::atan2(y - sy, x - sx);
            // Never upside down.
            if (angle > std::numbers::pi / 2) {
                angle -= std::numbers::pi;
            } else if (angle < -std::numbers::pi / 2) {
                angle += std::numbers::pi;
            }
            anchor = Anchor{(sx + x) / 2, (sy + y) / 2, angle, true};
        }
        px = x;
        py = y;
    }
    return found;
}

// The middle of an area (of its outline's vertices, weighted by area) when it
// lies inside the area and the area is wide enough for `width`.
bool AreaMiddle(const DrawableMap& map, const DrawableObject& object, const MapProjection& projection, double width,
                Anchor& anchor) {
    std::vector<std::pair<double, double>> points;
    double left = 1e300, right = -1e300;
    for (uint32_t i = 0; i < object.count; ++i) {
        const reader::Pair& pair = map.pairs[object.first + i];
        if (Visible(pair)) {
            points.emplace_back(projection.X(pair.longitude), projection.Y(pair.latitude));
            left = std::min(left, points.back().first);
            right = std::max(right, points.back().first);
        }
    }
    if (points.size() < 3 || right - left < width) {
        return false;
    }
    double area = 0, cx = 0, cy = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto& [x0, y0] = points[i];
        const auto& [x1, y1] = points[(i + 1) % points.size()];
        const double cross = x0 * y1 - x1 * y0;
        area += cross;
        cx += (x0 + x1) * cross;
        cy += (y0 + y1) * cross;
    }
    if (std::fabs(area) < 1e-9) {
        return false;
    }
    cx /= 3 * area;
    cy /= 3 * area;
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const auto& [xi, yi] = points[i];
        const auto& [xj, yj] = points[j];
        if ((yi > cy) != (yj > cy) && cx < (xj - xi) * (cy - yi) / (yj - yi) + xi) {
            inside = !inside;
        }
    }
    if (!inside) {
        return false;
    }
    anchor = Anchor{cx, cy, 0, true};
    return true;
}

} // namespace

int64_t DrawLabels(Painter& painter, const DrawableMap& map, const MapProjection& projection,
                   const DrawingSizes& sizes, FrameSize frame, reader::TextDecoder& decoder) {
    std::vector<uint32_t> order;
    for (size_t i = 0; i < map.objects.size(); ++i) {
        if (map.objects[i].labelLength > 0) {
            order.push_back(static_cast<uint32_t>(i));
        }
    }
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return Style(map.objects[a].style).labelRank < Style(map.objects[b].style).labelRank;
    });

    LabelSpace space(frame);
    // Symbols are not covered by labels: points take their room first.
    for (const DrawableObject& object : map.objects) {
        if (object.kind == ObjectKind::kPoint) {
            if (const reader::Pair* pair = FirstVisible(map, object)) {
                const double r = sizes.markRadius * Style(object.style).size;
                const double x = projection.X(pair->longitude);
                const double y = projection.Y(pair->latitude);
                const Box box{x - r, y - r, x + r, y + r};
                if (space.Free(box)) {
                    space.Take(box);
                }
            }
        }
    }

    painter.BeginGroup("labels");
    int64_t drawn = 0;
    for (const uint32_t i : order) {
        const DrawableObject& object = map.objects[i];
        const ObjectStyle& style = Style(object.style);
        TextStyle text;
        text.size = sizes.labelSize * (style.symbol == Symbol::kTown && object.kind == ObjectKind::kPoint ? 1.25 : 1);
        text.bold = object.kind == ObjectKind::kPoint && style.symbol == Symbol::kTown;
        text.italic = style.name == std::string_view("rivers") || style.name == std::string_view("streams") ||
                      style.name == std::string_view("water");
        text.colour = object.kind == ObjectKind::kPoint ? Colour{0.12, 0.12, 0.14}
                      : text.italic                      ? Colour{0.10, 0.30, 0.60}
                                                          : Colour{0.20, 0.20, 0.22};
        text.halo = true;
        const std::string_view bytes(map.labels.data() + object.labelFirst, object.labelLength);
        // A first guess of the label's size from its bytes spares Pango the
        // labels that cannot be placed anyway.
        const double guess = 0.45 * text.size * static_cast<double>(std::min<size_t>(bytes.size(), 200));
        // Where the label may go, in the order it is tried: a point's label
        // to the right of its symbol, else to its left, above or below.
        Anchor anchors[4];
        int candidates = 1;
        double guessWidth = guess;
        if (object.kind == ObjectKind::kPoint) {
            const reader::Pair* pair = FirstVisible(map, object);
            if (pair == nullptr) {
                continue;
            }
            const double r = sizes.markRadius * style.size;
            const double x = projection.X(pair->longitude);
            const double y = projection.Y(pair->latitude);
            const double middle = y + text.size * 0.35;
            anchors[0] = Anchor{x + r + 3, middle, 0, false};
            anchors[1] = Anchor{x - r - 3, middle, 0, false}; // moved left by its width below
            anchors[2] = Anchor{x, y - r - text.size * 0.45, 0, true};
            anchors[3] = Anchor{x, y + r + text.size * 1.1, 0, true};
            candidates = 4;
        } else if (object.kind == ObjectKind::kPolyline) {
            if (!LongestStraightRun(map, object, projection, guess + text.size, anchors[0])) {
                continue;
            }
            anchors[0].y += text.size * 0.35 * std::cos(anchors[0].angle);
            anchors[0].x -= text.size * 0.35 * std::sin(anchors[0].angle);
        } else if (!AreaMiddle(map, object, projection, guess, anchors[0])) {
            continue;
        }
        auto placed = [&](const Anchor& anchor, int candidate, double width, double ascent, double descent) {
            Anchor at = anchor;
            if (candidate == 1) {
                at.x -= width;
            }
            return std::pair{at, LabelBox(at, width, ascent, descent)};
        };
        int chosen = -1;
        for (int c = 0; c < candidates && chosen < 0; ++c) {
            if (space.Free(placed(anchors[c], c, guessWidth, text.size * 0.7, text.size * 0.2).second)) {
                chosen = c;
            }
        }
        if (chosen < 0) {
            continue;
        }
        const std::string label = decoder.Decode(bytes);
        const TextExtent extent = painter.shaper().Measure(label, text);
        Anchor anchor{0, 0};
        chosen = -1;
        for (int c = 0; c < candidates && chosen < 0; ++c) {
            const auto [at, box] = placed(anchors[c], c, extent.width, extent.ascent * 0.8, extent.descent * 0.6);
            if (space.Free(box)) {
                space.Take(box);
                anchor = at;
                chosen = c;
            }
        }
        if (chosen < 0) {
            continue;
        }
        const double startX = anchor.centred ? anchor.x - extent.width / 2 * std::cos(anchor.angle) : anchor.x;
        const double startY = anchor.centred ? anchor.y - extent.width / 2 * std::sin(anchor.angle) : anchor.y;
        painter.Text(startX, startY, label, text, anchor.angle);
        ++drawn;
    }
    painter.EndGroup();
    return drawn;
}

namespace {

void AddCellRectangle(Painter& painter, const GeoBox& extent, const MapProjection& projection, const GuardBox& box) {
    const double left = box.ClampX(projection.X(extent.west));
    const double top = box.ClampY(projection.Y(extent.north));
    painter.Rectangle(left, top, box.ClampX(projection.X(extent.east)) - left,
                      box.ClampY(projection.Y(extent.south)) - top);
}

// Lines at 45 degrees across the rectangle, `spacing` pixels apart.
void AddHatch(Painter& painter, double left, double top, double right, double bottom, double spacing) {
    const double width = right - left;
    const double height = bottom - top;
    for (double d = spacing / 2; d < width + height; d += spacing) {
        // From the top or left edge to the bottom or right edge.
        const double x0 = left + std::min(d, width);
        const double y0 = top + std::max(0.0, d - width);
        const double x1 = left + std::max(0.0, d - height);
        const double y1 = top + std::min(d, height);
        painter.MoveTo(x0, y0);
        painter.LineTo(x1, y1);
    }
}

} // namespace

void DrawGrid(Painter& painter, const DrawableMap& map, const MapProjection& projection,
              const DrawingSizes& sizes, FrameSize frame, int64_t largest) {
    painter.BeginGroup("grid");
    const GuardBox box(frame);
    const int64_t largestBytes = largest >= 0 ? map.cells[static_cast<size_t>(largest)].bytes : 0;
    std::vector<std::vector<size_t>> byStep(kHatchSteps + 1);
    for (size_t i = 0; i < map.cells.size(); ++i) {
        if (map.cells[i].placed && largestBytes > 0 && map.cells[i].bytes > 0) {
            const double share = static_cast<double>(map.cells[i].bytes) / static_cast<double>(largestBytes);
            byStep[static_cast<size_t>(1 + std::lround(share * (kHatchSteps - 1)))].push_back(i);
        }
    }
    for (int step = 1; step <= kHatchSteps; ++step) {
        if (byStep[static_cast<size_t>(step)].empty()) {
            continue;
        }
        const double spacing = kDensestHatch * kHatchSteps / step;
        for (const size_t i : byStep[static_cast<size_t>(step)]) {
            const GeoBox& extent = map.cells[i].extent;
            AddHatch(painter, box.ClampX(projection.X(extent.west)), box.ClampY(projection.Y(extent.north)),
                     box.ClampX(projection.X(extent.east)), box.ClampY(projection.Y(extent.south)), spacing);
        }
        painter.Stroke(LineStyle{kCellShadeColour, std::max(0.8, sizes.gridWidth), 0.45, {}, false});
    }

    if (map.grid && map.grid->rowEdges.size() > 1 && map.grid->columnEdges.size() > 1) {
        const DrawnGrid& grid = *map.grid;
        const double left = box.ClampX(projection.X(grid.columnEdges.front()));
        const double right = box.ClampX(projection.X(grid.columnEdges.back()));
        const double top = box.ClampY(projection.Y(grid.rowEdges.front()));
        const double bottom = box.ClampY(projection.Y(grid.rowEdges.back()));
        for (const float edge : grid.rowEdges) {
            if (box.Holds(left, projection.Y(edge))) {
                painter.MoveTo(left, projection.Y(edge));
                painter.LineTo(right, projection.Y(edge));
            }
        }
        for (const float edge : grid.columnEdges) {
            if (box.Holds(projection.X(edge), top)) {
                painter.MoveTo(projection.X(edge), top);
                painter.LineTo(projection.X(edge), bottom);
            }
        }
    } else {
        for (const DrawableCell& cell : map.cells) {
            if (cell.placed) {
                AddCellRectangle(painter, cell.extent, projection, box);
            }
        }
    }
    painter.Stroke(LineStyle{kCellBorderColour, sizes.gridWidth, 0.8, {}, false});

    if (largest >= 0 && map.cells[static_cast<size_t>(largest)].placed) {
        AddCellRectangle(painter, map.cells[static_cast<size_t>(largest)].extent, projection, box);
        painter.Stroke(LineStyle{kLargestCellColour, sizes.gridWidth * 3.5, 1, {}, false});
    }
    painter.EndGroup();
}

void DrawLeftOut(Painter& painter, const DrawableMap& map, const MapProjection& projection,
                 const DrawingSizes& sizes, FrameSize frame) {
    if (!map.leftOut) {
        return;
    }
    painter.BeginGroup("left-out");
    const GuardBox box(frame);
    // A white rim keeps the marks apart from whatever lies under them: a
    // larger white disc under each, filled rather than stroked, as a stroke
    // of thousands of marks would be sorted whole.
    size_t withPair = 0;
    const double rim = std::max(1.0, sizes.leftOutRadius / 3);
    for (const bool white : {true, false}) {
        for (const LeftOutMark& mark : *map.leftOut) {
            if (mark.hasPair && OnTheGlobe(mark.latitude, mark.longitude)) {
                const double x = projection.X(mark.longitude);
                const double y = projection.Y(mark.latitude);
                if (box.Holds(x, y)) {
                    painter.Circle(x, y, sizes.leftOutRadius + (white ? rim / 2 : 0));
                }
                withPair += white ? 0 : 1;
            }
        }
        painter.Fill(white ? Colour{1, 1, 1} : kLeftOutColour);
    }
    if (withPair <= kNumberedLeftOut) {
        TextStyle number{sizes.labelSize, true, false, kLeftOutColour, true};
        size_t n = 0;
        for (const LeftOutMark& mark : *map.leftOut) {
            if (mark.hasPair && OnTheGlobe(mark.latitude, mark.longitude)) {
                // Numbered as the legend lists them, drawn where they show.
                const double x = projection.X(mark.longitude);
                const double y = projection.Y(mark.latitude);
                ++n;
                if (box.Holds(x, y)) {
                    painter.Text(x + sizes.leftOutRadius * 1.3, y - sizes.leftOutRadius * 0.6, std::to_string(n),
                                 number);
                }
            }
        }
    }
    painter.EndGroup();
}

} // namespace gridmint::render
