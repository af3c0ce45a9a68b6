// SPDX-License-Identifier: MIT
// What the drawing hands the drawing library for a line or an area of pairs
// scattered over the map: strokes of a bounded size, and on a raster a
// bitmap whose cost is the frame's, however the line winds. Counted with a
// painter that records every call, so no clock is involved.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "render/ink_mask.h"
#include "render/map_layers.h"
#include "render/painter.h"

namespace gridmint::render {
namespace {

class RecordingPainter : public Painter {
public:
    RecordingPainter(TextShaper& shaper, bool raster) : Painter(shaper), raster_(raster) {}

    void BeginGroup(std::string_view) override {}
    void EndGroup() override {}
    void PushOffset(double, double) override {}
    void PopOffset() override {}
    void PushClip(double, double, double, double) override {}
    void PopClip() override {}
    void MoveTo(double x, double y) override {
        ++handed;
        lastX_ = x;
        lastY_ = y;
    }
    void LineTo(double x, double y) override {
        ++handed;
        ++segmentsInPath;
        handedLength += std::hypot(x - lastX_, y - lastY_);
        lastX_ = x;
        lastY_ = y;
    }
    void ClosePath() override {}
    void Fill(const Colour&, double) override { segmentsInPath = 0; }
    void Stroke(const LineStyle&) override {
        ++strokes;
        largestStroke = std::max(largestStroke, segmentsInPath);
        segmentsInPath = 0;
    }
    void FillAndStroke(const Colour&, const LineStyle&) override { segmentsInPath = 0; }
    void Text(double, double, std::string_view, const TextStyle&, double) override {}
    bool raster() const override { return raster_; }
    void Ink(const InkMask& mask, const Colour&) override {
        ++inks;
        inkedPixels = 0;
        for (int y = 0; y < mask.height(); ++y) {
            for (int x = 0; x < mask.width(); ++x) {
                inkedPixels += mask.At(x, y) ? 1 : 0;
            }
        }
    }

