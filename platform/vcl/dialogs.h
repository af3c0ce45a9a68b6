// SPDX-License-Identifier: MIT
// File-open and file-save dialogs. They are Qt's own dialogs rather than the
// desktop's, so that they look the same everywhere and can be driven in tests.
#pragma once

#include <string>

#include "platform/vcl/components.h"

namespace vcl {

class TFileDialog : public TComponent {
public:
    // "Description|*.ext" pairs, separated by "|".
    std::string Filter;
    // Appended (after a dot) to a name typed without an extension.
    std::string DefaultExt;
    // Before Execute: where the dialog starts (a pattern such as "*.mp" only
    // filters); after a confirmed Execute: the chosen full path.
    std::string FileName;

    // Runs the modal dialog; true when the user confirmed a file.
    bool Execute();

protected:
    TFileDialog(TComponent* owner, bool save);

private:
    bool save_;
};

// The typed file need not exist.
class TOpenDialog : public TFileDialog {
public:
    explicit TOpenDialog(TComponent* owner) : TFileDialog(owner, false) {}
};

// Choosing an existing file asks whether to replace it; "No" goes back to the
// dialog.
class TSaveDialog : public TFileDialog {
public:
    explicit TSaveDialog(TComponent* owner) : TFileDialog(owner, true) {}
};

} // namespace vcl
