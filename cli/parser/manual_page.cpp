// SPDX-License-Identifier: MIT
#include "cli/parser/manual_page.h"

#include <cctype>
#include <sstream>
#include <vector>

#include "cli/parser/command_line.h"
#include "cli/parser/help_format.h"

namespace gridmint::cli {

namespace {

// Escapes one line of plain text for roff. A backslash becomes \e and a dash \-, so that options
// keep a real minus sign. A dot or quote at the start would be read as a request, so \& goes
// before it. Only the start of the text is checked, so text of several lines must be passed line
// by line.
std::string Roff(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) {
        out.insert(0, "\\&");
    }
    return out;
}

// Empty lines are kept as empty strings, which Paragraphs needs as separators. A newline at the
// end adds no extra line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

bool IsHeading(const std::string& line) {
    bool letter = false;
    for (const char c : line) {
        // The casts matter: passing a negative char to islower or isupper is undefined, and bytes
        // outside ASCII may be negative. "EXIT STATUS" passes, while "OUTDIR/tiles.txt" fails at
        // the slash.
        if (std::islower(static_cast<unsigned char>(c)) || !(std::isupper(static_cast<unsigned char>(c)) || c == ' ')) {
            return false;
        }
        letter = true;
    }
    return letter;
}

// Help text as roff: paragraphs at empty lines, filled unless a line of
// theirs is indented (a table or an example, kept as it is); an upper-case
// line alone heads what follows.
std::string Paragraphs(const std::string& text) {
    std::string out;
    std::vector<std::string> paragraph;
    // Writes the collected paragraph and empties it. Several empty lines in a row add nothing,
    // because an empty paragraph returns at once.
    const auto flush = [&] {
        if (paragraph.empty()) {
            return;
        }
        size_t first = 0;
        if (IsHeading(paragraph[0])) {
            // The heading becomes the tag of a .TP entry and the lines after it the indented body,
            // so the loops below start at 1.
            out += ".TP\n.B " + Roff(paragraph[0]) + "\n";
            first = 1;
        } else {
            out += ".PP\n";
        }
        bool indented = false;
        for (size_t i = first; i < paragraph.size(); ++i) {
            // One indented line is enough to keep the whole paragraph unfilled, since filling
            // would run a table's rows together.
            indented = indented || paragraph[i].starts_with(" ");
        }
        if (first == 1 && indented) {
            // The .PP takes the table back to the left margin, out of the indentation of .TP.
            // Setting the paragraph distance to 0 first avoids a gap under the heading; the .PD
            // after the table restores it.
            out += ".PD 0\n.PP\n";
        }
        out += indented ? ".nf\n" : "";
        for (size_t i = first; i < paragraph.size(); ++i) {
            out += Roff(paragraph[i]) + "\n";
        }
        out += indented ? ".fi\n" : "";
        if (first == 1 && indented) {
            out += ".PD\n";
        }
        paragraph.clear();
    };
    for (const std::string& line : Lines(text)) {
        if (line.empty()) {
            flush();
        } else {
            paragraph.push_back(line);
        }
    }
    // The last paragraph usually has no empty line after it and would be lost without this call.
    flush();
    return out;
}

// A block of lines kept as they are, two spaces of indentation taken off.
std::string IndentedBlock(const std::string& text) {
    std::string out;
    for (std::string line : Lines(text)) {
        // Only two spaces go, so deeper indentation survives and columns stay aligned. A line such
        // as "  .gridmint-XXXXXX" then starts with a dot, which Roff guards.
        if (line.starts_with("  ")) {
            line.erase(0, 2);
        }
        out += line.empty() ? "\n" : Roff(line) + "\n";
    }
    // Drops the empty lines that separate this block from the next heading, leaving a single
    // newline at the end.
    while (out.ends_with("\n\n")) {
        out.pop_back();
    }
    return out;
}

// Filling is switched off so that each usage keeps its own line.
std::string Synopsis(const std::string& synopsis) {
    std::string out = ".nf\n";
    for (const std::string& line : Lines(synopsis)) {
        out += Roff(line) + "\n";
    }
    return out + ".fi\n";
}

std::string Options(const CommandDescription& command) {
    std::string out;
    for (const OptionGroup& group : OptionGroups(command)) {
        // The main group needs no label; others, such as DEBUGGING, are introduced by their name.
        if (group.name != kOptionsGroup) {
            out += ".PP\n" + Roff(group.name) + ":\n";
        }
        for (const OptionDescription* option : group.options) {
            std::string signature = OptionSignature(*option);
            // Removes the alignment spaces OptionSignature puts before a long-only option. Listed
            // options have a name, so there is a character to find.
            signature.erase(0, signature.find_first_not_of(' '));
            out += ".TP\n.B " + Roff(signature) + "\n";
            std::string description;
            for (const std::string& line : Lines(option->description)) {
                // The lines are joined into one, so Roff's check of the first character covers the
                // whole description.
                description += (description.empty() ? "" : " ") + line;
            }
            out += Roff(description) + "\n";
        }
    }
    return out;
}

// The top level's footer: what comes before its first heading ends the
// description; each heading (EXAMPLES, EXIT STATUS, FILES, SEE ALSO) is a
// section of the page.
std::string TopSections(const std::string& footer, std::string& description) {
    std::string sections;
    std::string* into = &description;
    std::string block;
    std::vector<std::string> lines = Lines(footer);
    // Runs one step past the last line on purpose: that step, like a heading, writes out the block
    // collected so far.
    for (size_t i = 0; i <= lines.size(); ++i) {
        if (i < lines.size() && !IsHeading(lines[i])) {
            block += lines[i] + "\n";
            continue;
        }
        *into += into == &description ? Paragraphs(block) : ".nf\n" + IndentedBlock(block) + ".fi\n";
        block.clear();
        if (i < lines.size()) {
            sections += ".SH " + Roff(lines[i]) + "\n";
            // From the first heading on, blocks go to the sections and no longer to the
            // description. A footer without headings ends up wholly in the description.
            into = &sections;
        }
    }
    return sections;
}

} // namespace

