// SPDX-License-Identifier: MIT
// `gridmint verify`: checks every promise the file format makes to a reader,
// for each file given. Exit 0 with a one-line summary per file on standard
// output; 1 when any file could not be read or broke a promise, naming its
// first fault and offset; 2 on bad usage.
#pragma once

#include "cli/commands/command.h"
#include "cli/commands/shared_options.h"

namespace gridmint::cli {

class VerifyCommand : public Command, IndexedMapsArgument, JsonOption {
public:
    VerifyCommand();
    void Setup(Parameters& parameters) override;
    void Check() override { CheckIndexedMaps(); }
    int Run() override;
};

} // namespace gridmint::cli
