// SPDX-License-Identifier: MIT
// `gridmint render`: parsed here, drawn by the companion program
// gridmint-render, the only executable that links the drawing library, so
// that every other command starts without loading it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/commands/command.h"
#include "cli/commands/shared_options.h"
#include "render/picture_limits.h"

namespace gridmint::cli {

// -o: the picture, .png or .svg (defaults to the input with .png); -d: where
// every picture goes; --codepage: how labels are read.
struct RenderOptions : OutputOrFolderOption, CodePageChoiceOption {
    std::vector<std::string> inputs;   // the maps given, drawn one after another
    std::string input;                 // the map being drawn: an indexed map (.mpi) or a Polish map (.mp)
    int width = render::kDefaultWidth; // pixels
    bool grid = false;     // cells shaded by size, the largest named
    bool leftOut = false;  // what the conversion left out (Polish maps only)
    int height = 0;        // the most pixels the picture may be tall; 0 when not asked
    std::string bbox;      // "S,W,N,E" in degrees, or a tile's name
    int cell = -1;         // draw only this cell (its rank), when not -1
    bool noLabels = false;
};

// A part of the globe asked for with --bbox, in degrees.
struct ZoomBox {
    double south;
    double west;
    double north;
    double east;
};

// Reads "S,W,N,E" (decimal degrees) or a tile's name as split names it,
// "N47.1E008.1-N47.3E008.3" (south-west corner, then north-east). Raises
// EUsageError saying what is wrong.
ZoomBox ParseZoomBox(const std::string& text);

// Whether the input is a Polish map to be converted first (by its extension,
// .mp in any case); else it is an indexed map.
bool NamesPolishMap(const std::string& input);
// Whether the picture is SVG (by its extension, .svg in any case); else PNG.
bool NamesSvgPicture(const std::string& output);

// The arguments that give gridmint-render exactly these options.
std::vector<std::string> RenderProgramArguments(const RenderOptions& options);

// Hands the options to gridmint-render in place of this process. Returns
// only when it cannot be started, with exit code 1 after saying why.
int RunRender(const RenderOptions& options);

// `gridmint render`, with the run it is given: `gridmint` hands the options
// to the drawing program (RunRender), which parses the same command line and
// draws each map (DrawRenderPicture, render_picture.h).
class RenderCommand : public Command {
public:
    using Runner = int (*)(const RenderOptions&);
    explicit RenderCommand(Runner run);
    void Setup(Parameters& parameters) override;
    void Check() override;
    int Run() override;
    const RenderOptions& options() const { return options_; }

private:
    Runner run_;
    RenderOptions options_;
};

} // namespace gridmint::cli
