// SPDX-License-Identifier: MIT
#include "cli/commands/render_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "cli/commands/output_paths.h"
#include "cli/parser/command_line.h"
#include "cli/processes/companion_program.h"
#include "cli/parser/exit_codes.h"
#include "cli/output/standard_streams.h"
#include "cli/output/terminal_text.h"
#include "cli/parser/usage_error.h"
#include "reader/code_page.h"
#include "render/picture_limits.h"
#include "text/whole_number.h"

namespace gridmint::cli {

namespace {

// Turns the command line of `gridmint render` into checked RenderOptions, then either hands them
// to gridmint-render or draws the maps one by one. Setup fills the fields, Check refuses bad
// combinations and then completes the single input and output, and Run chooses the way by the
// runner it was given. RenderProgramArguments writes the fields back out as a command line, so an
// option added in Setup has to be added there as well, or it is lost on the way to the drawing
// program. The --bbox text is parsed once to check it and again when the map is drawn.
bool EndsWithIgnoringCase(const std::string& text, const char* ending) {
    const size_t length = std::strlen(ending);
    if (text.size() < length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        char c = text[text.size() - length + i];
        // Only the text is lowered, and only A to Z, so callers must pass the ending in lower
        // case.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != ending[i]) {
            return false;
        }
    }
    return true;
}

// Serves --height as well as --width, through checkSide in Setup. The message leaves out the
// option's name because the two share it.
int ParseWidth(const std::string& given) {
    const std::optional<int64_t> width = text::ParseWholeNumber(given, render::kMinimumWidth, render::kMaximumSide);
    if (!width) {
        throw EUsageError("must be a whole number of pixels from " + std::to_string(render::kMinimumWidth) +
                          " to " + std::to_string(render::kMaximumSide) + ", not '" + given + "'");
    }
    return static_cast<int>(*width);
}

// The default picture sits beside the map, named as convert names its
// output, with .png in place of .mpi.
std::string DefaultPicturePath(const std::string& input) {
    std::string path = DefaultOutputPath(input);
    // Relies on DefaultOutputPath giving a name that ends in ".mpi": "a.mp" becomes "a.mpi", is
    // cut to "a", and ends as "a.png". A result shorter than four characters would make the
    // unsigned subtraction wrap round.
    path.resize(path.size() - std::strlen(".mpi"));
    return path + ".png";
}

// A number of degrees in decimal digits, as the whole of `text`.
bool ReadDegrees(const std::string& text, double& value) {
    // Filtered before strtod, which would also take leading spaces, "inf", "nan", hexadecimal and
    // exponents. With this set of characters "1e5" is refused at once.
    if (text.empty() || text.size() > 20 || text.find_first_not_of("+-.0123456789") != std::string::npos) {
        return false;
    }
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so "47.1.2" leaves end short of the
    // text's end and is refused, as is a lone "-".
    return end == text.c_str() + text.size() && std::isfinite(value);
}

// One corner of a tile's name: "N47.1E008.1" or "S03.5W070.2".
bool ReadCorner(const std::string& text, double& latitude, double& longitude) {
    // The search starts after the hemisphere letter. In "N47.1E008.1" split is 5, which leaves
    // "47.1" for the latitude and "008.1", read as 8.1, for the longitude.
    const size_t split = text.find_first_of("EWew", 1);
    if (text.size() < 4 || split == std::string::npos || std::strchr("NSns", text[0]) == nullptr) {
        return false;
    }
    if (!ReadDegrees(text.substr(1, split - 1), latitude) || !ReadDegrees(text.substr(split + 1), longitude)) {
        return false;
    }
    // South and west become negative: "S03.5W070.2" gives -3.5 and -70.2.
    latitude = (text[0] == 'S' || text[0] == 's') ? -latitude : latitude;
    longitude = (text[split] == 'W' || text[split] == 'w') ? -longitude : longitude;
    return true;
}

// With -d, the default picture's name in OUTDIR.
std::string PictureOf(const RenderOptions& options, const std::string& input) {
    const std::string picture = DefaultPicturePath(input);
    if (options.outputFolder.empty()) {
        return picture;
    }
    // The folder part of the map's own path is dropped here: "maps/a.mp" with -d out is drawn into
    // "out/a.png".
    return InFolder(options.outputFolder, picture);
}

// Calls run once for each map and returns the highest exit code. The folder is made first, so that
// a folder that cannot be made ends the run before any map is read.
int DrawEach(const RenderOptions& options, int (*run)(const RenderOptions&)) {
    if (!options.outputFolder.empty() && !MakeOutputFolder("gridmint render", options.outputFolder)) {
        return kExitFailure;
    }
    // With one map, CheckRenderOptions has already set input and output. The loop below would
    // replace a picture named with -o by the default name.
    if (options.inputs.size() <= 1) {
        return run(options);
    }
    // Every map is drawn, also after one that failed; the worst outcome is
    // the exit status.
    int worst = kExitOkay;
    for (const std::string& input : options.inputs) {
        // A fresh copy for each map, so that one map's input and output do not carry over to the
        // next. The copy still holds the whole inputs list; the runner has to go by input.
        RenderOptions one = options;
        one.input = input;
        one.output = PictureOf(options, input);
        // Taking the maximum works because a worse outcome has a higher code: results of 0, 1 and
        // 0 give 1.
        worst = std::max(worst, run(one));
    }
    return worst;
}

} // namespace

