// SPDX-License-Identifier: MIT
#include "cli/command_render.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "cli/command_convert.h"
#include "cli/command_line.h"
#include "cli/companion_program.h"
#include "cli/exit_codes.h"
#include "cli/usage_error.h"
#include "render/picture_limits.h"

namespace gridmint::cli {

namespace {

bool EndsWithIgnoringCase(const std::string& text, const char* ending) {
    const size_t length = std::strlen(ending);
    if (text.size() < length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        char c = text[text.size() - length + i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != ending[i]) {
            return false;
        }
    }
    return true;
}

int ParseWidth(const std::string& text) {
    int width = 0;
    bool digits = !text.empty() && text.size() <= 5;
    for (const char c : text) {
        digits = digits && c >= '0' && c <= '9';
        width = digits ? width * 10 + (c - '0') : 0;
    }
    if (!digits || width < render::kMinimumWidth || width > render::kMaximumSide) {
        throw UsageError("must be a whole number of pixels from " + std::to_string(render::kMinimumWidth) +
                         " to " + std::to_string(render::kMaximumSide) + ", not '" + text + "'");
    }
    return width;
}

// The default picture sits beside the map, named as convert names its
// output, with .png in place of .mpi.
std::string DefaultPicturePath(const std::string& input) {
    std::string path = DefaultOutputPath(input);
    path.resize(path.size() - std::strlen(".mpi"));
    return path + ".png";
}

} // namespace

bool NamesPolishMap(const std::string& input) { return EndsWithIgnoringCase(input, ".mp"); }

bool NamesSvgPicture(const std::string& output) { return EndsWithIgnoringCase(output, ".svg"); }

std::vector<std::string> RenderProgramArguments(const RenderOptions& options) {
    std::vector<std::string> arguments = {"--output", options.output, "--width", std::to_string(options.width)};
    if (options.grid) {
        arguments.push_back("--grid");
    }
    if (options.leftOut) {
        arguments.push_back("--left-out");
    }
    arguments.push_back("--");
    arguments.push_back(options.input);
    return arguments;
}

int RunRender(const RenderOptions& options) {
    std::vector<std::string> arguments = RenderProgramArguments(options);
    arguments.insert(arguments.begin(), "gridmint-render");
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const CompanionFailure failure = ExecCompanion("gridmint-render", argv.data());
    std::fprintf(stderr, "gridmint render: cannot start the drawing program (%s): %s\n", failure.path.c_str(),
                 std::strerror(failure.reason));
    return kExitFailure;
}

void CheckRenderOptions(RenderOptions& options) {
    if (options.input.empty()) {
        throw UsageError("no map file given");
    }
    const bool polish = NamesPolishMap(options.input);
    if (!polish && !EndsWithIgnoringCase(options.input, ".mpi")) {
        throw UsageError("cannot tell what kind of map '" + options.input +
                         "' is; name a Polish map (.mp) or an indexed map (.mpi)");
    }
    if (options.leftOut && !polish) {
        throw UsageError("--left-out needs a Polish map (.mp): an indexed map does not record what its "
                         "conversion left out");
    }
    if (options.output.empty()) {
        options.output = DefaultPicturePath(options.input);
    }
    if (!EndsWithIgnoringCase(options.output, ".png") && !NamesSvgPicture(options.output)) {
        throw UsageError("the picture '" + options.output + "' must end in .png or .svg");
    }
}

void RegisterRenderCommand(CommandLine& commandLine, int (*run)(const RenderOptions&)) {
    auto options = std::make_shared<RenderOptions>();
    Command& command = commandLine.Add(
        "render", "Draw a map (.mpi or .mp) into a PNG or SVG picture",
        "gridmint render FILE [-o PICTURE] [--width PIXELS] [--grid] [--left-out]",
        "Draws a map into a PNG or SVG picture: areas filled, lines stroked, points\n"
        "of interest as small marks, coloured by the family of their Type= (roads,\n"
        "rivers and lakes, forest and parks, buildings, points of interest; one grey\n"
        "for every other type). The projection is equirectangular, longitudes scaled\n"
        "by the cosine of the middle latitude; the picture keeps the map's proportions\n"
        "at the width asked, with the map's name above and a scale bar below.\n"
        "\n"
        "FILE is an indexed map (.mpi), read and checked as 'gridmint verify' does,\n"
        "or a Polish map (.mp), converted in memory first exactly as 'gridmint\n"
        "convert' converts it; only the picture is written.",
        "WHERE THE CELLS ARE\n"
        "  An indexed map stores its cells in order but not where its grid lies. For\n"
        "  a .mpi, each cell is drawn on the 0.1-degree square, on the whole tenths of\n"
        "  a degree, that holds the middle of its records' first pairs; cells without\n"
        "  records are not drawn. For a .mp, the cells are those the conversion\n"
        "  walked, empty ones included.\n"
        "\n"
        "Pairs outside +-90 degrees of latitude or +-180 of longitude are left out of\n"
        "the picture and counted. A summary, the legend's notes and that count go\n"
        "to standard error. The picture is replaced only once it is written whole.\n"
        "\n"
        "EXIT STATUS\n"
        "  0  the picture was written\n"
        "  1  the map could not be read (a damaged .mpi is refused with the fault\n"
        "     'gridmint verify' names) or the picture could not be written; nothing\n"
        "     is left behind\n"
        "  2  bad usage");
    command.Positional("FILE", options->input, "the map to draw: an indexed map (.mpi) or a Polish map (.mp)");
    command.Option("-o,--output", options->output, "PICTURE",
                   "write to PICTURE, ending in .png or .svg (default:\n"
                   "FILE with the extension .png)");
    command.Option("-w,--width", options->width, "PIXELS",
                   "the picture's width, " + std::to_string(render::kMinimumWidth) + " to " +
                       std::to_string(render::kMaximumSide) + " (default " + std::to_string(render::kDefaultWidth) +
                       ")",
                   [](const std::string& value) -> std::string {
                       try {
                           ParseWidth(value);
                       } catch (const UsageError& error) {
                           return error.what();
                       }
                       return {};
                   });
    command.Flag("--grid", options->grid,
                 "draw the cells, each shaded by its size in bytes,\n"
                 "and outline and name the largest");
    command.Flag("--left-out", options->leftOut,
                 "(.mp only) mark in red, at its first pair, every\n"
                 "object the conversion left out of the indexed map,\n"
                 "with the reasons and their counts in the legend");
    command.check = [options] { CheckRenderOptions(*options); };
    command.run = [options, run] { return run(*options); };
}

} // namespace gridmint::cli
