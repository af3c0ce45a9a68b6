// SPDX-License-Identifier: MIT
#include "modal_script.h"

#include <QPushButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QTest>

namespace {

// Must run before a step changes the name field, or typedName would hold the test's own text.
// Filters are appended, so a SeenDialog used twice collects both lists.
void RecordDialog(QFileDialog* dialog, SeenDialog* seen) {
    if (seen == nullptr) {
        return;
    }
    seen->title = dialog->windowTitle().toStdString();
    seen->directory = dialog->directory().absolutePath().toStdString();
    for (const QString& filter : dialog->nameFilters()) {
        seen->nameFilters.push_back(filter.toStdString());
    }
    seen->defaultSuffix = dialog->defaultSuffix().toStdString();
    if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        seen->typedName = edit->text().toStdString();
    }
}

// Each script answers whatever modal window shows, so two alive at once
// would fight over the same dialog.
int scriptsAlive = 0;

} // namespace

ModalScript::ModalScript() {
    // The count rises even when the check fails, which keeps it in balance with the destructor.
    // The second script still polls, but its recorded failure keeps Finished() false.
    if (scriptsAlive++ > 0) {
        failures_.push_back("another ModalScript is still alive; end it before making this one");
    }
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    // A modal dialog runs its own event loop inside the click that opened it, and this timer fires
    // in that loop. Steps therefore have to be queued before the click.
    timer_.start(5);
}

ModalScript::~ModalScript() {
    timer_.stop();
    --scriptsAlive;
}

// Only queues the step; nothing is typed until Poll() meets a file dialog. The path is copied, but
// `seen` is kept as a pointer and must outlive the step.
ModalScript& ModalScript::TypeIntoFileDialog(const std::string& path, SeenDialog* seen) {
    steps_.push_back({true, [path, seen](QWidget* widget) {
                          auto* dialog = static_cast<QFileDialog*>(widget);
                          RecordDialog(dialog, seen);
                          // Typed as a user types: into the focused name field, over
                          // the name the dialog proposed. Without the focus the dialog
                          // keeps its selected file and ignores what was typed.
                          auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                          QApplication::setActiveWindow(dialog);
                          edit->setFocus(Qt::OtherFocusReason);
                          edit->selectAll();
                          edit->setText(QString::fromStdString(path));
                          auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                          // An open dialog has an Open button and a save dialog a Save button; the
                          // lookup gives null for the one that is absent.
                          QPushButton* confirm = buttons->button(QDialogButtonBox::Open);
                          if (confirm == nullptr) {
                              confirm = buttons->button(QDialogButtonBox::Save);
                          }
                          // Queued: a question the dialog asks (replace an existing
                          // file?) runs a nested loop of its own, and the polling
                          // timer cannot fire again while this step still runs.
                          QMetaObject::invokeMethod(confirm, &QPushButton::click, Qt::QueuedConnection);
                      }});
    return *this;
}

ModalScript& ModalScript::CancelFileDialog(SeenDialog* seen) {
    steps_.push_back({true, [seen](QWidget* widget) {
                          auto* dialog = static_cast<QFileDialog*>(widget);
                          RecordDialog(dialog, seen);
                          auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                          buttons->button(QDialogButtonBox::Cancel)->click();
                      }});
    return *this;
}

// With a null `seen` the box is answered without being recorded. Otherwise the pointer must stay
// valid until the step has run.
ModalScript& ModalScript::AnswerBox(SeenBox* seen, QMessageBox::StandardButton button) {
    steps_.push_back({false, [this, seen, button](QWidget* widget) {
                          auto* box = static_cast<QMessageBox*>(widget);
                          if (seen != nullptr) {
                              seen->title = box->windowTitle().toStdString();
                              seen->text = box->text().toStdString();
                              seen->icon = box->icon();
                              seen->buttons = static_cast<int>(box->buttons().size());
                          }
                          if (QAbstractButton* answer = box->button(button)) {
                              answer->click();
                          } else {
                              failures_.push_back("box \"" + box->text().toStdString() +
                                                  "\" lacks the button the test expects");
                              // Without the expected button the box would block the test, so it is
                              // dismissed and the recorded failure makes Finished() false.
                              box->reject();
                          }
                      }});
    return *this;
}

// Handles at most one modal window per tick, and each window once while it stays on top.
void ModalScript::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal == handled_ && handledAt_.elapsed() > 5000) {
        // The answer did not close it: give up on it rather than hang.
        failures_.push_back("\"" + modal->windowTitle().toStdString() + "\" stayed open after its answer");
        // Restarting the clock gives the window another 5 s before it is reported and rejected
        // again, instead of on every 5 ms tick.
        handledAt_.restart();
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        }
        return;
    }
    // Only the last handled window is remembered. After "No" to a replace question, the file
    // dialog is on top again, differs from the handled box, and so takes the next step. The
    // QPointer turns null when its widget is destroyed, so a new window at the same address still
    // counts as new.
    if (modal == nullptr || modal == handled_ || !modal->isVisible()) {
        return;
    }
    handledAt_.restart();
    auto* fileDialog = qobject_cast<QFileDialog*>(modal);
    auto* box = qobject_cast<QMessageBox*>(modal);
    // Set before the step acts, so that later ticks see the window as answered and only watch its
    // 5 s.
    handled_ = modal;
    // Only the front step is compared, by kind of window. On a mismatch it stays queued, and
    // Report() also counts it as never shown unless a later window takes it.
    if (!steps_.empty() && ((steps_.front().fileDialog && fileDialog != nullptr) ||
                            (!steps_.front().fileDialog && box != nullptr))) {
        // Copied because pop_front() destroys the queued element, whose function is still to run.
        const Step step = steps_.front();
        steps_.pop_front();
        step.act(modal);
        return;
    }
    std::string what = fileDialog != nullptr ? "file dialog" : box != nullptr ? "message box" : "window";
    what += " \"" + modal->windowTitle().toStdString() + "\"";
    if (box != nullptr) {
        what += ": " + box->text().toStdString();
    }
    failures_.push_back("unexpected " + what);
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        // Rejecting ends a dialog with its cancel result; a modal window that is no QDialog can
        // only be closed.
        dialog->reject();
    } else {
        modal->close();
    }
}

// Empty exactly when Finished() holds. Otherwise there is one line for each failure, then the
// number of steps left in the queue.
std::string ModalScript::Report() const {
    std::string report;
    for (const std::string& failure : failures_) {
        report += failure + "\n";
    }
    if (!steps_.empty()) {
        report += std::to_string(steps_.size()) + " expected dialog(s) never showed\n";
    }
    return report;
}
