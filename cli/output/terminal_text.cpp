// SPDX-License-Identifier: MIT
#include "cli/output/terminal_text.h"

#include <cstdio>
#include <new>

#include "cli/parser/exit_codes.h"
#include "platform/exceptions.h"

namespace gridmint::cli {

// Sends messages to standard error, with PrintMessage as the common way out: warnings and errors
// add their prefix and pass through it, so the prefix is escaped along with the text.
// ReportFailure turns the exception being handled into such an error and an exit code.
void PrintMessage(std::string_view line) {
    const std::string shown = EscapeText(line) + "\n";
    std::fputs(shown.c_str(), stderr);
}

void PrintWarning(std::string_view text) {
    PrintMessage("gridmint: warning: " + std::string(text));
}

std::string AfterColon(std::string_view text) {
    std::string sentence(text);
    // Only a capital followed by a small letter is lowered: "Cannot" becomes "cannot", while
    // "JSON" stays.
    if (sentence.size() > 1 && sentence[0] >= 'A' && sentence[0] <= 'Z' && sentence[1] >= 'a' && sentence[1] <= 'z') {
        sentence[0] = static_cast<char>(sentence[0] - 'A' + 'a');
    }
    return sentence;
}

void PrintError(std::string_view who, std::string_view text) {
    PrintMessage(std::string(who) + ": " + AfterColon(text));
}

int ReportFailure() {
    try {
        // Rethrows the current exception to sort it by type; with none being handled, this would
        // end in std::terminate.
        throw;
    } catch (const std::bad_alloc&) {
        PrintError("gridmint", kOutOfMemory);
    } catch (const Exception& failure) {
        PrintError("gridmint", failure.FullMessage());
    } catch (const std::exception& failure) {
        PrintError("gridmint", failure.what());
    } catch (...) {
        PrintError("gridmint", "stopped by a failure of unknown kind");
    }
    return kExitFailure;
}

} // namespace gridmint::cli
