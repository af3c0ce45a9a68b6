// SPDX-License-Identifier: MIT
// The application object: owns the Qt application, creates the forms, runs
// the message loop and shows every exception that leaves an event handler in
// the standard error box.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "platform/vcl/components.h"

class QApplication;

namespace vcl {

class TForm;

class TApplication : public TComponent {
public:
    // Makes the Qt application; `argc` must outlive it.
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    void Initialize();

    // The title of every message box; also names the desktop entry.
    std::string Title;

    // Makes a form of type T, stores it in `reference`, then runs its
    // OnCreate. The first form made is the main form.
    template <class T>
    void CreateForm(T*& reference) {
        reference = new T(this);
        Adopt(reference);
        RunOnCreate(reference);
    }

    // Shows the main form and runs the message loop until it closes.
    void Run();

    TForm* MainForm() const { return mainForm_; }

    // The standard error box: ErrorBoxText, title Title, error icon, one OK
    // button.
    void ShowException(const std::exception& error);
    // Called inside a catch block: shows the exception being handled.
    void HandleException(TObject* sender);
    // Runs an event handler; an exception that leaves it ends it and is shown
    // by HandleException, and the program goes on.
    void Dispatch(TObject* sender, const std::function<void()>& handler);

    // The message with a full stop appended unless its last character is a
    // full stop or lower.
    static std::string WithFullStop(const std::string& message);
    // What the error box says: the message with a full stop and, when the
    // exception carries the system's reason (gridmint::Exception::detail),
    // the reason with a full stop on a second line.
    static std::string ErrorBoxText(const std::exception& error);

private:
    friend class TForm;
    void Adopt(TForm* form);
    void RunOnCreate(TForm* form);
    void Forget(TForm* form);

    std::unique_ptr<QApplication> qtApplication_;
    TForm* mainForm_ = nullptr;
};

// The one application object, set while a TApplication exists.
extern TApplication* Application;

// A modal box centred on the screen with the application's title, the text,
// one OK button and no icon; returns when the user closes it.
void ShowMessage(const std::string& text);

} // namespace vcl
