// SPDX-License-Identifier: MIT
#include "cli/help_format.h"

#include <algorithm>
#include <sstream>

namespace gridmint::cli {

namespace {

// Continuation lines of a description line up under its first line.
void AppendEntry(std::string& out, const std::string& left, const std::string& description, size_t column) {
    std::string line = "  " + left;
    std::istringstream lines(description);
    std::string descriptionLine;
    bool first = true;
    while (std::getline(lines, descriptionLine)) {
        if (first) {
            // The text starts at `column`, or two spaces past a left part too long for it. With
            // column 13, "  verify" (8 characters) is padded to 13, but a left part of 15 makes 17
            // and is padded to 19.
            line.resize(std::max(line.size() + 2, column), ' ');
            first = false;
        } else {
            line.assign(column, ' ');
        }
        out += line + descriptionLine + "\n";
    }
    // An empty description gives getline nothing to read, so the loop body never ran; the name
    // still gets its line.
    if (first) {
        out += line + "\n";
    }
}

} // namespace

std::string HelpFormatter::make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const {
    std::string out;
    const std::string& synopsis = commandLine_.Synopsis(*app);
    std::istringstream usages(synopsis);
    std::string usage;
    bool first = true;
    while (std::getline(usages, usage)) {
        // Seven spaces are as wide as "Usage: ", so further usages line up.
        out += (first ? "Usage: " : "       ") + usage + "\n";
        first = false;
    }
    const std::string& description = commandLine_.Description(*app);
    if (!description.empty()) {
        out += "\n" + description + "\n";
    }
    // An empty group is how CLI11 hides a subcommand.
    const auto subcommands = app->get_subcommands([](const CLI::App* sub) { return !sub->get_group().empty(); });
    if (!subcommands.empty()) {
        out += "\nCOMMANDS\n";
        for (const CLI::App* sub : subcommands) {
            AppendEntry(out, sub->get_name(), sub->get_description(), 13);
        }
    }
    const std::vector<OptionGroup> groups = OptionGroups(*app);
    // One column serves all groups, so it is measured before anything is printed. The 4 is
    // AppendEntry's indent of two plus its gap of two: a widest signature of 20 gives 24.
    size_t column = 0;
    for (const OptionGroup& group : groups) {
        for (const CLI::Option* option : group.options) {
            column = std::max(column, OptionSignature(*option).size() + 4);
        }
    }
    for (const OptionGroup& group : groups) {
        out += "\n" + group.name + "\n";
        for (const CLI::Option* option : group.options) {
            AppendEntry(out, OptionSignature(*option), option->get_description(), column);
        }
    }
    if (!app->get_footer().empty()) {
        out += "\n" + app->get_footer() + "\n";
    }
    return out;
}

} // namespace gridmint::cli