// Builds the page from Describe, so it shows the same options as the help. `top` refers into
// `all`, while the commands are copied out of it.
std::string ManualPage(const CommandLine& commandLine, const std::string& version) {
    const std::vector<CommandDescription> all = commandLine.Describe();
    const CommandDescription& top = all.front();
    const std::vector<CommandDescription> commands(all.begin() + 1, all.end());
    std::string page = ".\\\" Generated by gridmint-docs from the command line's definitions.\n";
    page += ".TH GRIDMINT 1 \"\" \"gridmint " + Roff(version) + "\" \"User Commands\"\n";
    page += ".SH NAME\ngridmint \\- convert Polish maps (.mp) into Indexed Polish Format Maps (.mpi)\n";
    page += ".SH SYNOPSIS\n" + Synopsis(top.synopsis);
    for (const CommandDescription& command : commands) {
        page += Synopsis(command.synopsis);
    }
    std::string description = Paragraphs(top.description);
    description += Paragraphs("Started without arguments, gridmint opens its window, where it was built\n"
                              "with it (package gridmint-window). The commands below never load the\n"
                              "window's libraries.");
    // Has to run before the description is written to the page, because it also appends the
    // footer's opening text to it. The sections it returns wait until after COMMANDS.
    const std::string sections = TopSections(top.footer, description);
    page += ".SH DESCRIPTION\n" + description;
    page += ".SH OPTIONS\n" + Options(top);
    page += ".SH COMMANDS\n";
    for (const CommandDescription& command : commands) {
        page += ".SS \"gridmint " + Roff(command.name) + "\"\n";
        // The full stop is added here, so a command's summary should not end with one.
        page += Roff(command.summary) + ".\n";
        page += ".PP\n" + Synopsis(command.synopsis);
        page += Paragraphs(command.description);
        page += Options(command);
        // A command's footer goes through Paragraphs and not TopSections, so its headings become
        // entries within the command's part and not sections of the page.
        page += Paragraphs(command.footer);
    }
    page += sections;
    return page;
}

} // namespace gridmint::cli
