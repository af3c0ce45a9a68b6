// SPDX-License-Identifier: MIT
// `gridmint dump`: prints what a device reads from an indexed map: its name,
// then each cell in chain order with its records. Data goes to standard
// output; a fault stops the dump with a message on standard error and exit
// code 1.
#pragma once

#include "cli/commands/command.h"
#include "cli/commands/shared_options.h"

namespace gridmint::cli {

class DumpCommand : public Command, IndexedMapsArgument, CodePageChoiceOption {
public:
    DumpCommand();
    void Setup(Parameters& parameters) override;
    void Check() override;
    int Run() override;
};

} // namespace gridmint::cli