// The first character decides the form: N or S, in either case, with a dash further on means a
// tile's name, and anything else is read as numbers. The messages have no subject, so that the
// caller can put the option's name in front.
ZoomBox ParseZoomBox(const std::string& text) {
    ZoomBox box{};
    bool read = false;
    // Starts at 1 so that a minus sign opening the text is not taken for the dash between two
    // corners. In "N47.1E008.1-N47.3E008.4" the dash is found at 11.
    const size_t dash = text.find('-', 1);
    if (!text.empty() && std::strchr("NSns", text[0]) != nullptr && dash != std::string::npos) {
        // Split names a second tile of the same rounded corners "...-2": the
        // same part of the globe.
        std::string north = text.substr(dash + 1);
        const size_t renamed = north.rfind('-');
        // Only a suffix made wholly of digits is cut: "N47.3E008.4-2" becomes "N47.3E008.4".
        // Anything else after a dash stays and makes ReadCorner refuse the name.
        if (renamed != std::string::npos && renamed + 1 < north.size() &&
            north.find_first_not_of("0123456789", renamed + 1) == std::string::npos) {
            north.resize(renamed);
        }
        read = ReadCorner(text.substr(0, dash), box.south, box.west) && ReadCorner(north, box.north, box.east);
    } else {
        double values[4];
        size_t at = 0;
        int count = 0;
        read = true;
        while (read && count < 4) {
            const size_t comma = text.find(',', at);
            const std::string part = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
            read = ReadDegrees(part, values[count++]);
            if (comma == std::string::npos) {
                break;
            }
            at = comma + 1;
        }
        read = read && count == 4 && text.find(',', at) == std::string::npos && at < text.size();
        box = ZoomBox{values[0], values[1], values[2], values[3]};
    }
    if (!read) {
        throw EUsageError("must be S,W,N,E in degrees (47.1,8.1,47.3,8.4) or a tile's name "
                          "(N47.1E008.1-N47.3E008.4), not '" + text + "'");
    }
    // The strict comparisons refuse a box without height or width. A box across the 180th
    // meridian, such as west 179 and east -179, is refused too, as its west is not below its east.
    // Testing only the outer limits is enough, since the order already bounds the other two sides.
    if (!(box.south < box.north) || !(box.west < box.east) || box.south < -90 || box.north > 90 ||
        box.west < -180 || box.east > 180) {
        throw EUsageError("must have its south below its north and its west before its east, within ±90 and ±180 "
                          "degrees, not '" + text + "'");
    }
    return box;
}

// The dot is part of the ending, so "a.MP" matches while "a.mpi", whose last three characters are
// "mpi", does not.
bool NamesPolishMap(const std::string& input) { return EndsWithIgnoringCase(input, ".mp"); }

bool NamesSvgPicture(const std::string& output) { return EndsWithIgnoringCase(output, ".svg"); }

