// SPDX-License-Identifier: MIT
// The whole command line as one parser (CLI11): the top level with --help and
// --version, and one subcommand per command file, each of which adds itself
// in command_registry.cpp. Parsing touches no file; a command's `check` runs
// after parsing and before its `run`, and raises UsageError for a command
// line that cannot be run. The help, the manual page and the shell
// completion are all generated from these definitions.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace gridmint::cli {

struct Command {
    CLI::App* app = nullptr;  // add the command's options here
    std::string synopsis;     // what follows "Usage: "; one usage a line
    std::string description;  // the text under the usage in its help
    std::function<void()> check = [] {};
    std::function<int()> run;
};

class CommandLine {
public:
    CommandLine();
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // Adds the subcommand `name`. `summary` is its line in the top-level
    // help; `description` and `footer` frame its own help (paragraphs
    // separated by empty lines; lines starting with a space are kept as
    // they are). Options go into the group "OPTIONS" unless given another.
    Command& Add(const std::string& name, const std::string& summary, const std::string& synopsis,
                 const std::string& description, const std::string& footer);

    // Parses and runs a whole command line (without the program's name);
    // returns the exit code. Usage errors say what is wrong and exit 2.
    int Run(const std::vector<std::string>& arguments);

    const CLI::App& top() const { return *top_; }
    const std::vector<std::unique_ptr<Command>>& commands() const { return commands_; }
    // The usage lines and the description of the top level or of a subcommand.
    const std::string& Synopsis(const CLI::App& app) const;
    const std::string& Description(const CLI::App& app) const;

private:
    int Dispatch(const std::vector<std::string>& arguments);

    std::unique_ptr<CLI::App> top_;
    const Command* Find(const CLI::App& app) const;

    std::string topSynopsis_;
    std::string topDescription_;
    std::vector<std::unique_ptr<Command>> commands_;
};

// The name of the group an option goes to when it is for debugging only.
inline constexpr const char* kDebuggingGroup = "DEBUGGING";

// An option's names and value as help and manual show them: "-o, --output OUT.mpi".
std::string OptionSignature(const CLI::Option& option);

// The visible option groups of `app` in the order they were first used.
struct OptionGroup {
    std::string name;
    std::vector<const CLI::Option*> options;
};
std::vector<OptionGroup> OptionGroups(const CLI::App& app);

} // namespace gridmint::cli
