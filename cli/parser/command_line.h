// SPDX-License-Identifier: MIT
// The whole command line as one parser (CLI11, kept inside command_line.cpp):
// the top level with --help and --version, and one subcommand per Command
// (commands/command.h), each added by commands/command_registry.cpp.
// Parsing touches no file; a command's Check runs after parsing and before
// its Run. The help, the manual page and the shell completion are all
// generated from these definitions (see Describe).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands/command.h"

namespace CLI {
class App;
} // namespace CLI

namespace gridmint::cli {

// Where an option is listed; an option in kHiddenGroup is not listed at all.
inline constexpr const char* kOptionsGroup = "OPTIONS";
inline constexpr const char* kDebuggingGroup = "DEBUGGING";
inline constexpr const char* kHiddenGroup = "";

// Checks a value when it is parsed; returns what is wrong with it, or "".
using ValueCheck = std::function<std::string(const std::string& value)>;

// A whole number from `low` to `high`, in digits only.
ValueCheck WholeNumberCheck(int low, int high);

// The arguments and options of one command, declared in its Setup; the
// parser fills the members they name.
class Parameters {
public:
    explicit Parameters(CLI::App* app) : app_(app) {}

    // The arguments that are not options; `valueName` (MAP.mp, FILE.mpi)
    // also tells the completion which files to offer.
    void Positional(const std::string& valueName, std::string& into, const std::string& description);
    void Positionals(const std::string& valueName, std::vector<std::string>& into, const std::string& description);
    // `names` as "-o,--output". A value named *.mp or *.mpi completes such
    // files, *DIR folders.
    void Option(const std::string& names, std::string& into, const std::string& valueName,
                const std::string& description, const std::string& group = kOptionsGroup);
    void Option(const std::string& names, int& into, const std::string& valueName, const std::string& description,
                ValueCheck check);
    void Flag(const std::string& names, bool& into, const std::string& description,
              const std::string& group = kOptionsGroup);

private:
    CLI::App* app_;
};

// What the help, the manual page and the completion are made from.
struct OptionDescription {
    std::vector<std::string> names; // "-o", "--output"; empty for a positional
    std::string valueName;          // "" for a flag
    std::string description;
    std::string group;
};

struct CommandDescription {
    std::string name;     // "" for the top level
    std::string summary;  // its line in the top level's help
    std::string synopsis;
    std::string description;
    std::string footer;
    std::vector<OptionDescription> options;
};

// What parsing a command line came to.
struct ParsedCommandLine {
    // The command to run, checked; null when the line asked for a help or
    // the version (printed already) or could not be run.
    Command* command = nullptr;
    // Why the line cannot be run ("" when it can), and who says so:
    // "gridmint" or "gridmint COMMAND".
    std::string usageError;
    std::string who = "gridmint";
};

class CommandLine {
public:
    CommandLine();
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // Adds a subcommand and runs its Setup. The text's description and
    // footer frame its own help (paragraphs separated by empty lines; lines
    // starting with a space are kept as they are).
    void Add(std::unique_ptr<Command> command);

    // Parses a whole command line (without the program's name) and checks
    // it, touching no file; prints the help or the version when asked.
    ParsedCommandLine Parse(const std::vector<std::string>& arguments);

    // Parses and runs a whole command line; returns the exit code. Usage
    // errors say what is wrong and exit 2.
    int Run(const std::vector<std::string>& arguments);

    // The top level first, then every subcommand in the order added.
    std::vector<CommandDescription> Describe() const;

private:
    struct Entry {
        CLI::App* app;
        std::unique_ptr<Command> command;
    };
    ParsedCommandLine ParseAndCheck(const std::vector<std::string>& arguments);
    const Entry* Find(const CLI::App& app) const;
    CommandDescription Describe(const CLI::App& app) const;
    std::string Help(const CLI::App& app) const;

    std::unique_ptr<CLI::App> top_;
    std::string topSynopsis_;
    std::string topDescription_;
    std::vector<Entry> commands_;
};

} // namespace gridmint::cli
