// SPDX-License-Identifier: MIT
// `gridmint render`: parsed here, drawn by the companion program
// gridmint-render, the only executable that links the drawing library, so
// that every other command starts without loading it.
#pragma once

#include <string>
#include <vector>

#include "render/picture_limits.h"

namespace gridmint::cli {

struct RenderOptions {
    std::string input;     // an indexed map (.mpi) or a Polish map (.mp)
    std::string output;    // .png or .svg; defaults to the input with .png
    int width = render::kDefaultWidth; // pixels
    bool grid = false;     // cells shaded by size, the largest named
    bool leftOut = false;  // what the conversion left out (Polish maps only)
    bool help = false;
};

// Parses without touching any file; raises UsageError on a command line that
// cannot be run (no map or two, a name that is neither .mp nor .mpi, a
// picture that is neither .png nor .svg, a width out of range, --left-out
// for an indexed map).
RenderOptions ParseRenderArguments(const std::vector<std::string>& arguments);

// Whether the input is a Polish map to be converted first (by its extension,
// .mp in any case); else it is an indexed map.
bool NamesPolishMap(const std::string& input);
// Whether the picture is SVG (by its extension, .svg in any case); else PNG.
bool NamesSvgPicture(const std::string& output);

void PrintRenderHelp();

// The arguments that give gridmint-render exactly these options.
std::vector<std::string> RenderProgramArguments(const RenderOptions& options);

// Hands the options to gridmint-render in place of this process. Returns
// only when it cannot be started, with exit code 1 after saying why.
int RunRender(const RenderOptions& options);

// Parses the arguments after "render"; prints the help or the usage error,
// or hands the options to `run` and returns its exit code.
int RunRenderCommandLine(const std::vector<std::string>& arguments, int (*run)(const RenderOptions&));

// The command as `gridmint` runs it: RunRenderCommandLine with RunRender.
int RunRenderCommand(const std::vector<std::string>& arguments);

} // namespace gridmint::cli