// The reverse of Setup: each option is written so that gridmint-render, parsing it again, arrives
// at the same fields. Options left at their "not asked" value are omitted.
std::vector<std::string> RenderProgramArguments(const RenderOptions& options) {
    std::vector<std::string> arguments = {"--width", std::to_string(options.width)};
    // Check has filled in output by now, even with several maps or with -d. Passing it on in those
    // cases would make the drawing program's own CheckOutputOrFolder refuse the command line.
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
    // 0 stands for "not asked" and is left out, so that the drawing program too can tell a height
    // that was asked for from the default.
    if (options.height > 0) {
        arguments.insert(arguments.end(), {"--height", std::to_string(options.height)});
    }
    if (!options.bbox.empty()) {
        arguments.insert(arguments.end(), {"--bbox", options.bbox});
    }
    // 0 is a valid rank, so the test is against the sign and not against zero.
    if (options.cell >= 0) {
        arguments.insert(arguments.end(), {"--cell", std::to_string(options.cell)});
    }
    if (options.noLabels) {
        arguments.push_back("--no-labels");
    }
    arguments.insert(arguments.end(), {"--codepage", options.codePage});
    // Ends the options, so that a map whose name begins with a dash is still read as a file.
    arguments.push_back("--");
    // After Check the list has at least one map. This serves options filled in directly, with
    // input set and no list.
    if (options.inputs.empty()) {
        arguments.push_back(options.input);
    }
    arguments.insert(arguments.end(), options.inputs.begin(), options.inputs.end());
    return arguments;
}

// Builds the argument vector in the form exec expects, with the program's name first and a null
// pointer last. Reaching the lines after ExecCompanion means that the start failed.
int RunRender(const RenderOptions& options) {
    std::vector<std::string> arguments = RenderProgramArguments(options);
    arguments.insert(arguments.begin(), "gridmint-render");
    std::vector<char*> argv;
    // argv points into the strings themselves, so arguments must not be changed or resized from
    // here on. That is why the program's name is inserted before this loop.
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const CompanionFailure failure = ExecCompanion("gridmint-render", argv.data());
    PrintError("gridmint render", "cannot start the drawing program (" + failure.path + "): " +
                                      std::strerror(failure.reason));
    return kExitFailure;
}

namespace {

// Checks first and completes afterwards, which is why the options are taken by a reference that
// can be written to. No map is opened here: the kinds of map and picture are judged by their
// extensions.
void CheckRenderOptions(RenderOptions& options) {
    if (options.inputs.empty()) {
        throw EUsageError("no map file given");
    }
    RefuseStandardStream(options.inputs, "a map to draw");
    RefuseStandardStream({options.output}, "the picture");
    RefuseStandardStream({options.outputFolder}, "the output folder");
    options.CheckOutputOrFolder(options.inputs.size(), "picture");
    for (const std::string& input : options.inputs) {
        const bool polish = NamesPolishMap(input);
        if (!polish && !EndsWithIgnoringCase(input, ".mpi")) {
            throw EUsageError("cannot tell what kind of map '" + input +
                              "' is; name a Polish map (.mp) or an indexed map (.mpi)");
        }
        // Tested for each map, so a single .mpi among several Polish maps refuses the whole run.
        if (options.leftOut && !polish) {
            throw EUsageError("--left-out needs a Polish map (.mp): an indexed map does not record what its "
                              "conversion left out");
        }
    }
    // An empty output means that -o was not given; the default filled in below ends in .png and
    // needs no test.
    if (!options.output.empty() && !EndsWithIgnoringCase(options.output, ".png") && !NamesSvgPicture(options.output)) {
        throw EUsageError("the picture '" + options.output + "' must end in .png or .svg");
    }
    // DrawRenderPicture has one zoom to set, and a cell would silently take the place of the box.
    if (!options.bbox.empty() && options.cell >= 0) {
        throw EUsageError("--bbox and --cell both say what to draw; give one");
    }
    if (!options.bbox.empty()) {
        try {
            // Called for its exception alone; the box is dropped and the text stays in
            // options.bbox. The handler adds the option's name to the message.
            ParseZoomBox(options.bbox);
        } catch (const EUsageError& error) {
            throw EUsageError(std::string("--bbox ") + error.what());
        }
    }
    options.CheckCodePageChoice();
    // Different maps can lead to one picture: "a/x.mp" and "b/x.mp" with -d out would both be
    // drawn into "out/x.png".
    if (options.inputs.size() > 1) {
        std::vector<std::string> pictures;
        for (const std::string& input : options.inputs) {
            pictures.push_back(PictureOf(options, input));
        }
        RefuseSharedOutputs(options.inputs, pictures);
    }
    // Filled in last, because CheckOutputOrFolder takes any non-empty output for a given -o and
    // would refuse it beside -d or with several maps.
    options.input = options.inputs.front();
    if (options.output.empty()) {
        options.output = PictureOf(options, options.input);
    }
}

} // namespace

