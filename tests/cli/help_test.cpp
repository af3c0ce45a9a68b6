// SPDX-License-Identifier: MIT
// The help, the version, the manual page and the bash completion, all made
// from the one parser.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/cli/cli_test_support.h"

namespace gridmint::clitest {
namespace {

// Checks the texts that explain the program: top-level and per-command help, the version line, the
// manual page and the bash completion. Help and version come from running the program as a child.
// The manual is rendered with man, and the completion script is sourced in a real bash, both
// through the Shell helper. Those two tests skip themselves where man or bash-completion is not
// installed. The names in this array are the ones the top-level help must list.
const char* const kCommands[] = {"convert", "dump", "render", "split", "verify"};

TEST(Help, TopLevelListsEveryCommandAndExitsZero) {
    for (const char* asked : {"--help", "-h", "help"}) {
        SCOPED_TRACE(asked);
        const ChildResult top = RunGridmint({asked});
        EXPECT_EQ(top.exitCode, 0);
        EXPECT_EQ(top.out.rfind("Usage: gridmint COMMAND [OPTIONS]\n", 0), 0u) << top.out;
        for (const char* command : kCommands) {
            // The line break, two spaces and trailing space match only a row of the command list,
            // not a mention of the name in running text.
            EXPECT_TRUE(Contains(top.out, std::string("\n  ") + command + " ")) << top.out;
        }
        EXPECT_TRUE(Contains(top.out, "\nEXIT STATUS\n")) << top.out;
        EXPECT_EQ(top.err, "");
    }
}

TEST(Help, EveryCommandHasItsOwnHelp) {
    // The command convert has two rows because its usage has two forms, and each row checks one of
    // them. The leading line break before -j ties that text to the start of an option's row.
    const struct {
        const char* command;
        const char* usage;
        const char* option;
    } cases[] = {
        {"convert", "Usage: gridmint convert MAP.mp [-o OUT.mpi]", "--report"},
        {"convert", "       gridmint convert MAP.mp... [-d OUTDIR] [-j N] [--keep-going]", "\n  -j, --jobs N "},
        {"dump", "Usage: gridmint dump FILE.mpi... [--codepage auto|N|raw]\n", "--codepage"},
        {"verify", "Usage: gridmint verify FILE.mpi... [--json]\n", "--json"},
        {"render", "       gridmint render FILE... [-d OUTDIR]", "-d, --output-dir OUTDIR"},
        {"split", "Usage: gridmint split MAP.mp -d OUTDIR", "--json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        for (const char* asked : {"--help", "-h"}) {
            const ChildResult help = RunGridmint({c.command, asked});
            EXPECT_EQ(help.exitCode, 0);
            EXPECT_TRUE(Contains(help.out, c.usage)) << help.out;
            EXPECT_TRUE(Contains(help.out, c.option)) << help.out;
            EXPECT_EQ(help.err, "");
        }
    }
    // Help wins over everything else on the line, as it did.
    EXPECT_EQ(RunGridmint({"convert", "--help", "missing.mp"}).exitCode, 0);
}

TEST(Help, VersionNamesTheProgram) {
    for (const char* asked : {"--version", "-V"}) {
        const ChildResult version = RunGridmint({asked});
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_EQ(version.out.rfind("gridmint ", 0), 0u) << version.out;
        // The first line break must be the last character, so the version is exactly one line.
        // Empty output would pass here, as both sides would wrap to npos; the prefix check above
        // rules that out.
        EXPECT_EQ(version.out.find('\n'), version.out.size() - 1);
    }
}

TEST(Help, AFullStandardOutputIsAFailure) {
    ChildOptions options;
    options.standardOutput = "/dev/full";
    const ChildResult result = RunGridmint({"--help"}, options);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "gridmint: cannot write to standard output: No space left on device\n");
}

// Runs a shell command; returns its standard output.
std::string Shell(const std::string& command, int& status) {
    // The output goes to a folder of its own, so it never appears among the files that the
    // completion test lists.
    ScratchFolder folder;
    // The redirections bind to the last command of the string only, so a pipeline is captured from
    // its last stage. The status is the raw value from std::system, fit only for comparison with
    // 0.
    status = std::system((command + " >" + (folder / "out").string() + " 2>&1").c_str());
    return ReadFile(folder / "out");
}

TEST(Manual, RendersWithoutWarningsAndTellsEveryCommandAndOption) {
    int status = 0;
    Shell("command -v man", status);
    if (status != 0) {
        GTEST_SKIP() << "man is not installed";
    }
    // groff's warnings go to standard error, the page to standard output.
    const std::string warnings =
        Shell(std::string("{ MANWIDTH=100 man --warnings -l ") + GRIDMINT_MANUAL + " 2>&1 >/dev/null; }", status);
    // Inside the braces 2>&1 comes before >/dev/null, so warnings reach the captured stream while
    // the page is dropped. Without the braces, the redirections that Shell appends would override
    // these and capture the page as well.
    EXPECT_EQ(warnings, "");
    // The fixed width keeps line breaks the same on every terminal, and col -b removes the
    // overstriking used for bold, so plain text can be searched. The status is that of col, the
    // last in the pipe.
    const std::string page = Shell(std::string("MANWIDTH=100 man -l ") + GRIDMINT_MANUAL + " | col -b", status);
    EXPECT_EQ(status, 0) << page;
    for (const char* part : {"gridmint convert", "gridmint dump", "gridmint verify", "gridmint render",
                             "gridmint split", "--output-dir OUTDIR", "--keep-going", "--plain-search", "--json",
                             "no arguments: opens the window", "gridmint convert map.mp -o /dev/null",
                             "OUTDIR/tiles.txt", "jq(1)"}) {
        EXPECT_TRUE(Contains(page, part)) << part << " not in:\n" << page;
    }
    // Sections of their own, in the order manual pages keep, NOTES no more.
    size_t last = 0;
    for (const char* section : {"\nNAME\n", "\nSYNOPSIS\n", "\nDESCRIPTION\n", "\nOPTIONS\n", "\nCOMMANDS\n",
                                "\nEXAMPLES\n", "\nEXIT STATUS\n", "\nFILES\n", "\nSEE ALSO\n"}) {
        const size_t at = page.find(section);
        EXPECT_NE(at, std::string::npos) << section;
        EXPECT_GT(at, last) << section << " out of order";
        // A missing section leaves the last position as it was. Storing npos would make each later
        // section look out of order too.
        last = at == std::string::npos ? last : at;
    }
    EXPECT_FALSE(Contains(page, "\nNOTES\n"));
}

TEST(Completion, CompletesCommandsOptionsAndTheirFiles) {
    const std::string bashCompletion = "/usr/share/bash-completion/bash_completion";
    if (!std::filesystem::exists(bashCompletion)) {
        GTEST_SKIP() << "bash-completion is not installed";
    }
    ScratchFolder folder;
    // One file of each kind, so every expected list below shows which endings a command or option
    // accepts.
    for (const char* name : {"a.mp", "b.mpi", "c.txt", "d.png", "e.svg", "f.osm.pbf", "s.toml"}) {
        WriteFile(folder / name, "");
    }
    std::filesystem::create_directory(folder / "dir");
    // Completes the last word of `line` in the scratch folder.
    const auto complete = [&](const std::string& line) {
        // A line ending in a space gets an extra empty word, since the cursor is then on a new
        // word: "gridmint convert " gives three words and index 2, "gridmint con" gives two and
        // index 1. The line is pasted inside single quotes, so it must hold none itself.
        const std::string script = "cd " + folder.path().string() + " && source " + bashCompletion + " && source " +
                                   GRIDMINT_COMPLETION + " && COMP_LINE='" + line + "' && COMP_WORDS=(" + line +
                                   (line.ends_with(" ") ? "''" : "") +
                                   ") && COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && COMP_POINT=${#COMP_LINE} && "
                                   "_gridmint && printf '%s\\n' \"${COMPREPLY[@]}\" | sort | tr '\\n' ' '";
        WriteFile(folder / "complete.sh", script);
        int status = 0;
        return Shell("bash " + (folder / "complete.sh").string(), status);
    };
    // The expected order is byte order, with capitals before small letters, so -V comes before -h.
    EXPECT_EQ(complete("gridmint "), "--help --version -V -h convert dump import render split verify ");
    EXPECT_EQ(complete("gridmint con"), "convert ");
    EXPECT_EQ(complete("gridmint convert --k"), "--keep-going ");
    EXPECT_EQ(complete("gridmint convert "), "a.mp dir ");
    EXPECT_EQ(complete("gridmint convert a.mp -o "), "b.mpi dir ");
    EXPECT_EQ(complete("gridmint convert a.mp -d "), "dir ");
    // A lone space means success without a candidate: printf still prints one line break, which tr
    // turns into a space. An empty string, as in the last check, means that the chain stopped
    // before printf.
    EXPECT_EQ(complete("gridmint convert a.mp -j "), " ");
    EXPECT_EQ(complete("gridmint verify "), "b.mpi dir ");
    EXPECT_EQ(complete("gridmint split a.mp -d "), "dir ");
    EXPECT_EQ(complete("gridmint split a.mp --k"), "--keep-maps --keep-names ");
    // Every command and option that takes a file completes one.
    EXPECT_EQ(complete("gridmint render "), "a.mp b.mpi dir ");
    EXPECT_EQ(complete("gridmint render a.mp -o "), "d.png dir e.svg ");
    EXPECT_EQ(complete("gridmint render a.mp -d "), "dir ");
    // Any file will do for --tiles, so the helper's own complete.sh is listed as well.
    EXPECT_EQ(complete("gridmint split a.mp --tiles "),
              "a.mp b.mpi c.txt complete.sh d.png dir e.svg f.osm.pbf s.toml ");
    EXPECT_EQ(complete("gridmint dump "), "b.mpi dir ");
    EXPECT_EQ(complete("gridmint import "), "dir f.osm.pbf ");
    EXPECT_EQ(complete("gridmint import f.osm.pbf --style "), "dir s.toml ");
    EXPECT_EQ(complete("gridmint import f.osm.pbf -o "), "a.mp dir ");
    // What a child of a split is told is not for people.
    EXPECT_EQ(complete("gridmint convert --w"), "");
}

} // namespace
} // namespace gridmint::clitest
