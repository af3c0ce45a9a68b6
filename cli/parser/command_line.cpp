// SPDX-License-Identifier: MIT
#include "cli/parser/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "cli/parser/exit_codes.h"
#include "cli/parser/help_format.h"
#include "cli/output/terminal_text.h"
#include "cli/parser/usage_error.h"
#include "cli/version.h"
#include "text/whole_number.h"

namespace gridmint::cli {

namespace {

// Lays out every help from the same descriptions as the manual page.
class HelpFormatter : public CLI::Formatter {
public:
    // The callback comes from the CommandLine constructor and captures that object. The formatter
    // belongs to the parser, which the same CommandLine owns.
    explicit HelpFormatter(std::function<std::string(const CLI::App&)> help) : help_(std::move(help)) {}
    // CLI11 calls this whenever a help text is asked for. The program name and the mode are
    // ignored, so each mode gives the same text for a given app.
    std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override { return help_(*app); }

private:
    std::function<std::string(const CLI::App&)> help_;
};

// The subcommand the parser had reached, or nullptr for the top level.
CLI::App* SelectedCommand(const CLI::App& top) {
    // Without a filter CLI11 returns only the subcommands met while parsing, so this is meaningful
    // only after a parse, even one that threw. The limit of one subcommand makes the front the
    // only candidate.
    const auto selected = top.get_subcommands();
    return selected.empty() ? nullptr : selected.front();
}

// CLI11 stores names without their dashes, so they are put back here. The long name wins if there
// is one. The option must have a short or a long name: front() on a positional's empty list would
// be undefined, which is why callers test nonpositional() first.
std::string OptionName(const CLI::Option& option) {
    return option.get_lnames().empty() ? "-" + option.get_snames().front() : "--" + option.get_lnames().front();
}

// How many single-byte edits (insert, delete, replace, swap of neighbours)
// turn one word into the other.
size_t EditDistance(const std::string& a, const std::string& b) {
    // d[i][j] is the distance between the first i bytes of a and the first j bytes of b. The extra
    // row and column stand for the empty prefix: reaching it costs one delete or insert per byte.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) {
        d[i][0] = i;
    }
    for (size_t j = 0; j <= b.size(); ++j) {
        d[0][j] = j;
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            // The three candidates are a delete, an insert, and a replace that is free when the
            // bytes agree. All three cells are already filled, because rows and columns are walked
            // upwards.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // Two neighbours in swapped order count as one edit instead of two replaces: "covnert"
            // is 1 away from "convert", not 2. The i > 1 and j > 1 tests keep the look back by two
            // inside the table.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// The names a mistyped word may have meant: the subcommands at the top level,
// the listed options of a command.
std::vector<std::string> KnownNames(const CLI::App& top, const CLI::App* command) {
    std::vector<std::string> names;
    if (command == nullptr) {
        // The filter that accepts everything matters: with no filter CLI11 lists only the
        // subcommands already parsed, and at the top level there are none.
        for (const CLI::App* sub : top.get_subcommands([](const CLI::App*) { return true; })) {
            names.push_back(sub->get_name());
        }
    }
    // At the top level its own options join the subcommand names, so a mistyped "--versoin" can be
    // matched as well as a mistyped command.
    const CLI::App& app = command == nullptr ? top : *command;
    for (const CLI::Option* option : app.get_options()) {
        if (!option->nonpositional() || option->get_group().empty()) {
            continue; // positionals, and the options hidden from people
        }
        // Only long names are offered. With the dashes kept in front, they compare directly with
        // what was typed.
        for (const std::string& name : option->get_lnames()) {
            names.push_back("--" + name);
        }
    }
    return names;
}

// " (did you mean 'convert'?)" for the one name closest to `typed`, when it
// is close enough to be a slip of the keyboard.
std::string Suggestion(const std::string& typed, const std::vector<std::string>& names) {
    std::string best;
    size_t bestDistance = 0;
    // Only the name part is compared, so "--outptu=a.mpi" is measured as "--outptu". Without a '='
    // find returns npos and the whole word is kept.
    const std::string bare = typed.substr(0, typed.find('='));
    for (const std::string& name : names) {
        const size_t distance = EditDistance(bare, name);
        // An empty best means no candidate has been taken yet, so the starting distance of 0 is
        // not mistaken for a perfect match. The strict comparison lets the earlier name win a tie.
        if (best.empty() || distance < bestDistance) {
            best = name;
            bestDistance = distance;
        }
    }
    // Slips are counted in the word itself, not its dashes: "--deep" is not
    // a slip of "--help".
    const size_t letters = bare.size() - std::min(bare.find_first_not_of('-'), bare.size());
    // Short words get one edit, longer ones two. "dmp" has 3 letters and is 1 edit from "dump", so
    // it is suggested; "--outptu" has 6 letters and may be up to 2 edits away.
    const size_t allowed = letters <= 4 ? 1 : 2;
    return best.empty() || bestDistance > allowed ? "" : " (did you mean '" + best + "'?)";
}

// What the parser could not place: an option nobody has, or one positional
// argument too many.
std::string DescribeExtra(const CLI::App& top, const CLI::App* command, const std::string& extra) {
    const std::string hint = Suggestion(extra, KnownNames(top, command));
    // A lone "-" is not an option but the name of a standard stream, so it needs more than one
    // byte to count as one.
    if (extra.size() > 1 && extra[0] == '-') {
        return (command == nullptr ? "unknown command or option '" : "unknown option '") + extra + "'" + hint;
    }
    if (command == nullptr) {
        return "unknown command '" + extra + "'" + hint;
    }
    // Within a command, a leftover word without a dash can only be a surplus positional. The hint
    // is dropped here, since a file name has no list of known names to resemble.
    return "more than one file given ('" + extra + "')";
}

// The same rules for every option of every command: given at most once,
// never with an empty value.
void CheckOptionsGiven(const CLI::App& app) {
    // Runs after a successful parse and looks only at the options of the app it is given, which is
    // the selected command.
    for (const CLI::Option* option : app.get_options()) {
        // Positionals are exempt because a list of files legitimately has a count above one. For
        // the others the count includes the occurrences that TakeLast would discard.
        if (option->nonpositional() && option->count() > 1) {
            throw EUsageError("option '" + OptionName(*option) + "' given more than once");
        }
        for (const std::string& value : option->results()) {
            // A flag has an expected maximum of 0 and takes no value, so what CLI11 stores for it
            // is not judged here.
            if (value.empty() && option->get_expected_max() > 0) {
                throw EUsageError(option->nonpositional() ? "option '" + OptionName(*option) + "' has an empty value"
                                                          : "an empty file name was given");
            }
        }
    }
}

// CLI11 reads "--output=" as "--output" and then takes the next argument as
// its value; an empty value (an unset variable in a script) must not move a
// file name into an option.
void RefuseEmptyAttachedValues(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        // After "--" everything is positional, so a later word such as "--x=" is a file name and
        // must not be refused.
        if (argument == "--") {
            return;
        }
        // The shortest word that can match is four bytes, such as "--a=", so "--=" is left to the
        // parser. "--output=" is reported as '--output', with the last byte cut off.
        if (argument.size() > 3 && argument.starts_with("--") && argument.back() == '=') {
            throw EUsageError("option '" + argument.substr(0, argument.size() - 1) + "' has an empty value");
        }
    }
}

} // namespace

// Sets up the top level before any command is added. CLI11 subcommands take over the formatter of
// their parent when they are created, so it has to be in place before the first Add.
CommandLine::CommandLine() : top_(std::make_unique<CLI::App>("Converts maps in the Polish format (.mp) into Indexed Polish Format Maps (.mpi).", "gridmint")) {
    topSynopsis_ = "gridmint COMMAND [OPTIONS]\n"
                   "gridmint --help | --version\n"
                   "gridmint            (no arguments: opens the window, where it was built)";
    topDescription_ = top_->get_description();
    // The lambda keeps a pointer to this object, so a copied or moved CommandLine would leave the
    // parser calling the wrong one; the class is not copyable.
    top_->formatter(std::make_shared<HelpFormatter>([this](const CLI::App& app) { return Help(app); }));
    // The minimum of zero lets a line without a command parse, and ParseAndCheck then prints the
    // help. The maximum of one is what SelectedCommand relies on.
    top_->require_subcommand(0, 1);
    top_->set_help_flag("-h,--help", "show this help")->group(kOptionsGroup);
    // When the flag is met CLI11 throws CallForVersion with this string as its message, and
    // ParseAndCheck prints it.
    top_->set_version_flag("-V,--version", std::string("gridmint ") + GRIDMINT_VERSION, "show the version")
        ->group(kOptionsGroup);
    // The headings become sections of the manual page of their own.
    top_->footer("Run 'gridmint COMMAND --help' for the options of a command. Every command\n"
                 "takes several files, and -d OUTDIR (made if missing) where it writes files;\n"
                 "'-' is standard input or output where a stream makes sense.\n"
                 "\n"
                 "EXAMPLES\n"
                 "  gridmint convert map.mp                    writes map.mpi beside map.mp\n"
                 "  gridmint convert maps/*.mp -d out -j 4     many maps, four at a time\n"
                 "  gridmint convert map.mp --report           what was left out, as MAP:LINE: why\n"
                 "  gridmint convert - -o map.mpi < map.mp     the map from standard input\n"
                 "  gridmint convert map.mp -o - | gzip        the indexed map to a pipe\n"
                 "  gridmint convert map.mp -o /dev/null       a dry run: read and convert only\n"
                 "  gridmint convert maps/*.mp -q --json       one JSON object per map (for jq)\n"
                 "  gridmint split big.mp -d tiles             a map of any size, cut into tiles\n"
                 "  gridmint split big.mp -d tiles --tiles tiles/tiles.txt\n"
                 "                                             the next release, on the same tiles\n"
                 "  gridmint split big.mp -d tiles --json      the summary as one JSON object\n"
                 "  gridmint import area.osm.pbf -o area.mp    an OpenStreetMap extract as a Polish map\n"
                 "  gridmint import area.osm.pbf -d tiles      imported, cut into tiles and converted\n"
                 "  gridmint verify tiles/*.mpi                check every tile\n"
                 "  gridmint dump map.mpi | head               the first cells and records\n"
                 "  gridmint render map.mpi other.mp -d pictures\n"
                 "                                             pictures/map.png, pictures/other.png\n"
                 "  gridmint render big.mp --bbox 47.1,8.1,47.3,8.4 -o zoom.svg\n"
                 "                                             one part of a map, as SVG\n"
                 "\n"
                 "EXIT STATUS\n"
                 "  0  success\n"
                 "  1  an input or output failed (the message names the file)\n"
                 "  2  bad usage (the message says what is wrong)\n"
                 "  A reader of standard output that goes away (| head) ends a command quietly,\n"
                 "  by the signal SIGPIPE, as it ends cat.\n"
                 "\n"
                 "FILES\n"
                 "  MAP.mpi            convert's output, beside MAP.mp unless -o or -d says otherwise\n"
                 "  OUTDIR/tiles.txt   written by split once every tile is: each tile's name,\n"
                 "                     extent, the bytes of its map and its objects; given to\n"
                 "                     --tiles, it keeps a later split on the same tiles\n"
                 "  OUTDIR/.gridmint-split.journal, OUTDIR/.gridmint-split-XXXXXX\n"
                 "                     a split's journal and the folder of its new tiles while\n"
                 "                     it puts them in place; the next split into OUTDIR\n"
                 "                     completes or removes what a killed one left\n"
                 "  /usr/share/gridmint/default-style.toml\n"
                 "                     import's default style; --style STYLE.toml replaces it\n"
                 "  .gridmint-XXXXXX   the temporary file beside an output being written; it\n"
                 "                     replaces the output whole, or is removed on a failure\n"
                 "\n"
                 "SEE ALSO\n"
                 "  jq(1), which reads what --json writes; gridmint-window, the window started\n"
                 "  by gridmint without arguments (package gridmint-window);\n"
                 "  /usr/share/doc/gridmint/README.md.");
}

// Defined here and not in the header because destroying the unique_ptr needs the complete CLI::App
// type, which the header only declares.
CommandLine::~CommandLine() = default;

// Registers the command's texts and options with the parser, then takes ownership. The parser's
// options refer to members of the command, which stay valid because moving the unique_ptr does not
// move the object it points to.
void CommandLine::Add(std::unique_ptr<Command> command) {
    const CommandText& text = command->text();
    CLI::App* app = top_->add_subcommand(text.name, text.summary);
    app->group("COMMANDS");
    app->set_help_flag("-h,--help", "show this help")->group(kOptionsGroup);
    // Must come before Setup: defaults apply only to options added later. Positionals and number
    // options set no group of their own, so this is what lists the latter under OPTIONS.
    app->option_defaults()->group(kOptionsGroup);
    app->footer(text.footer);
    Parameters parameters(app);
    command->Setup(parameters);
    commands_.push_back(Entry{app, std::move(command)});
}

// Compares addresses, not names. A null result is how Describe and Help recognise the top level.
// The pointer leads into a vector, so it is good only until the next Add.
const CommandLine::Entry* CommandLine::Find(const CLI::App& app) const {
    for (const Entry& entry : commands_) {
        if (entry.app == &app) {
            return &entry;
        }
    }
    return nullptr;
}

// Collects everything the help and the manual page need from the parser itself. The top level has
// no Command, so its synopsis and description come from the members set in the constructor.
CommandDescription CommandLine::Describe(const CLI::App& app) const {
    const Entry* entry = Find(app);
    CommandDescription description;
    description.name = entry == nullptr ? "" : app.get_name();
    description.summary = app.get_description();
    description.synopsis = entry == nullptr ? topSynopsis_ : entry->command->text().synopsis;
    description.description = entry == nullptr ? topDescription_ : entry->command->text().description;
    description.footer = app.get_footer();
    // Positionals and hidden options are included too, in the order of their declaration;
    // OptionGroups later leaves them out by their empty names or empty group.
    for (const CLI::Option* option : app.get_options()) {
        OptionDescription item;
        for (const std::string& name : option->get_snames()) {
            item.names.push_back("-" + name);
        }
        for (const std::string& name : option->get_lnames()) {
            item.names.push_back("--" + name);
        }
        // The expected maximum tells an option that takes a value from a flag, whose value name
        // must stay empty so that no value is shown after it.
        item.valueName = option->get_expected_max() > 0 ? option->get_type_name() : "";
        item.description = option->get_description();
        item.group = option->get_group();
        description.options.push_back(std::move(item));
    }
    return description;
}

// Help and ManualPage take the front element as the top level, so this order must hold.
std::vector<CommandDescription> CommandLine::Describe() const {
    std::vector<CommandDescription> descriptions = {Describe(*top_)};
    for (const Entry& entry : commands_) {
        descriptions.push_back(Describe(*entry.app));
    }
    return descriptions;
}

// Reached through HelpFormatter with the app whose help was asked for. A command shows only
// itself; the top level also lists the commands.
std::string CommandLine::Help(const CLI::App& app) const {
    if (Find(app) != nullptr) {
        return HelpText(Describe(app), {});
    }
    std::vector<CommandDescription> all = Describe();
    // A copy, not a reference: after the erase the front of the vector would be the first command.
    const CommandDescription top = all.front();
    all.erase(all.begin());
    return HelpText(top, all);
}

// A command runs only when Parse found no usage error and returned one. A null command without an
// error means that a help or the version has been printed, which counts as success.
int CommandLine::Run(const std::vector<std::string>& arguments) {
    const ParsedCommandLine parsed = Parse(arguments);
    if (!parsed.usageError.empty()) {
        PrintError(parsed.who, parsed.usageError + ". Try '" + parsed.who + " --help'.");
        return kExitUsage;
    }
    return parsed.command == nullptr ? kExitOkay : parsed.command->Run();
}

ParsedCommandLine CommandLine::Parse(const std::vector<std::string>& arguments) {
    // Answered before the parser sees the line, so "help" needs no subcommand of that name, and
    // words after it are ignored. The empty test comes first because arguments[0] must exist.
    if (arguments.empty() || arguments[0] == "help") {
        std::fputs(top_->help().c_str(), stdout);
        return {};
    }
    return ParseAndCheck(arguments);
}

// Turns each way a parse can end into a ParsedCommandLine: text printed and nothing to run, a
// usage error, or a checked command. The caller must pass at least one argument, as Parse does.
ParsedCommandLine CommandLine::ParseAndCheck(const std::vector<std::string>& arguments) {
    // A usage error, told as "gridmint[ COMMAND]: what. Try '... --help'.".
    const auto usageError = [](const CLI::App* command, const std::string& message) {
        ParsedCommandLine parsed;
        parsed.usageError = message;
        parsed.who = command == nullptr ? "gridmint" : "gridmint " + command->get_name();
        return parsed;
    };
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    // CLI11's help, version, extras, mismatch and validation exceptions all derive from
    // ParseError, so that handler has to follow them or it would catch them first.
    try {
        RefuseEmptyAttachedValues(arguments);
        top_->parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // Asking the top level is enough: CLI11 passes the request on to the subcommand it had
        // reached, so "gridmint convert --help" shows the help of convert.
        std::fputs(top_->help().c_str(), stdout);
        return {};
    } catch (const CLI::CallForVersion& version) {
        std::printf("%s\n", version.what());
        return {};
    } catch (const CLI::ExtrasError&) {
        CLI::App* command = SelectedCommand(*top_);
        // remaining() reports the words left over at that one level, so it is asked of the command
        // if one was reached. The list may be empty, hence the test before front().
        const auto extras = (command == nullptr ? top_.get() : command)->remaining();
        return usageError(command, DescribeExtra(*top_, command, extras.empty() ? "" : extras.front()));
    } catch (const CLI::ArgumentMismatch& error) {
        // With TakeLast everywhere, the one mismatch left is a missing value.
        const std::string what = error.what();
        // CLI11's text starts with the option's name and a colon, such as "--output: 1 required
        // ...". Only the name is kept, giving "option '--output' needs a value".
        return usageError(SelectedCommand(*top_), "option '" + what.substr(0, what.find(':')) + "' needs a value");
    } catch (const CLI::ValidationError& error) {
        const std::string what = error.what();
        // A failed check arrives as the name, ": " and the check's own words. "--jobs: expects a
        // whole number ..." becomes "option '--jobs' expects a whole number ...". Only the first
        // ": " splits, so one inside the value stays as typed.
        const size_t colon = what.find(": ");
        return usageError(
            SelectedCommand(*top_),
            colon == std::string::npos ? what : "option '" + what.substr(0, colon) + "' " + what.substr(colon + 2));
    } catch (const CLI::ParseError& error) {
        return usageError(SelectedCommand(*top_), error.what());
    } catch (const EUsageError& error) {
        // Raised before the parser ran: the command is the first argument.
        const CLI::App* command = nullptr;
        for (const Entry& entry : commands_) {
            // No subcommand has been selected yet, so it is found by name. If the first argument
            // is no command, the pointer stays null and the error is told by "gridmint" alone.
            command = entry.app->get_name() == arguments[0] ? entry.app : command;
        }
        return usageError(command, error.what());
    }
    // The parse succeeded, but a line may still name no command; the help is printed for it.
    CLI::App* selected = SelectedCommand(*top_);
    const Entry* entry = selected == nullptr ? nullptr : Find(*selected);
    if (entry == nullptr) {
        std::fputs(top_->help().c_str(), stdout);
        return {};
    }
    try {
        // Comes before the command's own Check, which can therefore count on options given once
        // and on values that are not empty.
        CheckOptionsGiven(*selected);
        entry->command->Check();
    } catch (const EUsageError& error) {
        return usageError(selected, error.what());
    }
    ParsedCommandLine parsed;
    // A borrowed pointer: the command stays owned by commands_, so the result must not be used
    // after this CommandLine is gone.
    parsed.command = entry->command.get();
    parsed.who = "gridmint " + selected->get_name();
    return parsed;
}

// The name has no dashes, which makes CLI11 treat it as a positional. The parser keeps a reference
// to `into`, so the variable must live as long as the parser does.
void Parameters::Positional(const std::string& valueName, std::string& into, const std::string& description) {
    app_->add_option(valueName, into, description)->type_name(valueName);
}

// The vector makes CLI11 accept any number of values, so further file names are collected here and
// do not end up as extras.
void Parameters::Positionals(const std::string& valueName, std::vector<std::string>& into,
                             const std::string& description) {
    app_->add_option(valueName, into, description)->type_name(valueName);
}

// Without TakeLast a second occurrence would make CLI11 throw ArgumentMismatch, which
// ParseAndCheck reports as a missing value.
void Parameters::Option(const std::string& names, std::string& into, const std::string& valueName,
                        const std::string& description, const std::string& group) {
    // A repeated option is ours to refuse, in the same words as a repeated
    // flag: CLI11 keeps every occurrence and CheckOptionsGiven counts them.
    app_->add_option(names, into, description)
        ->type_name(valueName)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->group(group);
}

// The value is taken as a string and converted in the callback. CLI11 runs `check` before that, so
// a refused value does not reach `into`, and an absent option leaves its default in place.
void Parameters::Option(const std::string& names, int& into, const std::string& valueName,
                        const std::string& description, ValueCheck check) {
    // Read in decimal here: CLI11 would take "010" as octal, 8, though the
    // check read it as ten.
    app_->add_option_function<std::string>(
            names,
            [&into](const std::string& value) {
                // These bounds only keep the cast within an int. The option's real range is the
                // business of `check`, which refuses other values with a message.
                if (const auto number = text::ParseWholeNumber(value, 0, std::numeric_limits<int>::max())) {
                    into = static_cast<int>(*number);
                }
            },
            description)
        ->type_name(valueName)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->check(std::move(check));
}

// The bounds are captured by value because the check is called long after this function has
// returned. It reads numbers with the same function as the option's callback, so the two cannot
// disagree about a value.
ValueCheck WholeNumberCheck(int low, int high) {
    return [low, high](const std::string& value) -> std::string {
        if (!text::ParseWholeNumber(value, low, high)) {
            return "expects a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ", not '" +
                   value + "'";
        }
        return {};
    };
}

// No value name is set, and Describe reports an empty one. A flag given twice is refused by
// CheckOptionsGiven, like any other option.
void Parameters::Flag(const std::string& names, bool& into, const std::string& description, const std::string& group) {
    app_->add_flag(names, into, description)->group(group);
}

} // namespace gridmint::cli
