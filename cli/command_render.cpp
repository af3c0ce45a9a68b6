// SPDX-License-Identifier: MIT
#include "cli/command_render.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "cli/command_convert.h"
#include "cli/command_line.h"
#include "cli/companion_program.h"
#include "cli/exit_codes.h"
#include "cli/standard_streams.h"
#include "cli/usage_error.h"
#include "render/picture_limits.h"

namespace gridmint::cli {

namespace {

// Checks a render command line and gets its pictures drawn. The function given at registration
// decides how: with RunRender the checked options are turned back into an argument list for the
// gridmint-render program, while any other function is called by DrawEach in this process, once
// per map. CheckRenderOptions has to come first, because it fills the single input and output that
// the later steps read.
bool EndsWithIgnoringCase(const std::string& text, const char* ending) {
    const size_t length = std::strlen(ending);
    // Without this test the subtraction below would wrap around for a text shorter than the
    // ending.
    if (text.size() < length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        // Letters of the text are lowered but those of the ending are not, so callers must pass
        // the ending in lower case.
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

// Accepts plain digits within the picture limits and raises UsageError for anything else, signs
// and spaces included.
int ParseWidth(const std::string& text) {
    int width = 0;
    // Five digits at most keep the sum at or below 99999, so it cannot overflow an int.
    bool digits = !text.empty() && text.size() <= 5;
    for (const char c : text) {
        digits = digits && c >= '0' && c <= '9';
        // Once a character is not a digit the flag stays false and the width stays 0: "12a4" goes
        // 1, 12, 0, 0.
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
    // DefaultOutputPath ends its result in ".mpi" in each case, so there are always four
    // characters to cut: "maps/a.mp" gives "maps/a.mpi", then "maps/a", then "maps/a.png".
    path.resize(path.size() - std::strlen(".mpi"));
    return path + ".png";
}

// With -d, the default picture's name in OUTDIR.
std::string PictureOf(const RenderOptions& options, const std::string& input) {
    const std::string picture = DefaultPicturePath(input);
    if (options.outputFolder.empty()) {
        return picture;
    }
    // Keeps the file name alone, so "a/x.mp" with -d out gives "out/x.png". Joining as paths adds
    // no second slash when OUTDIR already ends in one.
    return (std::filesystem::path(options.outputFolder) / std::filesystem::path(picture).filename()).string();
}

int DrawEach(const RenderOptions& options, int (*run)(const RenderOptions&)) {
    // Done once before the first map; without the folder no picture could be written, so nothing
    // is drawn.
    if (!options.outputFolder.empty() && !MakeOutputFolder("gridmint render", options.outputFolder)) {
        return kExitFailure;
    }
    // A single map uses the options as they stand, since the check has already set its output, be
    // it from -o or the default.
    if (options.inputs.size() <= 1) {
        return run(options);
    }
    // Every map is drawn, also after one that failed; the worst outcome is
    // the exit status.
    int worst = kExitOkay;
    for (const std::string& input : options.inputs) {
        // The copy still holds the whole list in `inputs`; just `input` and `output` are set for
        // this map, so `run` has to go by those two.
        RenderOptions one = options;
        one.input = input;
        one.output = PictureOf(options, input);
        // Works because a worse outcome has a higher exit code: results 0, 1, 0 leave 1.
        worst = std::max(worst, run(one));
    }
    return worst;
}

} // namespace

// Tells the two kinds apart by the end of the name: "a.MP" is a Polish map, while "a.mpi" ends in
// "mpi" and is not.
bool NamesPolishMap(const std::string& input) { return EndsWithIgnoringCase(input, ".mp"); }

bool NamesSvgPicture(const std::string& output) { return EndsWithIgnoringCase(output, ".svg"); }

// The reverse of the parse: writes the checked options as arguments, without the program's name,
// which RunRender puts in front.
std::vector<std::string> RenderProgramArguments(const RenderOptions& options) {
    std::vector<std::string> arguments = {"--width", std::to_string(options.width)};
    // The check fills `output` even when -o was not given. With -d, passing it on would break the
    // rule that the two exclude each other; with several maps it names the first one's picture
    // alone.
    if (options.inputs.size() <= 1 && options.outputFolder.empty()) {
        arguments.insert(arguments.end(), {"--output", options.output});
    }
    if (!options.outputFolder.empty()) {
        arguments.insert(arguments.end(), {"--output-dir", options.outputFolder});
    }
    if (options.grid) {
        arguments.push_back("--grid");
    }
    if (options.leftOut) {
        arguments.push_back("--left-out");
    }
    // Ends the options, so a map whose name starts with a dash is still taken as a file.
    arguments.push_back("--");
    // Serves options that carry a single `input` and no list.
    if (options.inputs.empty()) {
        arguments.push_back(options.input);
    }
    arguments.insert(arguments.end(), options.inputs.begin(), options.inputs.end());
    return arguments;
}

int RunRender(const RenderOptions& options) {
    std::vector<std::string> arguments = RenderProgramArguments(options);
    arguments.insert(arguments.begin(), "gridmint-render");
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        // These pointers lead into the strings of `arguments`, which must not be changed or grow
        // until the call below.
        argv.push_back(argument.data());
    }
    // The argument array has to end in a null pointer, which is how exec finds its end.
    argv.push_back(nullptr);
    // On success the drawing program takes the place of this process, so coming back at all means
    // failure and no success code is returned here.
    const CompanionFailure failure = ExecCompanion("gridmint-render", argv.data());
    std::fprintf(stderr, "gridmint render: cannot start the drawing program (%s): %s\n", failure.path.c_str(),
                 std::strerror(failure.reason));
    return kExitFailure;
}

// Judges by names alone, without opening a map, and then fills in the defaults. An empty `output`
// means that -o was not given until the last step sets it, so the tests on it must stay above that
// step.
void CheckRenderOptions(RenderOptions& options) {
    if (options.inputs.empty()) {
        throw UsageError("no map file given");
    }
    RefuseStandardStream(options.inputs, "a map to draw");
    RefuseStandardStream({options.output}, "the picture");
    RefuseStandardStream({options.outputFolder}, "the output folder");
    if (options.inputs.size() > 1 && !options.output.empty()) {
        throw UsageError("-o names the picture of one map; with several maps, use -d OUTDIR");
    }
    if (!options.output.empty() && !options.outputFolder.empty()) {
        throw UsageError("-o and -d cannot be used together");
    }
    for (const std::string& input : options.inputs) {
        const bool polish = NamesPolishMap(input);
        if (!polish && !EndsWithIgnoringCase(input, ".mpi")) {
            throw UsageError("cannot tell what kind of map '" + input +
                             "' is; name a Polish map (.mp) or an indexed map (.mpi)");
        }
        // Tested for each map, so one indexed map among several Polish ones is enough to refuse
        // --left-out.
        if (options.leftOut && !polish) {
            throw UsageError("--left-out needs a Polish map (.mp): an indexed map does not record what its "
                             "conversion left out");
        }
    }
    // An empty output passes, as the default set below always ends in .png.
    if (!options.output.empty() && !EndsWithIgnoringCase(options.output, ".png") && !NamesSvgPicture(options.output)) {
        throw UsageError("the picture '" + options.output + "' must end in .png or .svg");
    }
    if (options.inputs.size() > 1) {
        std::vector<std::string> pictures;
        for (const std::string& input : options.inputs) {
            // Built in the order of the inputs, so that pictures[i] belongs to inputs[i]. Names
            // can clash within one folder too: "a.mp" and "a.mpi" both lead to "a.png".
            pictures.push_back(PictureOf(options, input));
        }
        RefuseSharedOutputs(options.inputs, pictures);
    }
    // With several maps this is just the first; DrawEach sets the pair anew for each map.
    options.input = options.inputs.front();
    if (options.output.empty()) {
        options.output = PictureOf(options, options.input);
    }
}

// `run` draws what the options name. Passing RunRender hands the whole line to the drawing program
// in one go; another function makes this process draw the maps.
void RegisterRenderCommand(CommandLine& commandLine, int (*run)(const RenderOptions&)) {
    // Held by the callbacks too, so the fields bound to the parser stay alive after this function
    // returns.
    auto options = std::make_shared<RenderOptions>();
    Command& command = commandLine.Add(
        "render", "Draw a map (.mpi or .mp) into a PNG or SVG picture",
        "gridmint render FILE [-o PICTURE] [--width PIXELS] [--grid] [--left-out]\n"
        "gridmint render FILE... [-d OUTDIR] [--width PIXELS] [--grid] [--left-out]",
        "Draws a map into a PNG or SVG picture: areas filled, lines stroked, points\n"
        "of interest as small marks, coloured by the family of their Type= (roads,\n"
        "rivers and lakes, forest and parks, buildings, points of interest; one grey\n"
        "for every other type). The projection is equirectangular, longitudes scaled\n"
        "by the cosine of the middle latitude; the picture keeps the map's proportions\n"
        "at the width asked, with the map's name above and a scale bar below.\n"
        "\n"
        "FILE is an indexed map (.mpi), read and checked as 'gridmint verify' does,\n"
        "or a Polish map (.mp), converted in memory first exactly as 'gridmint\n"
        "convert' converts it; only the picture is written. Several maps are drawn one\n"
        "after another, each into its own picture (with -d, into OUTDIR); a map that\n"
        "fails does not stop the others. Two maps may not draw the same picture.",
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
    command.Positionals("FILE", options->inputs, "the maps to draw: indexed maps (.mpi) or Polish maps (.mp)");
    command.Option("-o,--output", options->output, "PICTURE",
                   "write to PICTURE, ending in .png or .svg (default:\n"
                   "FILE with the extension .png); only with one map");
    command.Option("-d,--output-dir", options->outputFolder, "OUTDIR",
                   "write each picture (FILE with .png) into OUTDIR,\n"
                   "made if missing (default: beside its map)");
    command.Option("-w,--width", options->width, "PIXELS",
                   "the picture's width, " + std::to_string(render::kMinimumWidth) + " to " +
                       std::to_string(render::kMaximumSide) + " (default " + std::to_string(render::kDefaultWidth) +
                       ")",
                   [](const std::string& value) -> std::string {
                       // The parser expects a validator to return an empty string for a good value
                       // and the complaint otherwise, so the exception is turned into text. The
                       // number itself is dropped here.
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
    // `gridmint` hands the whole command line on at once; the drawing
    // program draws each map.
    command.run = [options, run] { return run == RunRender ? run(*options) : DrawEach(*options, run); };
}

} // namespace gridmint::cli
