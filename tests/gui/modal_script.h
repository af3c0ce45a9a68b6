// SPDX-License-Identifier: MIT
// Answers the modal dialogs and message boxes the window opens, in the order
// a test expects them, from a timer that polls the modal stack. A modal
// window nobody expected is recorded and rejected, and so is one that stays
// open 5 s after its answer, so no test hangs on a dialog.
// Keep one script alive at a time: each answers whatever modal window shows.
#pragma once

#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

struct SeenBox {
    std::string title;
    std::string text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

struct SeenDialog {
    std::string title;
    std::string directory;
    std::vector<std::string> nameFilters;
    std::string defaultSuffix;
    std::string typedName; // what the file name field held when it opened
};

class ModalScript {
public:
    ModalScript();
    ~ModalScript();

    // Types `path` into the file name field and confirms.
    ModalScript& TypeIntoFileDialog(const std::string& path, SeenDialog* seen = nullptr);
    ModalScript& CancelFileDialog(SeenDialog* seen = nullptr);
    // Reads the box, then presses `button` (OK, or Yes/No for a question).
    ModalScript& AnswerBox(SeenBox* seen, QMessageBox::StandardButton button = QMessageBox::Ok);

    // Every expected step was met and nothing unexpected showed.
    bool Finished() const { return steps_.empty() && failures_.empty(); }
    std::string Report() const;

private:
    struct Step {
        bool fileDialog;
        std::function<void(QWidget*)> act;
    };
    void Poll();

    QTimer timer_;
    std::deque<Step> steps_;
    std::vector<std::string> failures_;
    QPointer<QWidget> handled_;
    QElapsedTimer handledAt_;
};
