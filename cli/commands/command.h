// SPDX-License-Identifier: MIT
// A subcommand of gridmint, as osmium-tool shapes its commands: a class with
// three steps, in this order.
//   Setup   declares the arguments and options on the parser (which fills the
//           members they name) and opens no file;
//   Check   once parsed, refuses a command line that cannot be run (raises
//           EUsageError, said with exit status 2) and works out what the
//           options leave unsaid, such as default outputs; it touches no file
//           either, so that tests run it in-process (tests/cli/options_test.cpp);
//   Run     does the work and returns the exit code.
// Options that several commands take are mixins (shared_options.h): the same
// names, value, wording and checks wherever they appear.
#pragma once

#include <string>
#include <utility>

namespace gridmint::cli {

class Parameters;

// What the help, the manual page and the completion say of a command.
struct CommandText {
    std::string name;
    std::string summary;     // its line in the top level's help
    std::string synopsis;    // what follows "Usage: "; one usage a line
    std::string description; // the text under the usage in its help
    std::string footer;      // notes and EXIT STATUS, after the options
};

class Command {
public:
    explicit Command(CommandText text) : text_(std::move(text)) {}
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    const CommandText& text() const { return text_; }

    virtual void Setup(Parameters& parameters) = 0;
    virtual void Check() {}
    virtual int Run() = 0;

private:
    CommandText text_;
};

} // namespace gridmint::cli
