// SPDX-License-Identifier: MIT
#include "cli/parser/help_format.h"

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
    // An empty description yields no line at all, so `first` stays true and the left part is
    // written alone after the loop.
    while (std::getline(lines, descriptionLine)) {
        if (first) {
            // Pads to the column but leaves at least two spaces. With column 13, "  convert" grows
            // from 9 to 13 characters; a 12-letter name takes 14 and its description starts at 16,
            // out of line but still readable.
            line.resize(std::max(line.size() + 2, column), ' ');
            first = false;
        } else {
            line.assign(column, ' ');
        }
        out += line + descriptionLine + "\n";
    }
    if (first) {
        out += line + "\n";
    }
}

} // namespace

// Puts the parts together in a fixed order. Parts that are empty, such as a missing footer or
// command list, leave out their blank line and heading too.
std::string HelpText(const CommandDescription& command, const std::vector<CommandDescription>& subcommands) {
    std::string out;
    std::istringstream usages(command.synopsis);
    std::string usage;
    bool first = true;
    while (std::getline(usages, usage)) {
        // Later synopsis lines get seven spaces, the width of "Usage: ", so that they line up.
        out += (first ? "Usage: " : "       ") + usage + "\n";
        first = false;
    }
    if (!command.description.empty()) {
        out += "\n" + command.description + "\n";
    }
    if (!subcommands.empty()) {
        out += "\nCOMMANDS\n";
        for (const CommandDescription& sub : subcommands) {
            // Column 13 fits names of up to nine letters: two spaces of indentation, the name, and
            // two spaces of gap.
            AppendEntry(out, sub.name, sub.summary, 13);
        }
    }
    const std::vector<OptionGroup> groups = OptionGroups(command);
    size_t column = 0;
    for (const OptionGroup& group : groups) {
        for (const OptionDescription* option : group.options) {
            // The 4 is two spaces of indentation plus two of gap. "-o, --output OUT.mpi" has 20
            // characters and asks for column 24. The widest option of all groups decides, so the
            // descriptions line up across groups.
            column = std::max(column, OptionSignature(*option).size() + 4);
        }
    }
    for (const OptionGroup& group : groups) {
        out += "\n" + group.name + "\n";
        for (const OptionDescription* option : group.options) {
            AppendEntry(out, OptionSignature(*option), option->description, column);
        }
    }
    if (!command.footer.empty()) {
        out += "\n" + command.footer + "\n";
    }
    return out;
}

// Short names always come first, whatever order the option lists them in. A name is long if it
// starts with two dashes.
std::string OptionSignature(const OptionDescription& option) {
    std::string shortNames;
    std::string longNames;
    for (const std::string& name : option.names) {
        std::string& list = name.starts_with("--") ? longNames : shortNames;
        list += (list.empty() ? "" : ", ") + name;
    }
    // Long-only options line up with the long names of the others.
    std::string signature = shortNames.empty() ? "    " + longNames
                            : longNames.empty() ? shortNames
                                                : shortNames + ", " + longNames;
    if (!option.valueName.empty()) {
        signature += " " + option.valueName;
    }
    return signature;
}

// The groups point into command.options, so the description passed in must outlive the result and
// stay unchanged; a temporary would leave dangling pointers.
std::vector<OptionGroup> OptionGroups(const CommandDescription& command) {
    std::vector<OptionGroup> groups;
    for (const OptionDescription& option : command.options) {
        if (option.names.empty() || option.group.empty()) {
            continue;
        }
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&option](const OptionGroup& g) { return g.name == option.group; });
        if (group == groups.end()) {
            groups.push_back({option.group, {}});
            // push_back may have moved the vector's storage, so the iterator is taken anew before
            // it is used.
            group = groups.end() - 1;
        }
        group->options.push_back(&option);
    }
    return groups;
}

} // namespace gridmint::cli
