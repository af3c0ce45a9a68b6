// SPDX-License-Identifier: MIT
// What the drawing code draws with: paths filled or stroked, text, named
// groups. One painter draws onto a Cairo surface (the PNG); the other writes
// the SVG itself, so that each layer is a <g> and each text a <text> that a
// vector editor can change. Text is shaped and measured with Pango for both.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "render/object_style.h"

namespace gridmint::render {

class InkMask;

struct LineStyle {
    Colour colour{0, 0, 0};
    double width = 1;
    double alpha = 1;
    std::vector<double> dash; // on and off lengths in pixels; empty for a solid line
    bool round = true;        // round caps and joins; else butt caps and mitre joins
};

struct TextStyle {
    double size = 12; // pixels
    bool bold = false;
    bool italic = false;
    Colour colour{0, 0, 0};
    bool halo = false; // a white rim that keeps the text readable over the map
};

struct TextExtent {
    double width = 0;
    double ascent = 0;  // above the baseline
    double descent = 0; // below it
};

// Shapes text with Pango in the one font family every picture uses.
class TextShaper {
public:
    TextShaper();
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    TextExtent Measure(std::string_view utf8, const TextStyle& style);
    // The layout of the text last measured or set, ready to draw; its
    // baseline lies Baseline() below its top.
    PangoLayout* Shape(std::string_view utf8, const TextStyle& style);
    double Baseline() const;

private:
    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
    PangoLayout* layout_ = nullptr;
    PangoFontDescription* font_ = nullptr;
};

class Painter {
public:
    explicit Painter(TextShaper& shaper) : shaper_(shaper) {}
    virtual ~Painter() = default;

    // Everything drawn until EndGroup is one group named `id`.
    virtual void BeginGroup(std::string_view id) = 0;
    virtual void EndGroup() = 0;
    // Moves the origin until PopOffset.
    virtual void PushOffset(double dx, double dy) = 0;
    virtual void PopOffset() = 0;
    // Draws only inside the rectangle until PopClip.
    virtual void PushClip(double x, double y, double width, double height) = 0;
    virtual void PopClip() = 0;

    virtual void MoveTo(double x, double y) = 0;
    virtual void LineTo(double x, double y) = 0;
    virtual void ClosePath() = 0;
    // These take the path drawn since the last of them, and clear it.
    virtual void Fill(const Colour& colour, double alpha = 1) = 0;
    virtual void Stroke(const LineStyle& style) = 0;
    virtual void FillAndStroke(const Colour& fill, const LineStyle& rim) = 0;

    // The text with the left end of its baseline at (x, y), turned by
    // `angle` radians (clockwise, as y grows downwards) about that point.
    // Not while a path is under way: it ends it.
    virtual void Text(double x, double y, std::string_view utf8, const TextStyle& style, double angle = 0) = 0;

    // A raster picture takes the pixels of a line too long to stroke whole
    // (InkMask); a vector picture keeps every pair of it and never gets one.
    virtual bool raster() const = 0;
    virtual void Ink(const InkMask& mask, const Colour& colour) = 0;

    void Rectangle(double x, double y, double width, double height);
    // A regular polygon with enough sides to pass for a circle at its size:
    // much cheaper to fill than the curves of an arc.
    void Circle(double x, double y, double radius);

    TextShaper& shaper() { return shaper_; }

private:
    TextShaper& shaper_;
};

class CairoPainter : public Painter {
public:
    CairoPainter(cairo_t* cr, TextShaper& shaper) : Painter(shaper), cr_(cr) {}

    void BeginGroup(std::string_view) override {}
    void EndGroup() override {}
    void PushOffset(double dx, double dy) override;
    void PopOffset() override;
    void PushClip(double x, double y, double width, double height) override;
    void PopClip() override;
    void MoveTo(double x, double y) override { cairo_move_to(cr_, x, y); }
    void LineTo(double x, double y) override { cairo_line_to(cr_, x, y); }
    void ClosePath() override { cairo_close_path(cr_); }
    void Fill(const Colour& colour, double alpha) override;
    void Stroke(const LineStyle& style) override;
    void FillAndStroke(const Colour& fill, const LineStyle& rim) override;
    void Text(double x, double y, std::string_view utf8, const TextStyle& style, double angle) override;
    bool raster() const override { return true; }
    void Ink(const InkMask& mask, const Colour& colour) override;

private:
    void SetLine(const LineStyle& style);
    cairo_t* cr_;
};

// Writes SVG text through `write`, which raises when the file cannot take it.
class SvgPainter : public Painter {
public:
    SvgPainter(std::function<void(std::string_view)> write, TextShaper& shaper, int width, int height);
    // Closes the document and hands the rest to `write`.
    void Finish();

    void BeginGroup(std::string_view id) override;
    void EndGroup() override;
    void PushOffset(double dx, double dy) override;
    void PopOffset() override;
    void PushClip(double x, double y, double width, double height) override;
    void PopClip() override;
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void ClosePath() override;
    void Fill(const Colour& colour, double alpha) override;
    void Stroke(const LineStyle& style) override;
    void FillAndStroke(const Colour& fill, const LineStyle& rim) override;
    void Text(double x, double y, std::string_view utf8, const TextStyle& style, double angle) override;
    bool raster() const override { return false; }
    void Ink(const InkMask&, const Colour&) override {}

private:
    void Put(std::string_view text);
    void PutNumber(double value);
    void PathCommand(char command, double x, double y);
    void EndPath(const std::string& style);
    void Flush();

    std::function<void(std::string_view)> write_;
    std::string buffer_;
    bool inPath_ = false;
    int clips_ = 0;
};

// "rgb(47%,72%,38%)"-like colour for SVG, as exact as 8 bits per channel.
std::string SvgColour(const Colour& colour);

// Text with &, <, > and quotes written as XML entities.
std::string XmlEscape(std::string_view text);

} // namespace gridmint::render