// The help text restates rules kept in code: the refusals in CheckRenderOptions and the exit codes
// of DrawRenderPicture. A change to either needs a matching change here.
RenderCommand::RenderCommand(Runner run)
    : Command(CommandText{"render", "Draw a map (.mpi or .mp) into a PNG or SVG picture",
                          "gridmint render FILE [-o PICTURE] [--width PIXELS] [--height PIXELS]\n"
                          "       [--bbox S,W,N,E | --bbox TILE | --cell N] [--grid] [--left-out]\n"
                          "       [--no-labels] [--codepage auto|N|raw]\n"
                          "gridmint render FILE... [-d OUTDIR] [same options]",
                          "Draws a map into a PNG or SVG picture, styled by the Type= of each object:\n"
                          "roads by class, tracks and paths dashed, railways, rivers and streams by\n"
                          "size, contours thin and brown (major ones darker), water, forest, parks,\n"
                          "built-up areas and buildings; points of interest by family with a symbol\n"
                          "each. Areas are drawn first, then lines, then points, then the labels\n"
                          "(Label=), each left out where it would overlap one placed before it. The\n"
                          "projection is equirectangular, longitudes scaled by the cosine of the\n"
                          "middle latitude; the frame carries latitudes and longitudes, with the\n"
                          "map's name above and a scale bar and the legend below. An SVG keeps\n"
                          "every layer in a group and every text as text.\n"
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
                          "  2  bad usage"}),
      run_(run) {}

// Checks that concern a single number are attached to their options here; rules that join several
// options or look at file names wait for CheckRenderOptions.
void RenderCommand::Setup(Parameters& parameters) {
    parameters.Positionals("FILE", options_.inputs, "the maps to draw: indexed maps (.mpi) or Polish maps (.mp)");
    options_.DeclareOutputOrFolder(parameters, "PICTURE",
                                   "write to PICTURE, ending in .png or .svg (default:\n"
                                   "FILE with the extension .png); only with one map",
                                   "write each picture (FILE with .png) into OUTDIR,\n"
                                   "made if missing (default: beside its map)");
    // The width and the most height share one range.
    const auto checkSide = [](const std::string& value) -> std::string {
        try {
            ParseWidth(value);
        } catch (const EUsageError& error) {
            return error.what();
        }
        return {};
    };
    parameters.Option("-w,--width", options_.width, "PIXELS",
                      "the picture's width, " + std::to_string(render::kMinimumWidth) + " to " +
                          std::to_string(render::kMaximumSide) + " (default " + std::to_string(render::kDefaultWidth) +
                          ")",
                      checkSide);
    parameters.Option("--height", options_.height, "PIXELS",
                      "the most the picture may be tall, " + std::to_string(render::kMinimumWidth) + " to " +
                          std::to_string(render::kMaximumSide) + "\n(default " + std::to_string(render::kMaximumSide) +
                          "); a map too tall for it is drawn\nnarrower, in the middle, and a warning says so",
                      checkSide);
    parameters.Option("--bbox", options_.bbox, "S,W,N,E",
                      "draw only this part of the globe, in degrees, or\n"
                      "the tile a name from split's tiles.txt names\n"
                      "(N47.1E008.1-N47.3E008.4)");
    // The upper bound keeps the rank within an int. Whether the map has such a cell is known only
    // once it is read, so DrawRenderPicture tests that.
    parameters.Option("--cell", options_.cell, "N", "draw only cell N (its rank, as dump prints it)",
                      WholeNumberCheck(0, 1 << 30));
    parameters.Flag("--grid", options_.grid,
                    "draw the cells, each hatched by its size in bytes,\n"
                    "and outline and name the largest");
    parameters.Flag("--no-labels", options_.noLabels, "draw no labels");
    options_.DeclareCodePageChoice(parameters, "how labels are read: auto (the map's CodePage=;\n"
                                               "for an .mpi, UTF-8 where it reads as such, else\n"
                                               "1252), a code page number, or raw (bytes escaped)");
    parameters.Flag("--left-out", options_.leftOut,
                    "(.mp only) mark in red, at its first pair, every\n"
                    "object the conversion left out of the indexed map,\n"
                    "with the reasons and their counts in the legend,\n"
                    "numbered by their lines in the map when few");
}

void RenderCommand::Check() { CheckRenderOptions(options_); }

// The runner is recognised by comparing function pointers. RunRender must get the whole list in
// one call, because it replaces this process when it succeeds: called from the loop in DrawEach,
// it would never come back for the second map.
int RenderCommand::Run() {
    // `gridmint` hands the whole command line on at once; the drawing
    // program draws each map.
    return run_ == RunRender ? run_(options_) : DrawEach(options_, run_);
}

} // namespace gridmint::cli
