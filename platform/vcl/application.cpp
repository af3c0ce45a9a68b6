// SPDX-License-Identifier: MIT
#include "platform/vcl/application.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/exceptions.h"
#include "platform/vcl/controls.h"

namespace vcl {

// Ties the Qt event loop to the forms and gives exceptions from handlers one way out. CreateForm
// hands a new form to Adopt and RunOnCreate; Run then shows the main form and enters the loop.
// Dispatch catches what a handler throws and passes it through HandleException to ShowException.
// Application stays set until the owned forms are destroyed, because their destructors call Forget
// through it.
TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr) {
    qtApplication_ = std::make_unique<QApplication>(argc, argv);
    Application = this;
}

TApplication::~TApplication() {
    DestroyComponents(); // the forms go before the Qt application
    Application = nullptr;
}

void TApplication::Initialize() {
    QApplication::setApplicationName(QStringLiteral("gridmint"));
    QGuiApplication::setDesktopFileName(QStringLiteral("gridmint"));
}

void TApplication::Adopt(TForm* form) {
    if (mainForm_ == nullptr) {
        mainForm_ = form;
    }
}

// Called right after the form's constructor, which is therefore the place to assign OnCreate. An
// exception from the handler is shown, and the form stays.
void TApplication::RunOnCreate(TForm* form) {
    if (form->OnCreate) {
        Dispatch(form, [form] { form->OnCreate(form); });
    }
}

void TApplication::Forget(TForm* form) {
    if (mainForm_ == form) {
        mainForm_ = nullptr;
    }
}

void TApplication::Run() {
    if (mainForm_ == nullptr) {
        return;
    }
    mainForm_->Show();
    QApplication::exec();
}

std::string TApplication::WithFullStop(const std::string& message) {
    // "Done" ends in a character above '.' (46) and gets a full stop; "Done!" ends in 33 and
    // stays. The unsigned cast makes UTF-8 bytes count as above 127, not as negative.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + ".";
    }
    return message;
}

std::string TApplication::ErrorBoxText(const std::exception& error) {
    std::string text = WithFullStop(error.what());
    if (const auto* withReason = dynamic_cast<const gridmint::Exception*>(&error);
        withReason != nullptr && !withReason->detail().empty()) {
        text += "\n" + WithFullStop(withReason->detail());
    }
    return text;
}

void TApplication::ShowException(const std::exception& error) {
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(Title),
                    QString::fromStdString(ErrorBoxText(error)), QMessageBox::Ok);
    // Plain text keeps Qt from reading a message that contains tags as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void TApplication::HandleException(TObject* /*sender*/) {
    try {
        // Rethrows the exception being handled to find its type; with none in flight this would
        // end the program.
        throw;
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(std::runtime_error("Unknown exception"));
    }
}

void TApplication::Dispatch(TObject* sender, const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        HandleException(sender);
    }
}

void ShowMessage(const std::string& text) {
    const QString title = Application != nullptr ? QString::fromStdString(Application->Title) : QString();
    QMessageBox box(QMessageBox::NoIcon, title, QString::fromStdString(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace vcl