    int64_t handed = 0; // pairs handed over, moves and lines
    int64_t strokes = 0;
    int64_t largestStroke = 0;
    int64_t segmentsInPath = 0;
    int inks = 0;
    int64_t inkedPixels = 0;
    double handedLength = 0; // in pixels, of the segments handed over

private:
    bool raster_;
    double lastX_ = 0;
    double lastY_ = 0;
};

DrawableMap ScatteredLine(uint32_t pairs, ObjectKind kind = ObjectKind::kPolyline) {
    DrawableMap map;
    std::mt19937 random(18);
    std::uniform_real_distribution<float> latitude(47.0f, 47.5f);
    std::uniform_real_distribution<float> longitude(8.0f, 8.5f);
    for (uint32_t i = 0; i < pairs; ++i) {
        map.pairs.push_back({latitude(random), longitude(random)});
    }
    map.objects.push_back(DrawableObject{kind, StyleOf(kind, kind == ObjectKind::kPolygon ? 0x50 : 0x01), 0, pairs});
    return map;
}

GeoBox Bounds() {
    GeoBox bounds;
    bounds.Include(47.0, 8.0);
    bounds.Include(47.5, 8.5);
    return bounds;
}

TEST(BoundedWork, AScatteredTangleReachesARasterAsOneBitmapOfTheFrame) {
    for (const ObjectKind kind : {ObjectKind::kPolyline, ObjectKind::kPolygon}) {
        const DrawableMap map = ScatteredLine(200'000, kind);
        const MapProjection projection(Bounds(), 1600, 8192);
        const FrameSize frame{projection.width(), projection.height()};
        TextShaper shaper;
        RecordingPainter painter(shaper, true);
        EXPECT_EQ(DrawObjects(painter, map, projection, DrawingSizesForWidth(1600), frame), 1);
        EXPECT_EQ(painter.handed, 0) << "no pair of the tangle is stroked or filled by Cairo";
        EXPECT_EQ(painter.inks, 1);
        EXPECT_GT(painter.inkedPixels, 0);
    }
}

// Thousands of lines, each too short to be inked on its own, once added up
// to minutes of stroking: past a budget in proportion to the frame, the
// rest are inked.
TEST(BoundedWork, ManyMediumLinesTogetherHandCairoABoundedLength) {
    DrawableMap map = ScatteredLine(3000 * 40);
    map.objects.clear();
    for (uint32_t i = 0; i < 3000; ++i) {
        map.objects.push_back(DrawableObject{ObjectKind::kPolyline, StyleOf(ObjectKind::kPolyline, 0x01), i * 40, 40});
    }
    const MapProjection projection(Bounds(), 1600, 8192);
    const FrameSize frame{projection.width(), projection.height()};
    TextShaper shaper;
    RecordingPainter painter(shaper, true);
    EXPECT_EQ(DrawObjects(painter, map, projection, DrawingSizesForWidth(1600), frame), 3000);
    EXPECT_LE(painter.handedLength, kStrokeBudgetFactor * (frame.width + frame.height));
    EXPECT_GT(painter.handedLength, kStrokeBudgetFactor * (frame.width + frame.height) / 2);
    EXPECT_EQ(painter.inks, 1);
}

TEST(BoundedWork, ALongLineIsStrokedInPiecesAndAVectorPictureKeepsEveryPair) {
    const DrawableMap map = ScatteredLine(20'000);
    const MapProjection projection(Bounds(), 1600, 8192);
    const FrameSize frame{projection.width(), projection.height()};
    TextShaper shaper;
    RecordingPainter svg(shaper, false);
    DrawingSizes sizes = DrawingSizesForWidth(1600);
    sizes.minimumStep = 0;
    DrawObjects(svg, map, projection, sizes, frame);
    EXPECT_EQ(svg.inks, 0);
    // Every pair, plus one move at the start of each piece after the first.
    EXPECT_EQ(svg.handed, 20'000 + (20'000 - 1) / kSegmentsPerStroke);
    EXPECT_LE(svg.largestStroke, kSegmentsPerStroke);
    EXPECT_GE(svg.strokes, 20'000 / kSegmentsPerStroke);
}

TEST(BoundedWork, TheBitmapWalkMarksTheSegmentsPixelsWithinTheFrameOnly) {
    InkMask mask(100, 50);
    mask.Segment(-50, 10, 150, 10); // across the frame and beyond both sides
    mask.Segment(20, 20, 20, 20);   // one pixel
    mask.Segment(200, 200, 300, 300); // wholly outside
    int marked = 0;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 100; ++x) {
            marked += mask.At(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(marked, 101);
    EXPECT_TRUE(mask.At(0, 10) && mask.At(99, 10) && mask.At(20, 20));
    mask.Widen(3);
    EXPECT_TRUE(mask.At(50, 9) && mask.At(50, 11) && mask.At(19, 21));
    EXPECT_FALSE(mask.At(50, 8) || mask.At(50, 12));
}

TEST(BoundedWork, AreasInTheBitmapAreFilledByTheNonzeroRule) {
    InkMask mask(20, 20);
    // A square from 2 to 12, and inside it a square from 4 to 8 wound the
    // other way: a hole.
    const double outer[][2] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}};
    const double inner[][2] = {{4, 4}, {4, 8}, {8, 8}, {8, 4}};
    for (const auto* ring : {outer, inner}) {
        for (int i = 0; i < 4; ++i) {
            mask.AreaEdge(ring[i][0], ring[i][1], ring[(i + 1) % 4][0], ring[(i + 1) % 4][1]);
        }
    }
    mask.FillAreas();
    int filled = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            filled += mask.At(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(filled, 10 * 10 - 4 * 4);
    EXPECT_TRUE(mask.At(2, 2) && mask.At(11, 11) && mask.At(3, 6));
    EXPECT_FALSE(mask.At(5, 5) || mask.At(12, 12) || mask.At(1, 5));
    // The same square wound twice the same way stays filled; the winding
    // numbers are forgotten once the areas are filled.
    InkMask twice(20, 20);
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 4; ++i) {
            twice.AreaEdge(outer[i][0], outer[i][1], outer[(i + 1) % 4][0], outer[(i + 1) % 4][1]);
        }
    }
    twice.FillAreas();
    twice.FillAreas();
    EXPECT_TRUE(twice.At(5, 5));
}

} // namespace
} // namespace gridmint::render
