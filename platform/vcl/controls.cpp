// SPDX-License-Identifier: MIT
#include "platform/vcl/controls.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "platform/vcl/application.h"

namespace vcl {

// Puts components over Qt widgets. A derived control makes its widget and passes it to TControl,
// which sets the parent and later deletes it; a form is itself the widget. Button clicks and form
// closing reach their handlers through Application->Dispatch, so without an application they are
// not called. TForm::Show derives the keyboard order from the buttons the form owns, so TabOrder
// has to be set before it.
TControl::TControl(TComponent* owner, QWidget* parent, QWidget* widget)
    : TComponent(owner), widget_(widget) {
    widget_->setParent(parent);
    widget_->show(); // shown with its parent, unless made invisible
}

TControl::~TControl() {
    delete widget_.data(); // already gone when its parent widget went first
}

int TControl::Left() const { return widget_->x(); }
int TControl::Top() const { return widget_->y(); }
int TControl::Width() const { return widget_->width(); }
int TControl::Height() const { return widget_->height(); }

void TControl::SetBounds(int left, int top, int width, int height) {
    widget_->setGeometry(left, top, width, height);
}

// Asks for the control's own setting: a control on a form not yet shown counts as visible here,
// while Refresh tests whether it is really on screen.
bool TControl::Visible() const { return !widget_->isHidden(); }

void TControl::SetVisible(bool visible) { widget_->setVisible(visible); }

void TControl::Refresh() {
    if (widget_->isVisible()) {
        widget_->repaint();
    }
}

TPanel::TPanel(TComponent* owner, QWidget* parent) : TControl(owner, parent, new QFrame) {
    auto* frame = static_cast<QFrame*>(Widget());
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(1);
    // Makes the panel paint its background from the palette's Window colour, the one SetColor
    // changes.
    frame->setAutoFillBackground(true);
}

void TPanel::SetColor(const QColor& colour) {
    QPalette palette = Widget()->palette();
    palette.setColor(QPalette::Window, colour);
    Widget()->setPalette(palette);
}

TImage::TImage(TComponent* owner, QWidget* parent) : TControl(owner, parent, new QLabel) {
    Label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label()->setScaledContents(false);
}

// The cast holds because the constructor passed a QLabel to TControl.
QLabel* TImage::Label() const { return static_cast<QLabel*>(Widget()); }

bool TImage::LoadPicture(const std::string& path) {
    QPixmap picture;
    // A failed load returns before the label is touched, so an earlier picture stays.
    if (!picture.load(QString::fromStdString(path))) {
        return false;
    }
    Label()->setPixmap(picture);
    return true;
}

TButton::TButton(TComponent* owner, QWidget* parent) : TControl(owner, parent, new QPushButton) {
    Button()->setAutoDefault(false);
    // The button is also the connection's context, so the connection ends with the widget.
    QObject::connect(Button(), &QPushButton::clicked, Button(), [this] {
        if (OnClick && Application != nullptr) {
            const TNotifyEvent handler = OnClick; // the handler may destroy this button
            // The handler may have destroyed this button, so nothing after the call may use its
            // members.
            Application->Dispatch(this, [this, &handler] { handler(this); });
        }
    });
}

QPushButton* TButton::Button() const { return static_cast<QPushButton*>(Widget()); }

std::string TButton::Caption() const { return Button()->text().toStdString(); }

void TButton::SetCaption(const std::string& caption) {
    Button()->setText(QString::fromStdString(caption));
}

void TButton::SetBold(bool bold) {
    QFont font = Button()->font();
    font.setBold(bold);
    Button()->setFont(font);
}

// CustomizeWindowHint turns off the default title bar hints, leaving just the ones listed.
TForm::TForm(TComponent* owner)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      TComponent(owner) {}

TForm::~TForm() {
    DestroyComponents(); // controls before the widget they live on
    // A form can be destroyed when no application object exists; otherwise Forget clears the main
    // form pointer if it names this form.
    if (Application != nullptr) {
        Application->Forget(this);
    }
}

std::string TForm::Caption() const { return windowTitle().toStdString(); }

void TForm::SetCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
}

void TForm::SetClientSize(int width, int height) { setFixedSize(width, height); }

void TForm::SetPosition(int left, int top) { move(left, top); }

void TForm::Show() {
    std::vector<TButton*> ordered;
    for (TComponent* component : Components()) {
        if (auto* button = dynamic_cast<TButton*>(component)) {
            ordered.push_back(button);
        }
    }
    // Equal numbers keep their creation order: buttons made with TabOrder 2, 0, 0 come out as
    // second, third, first.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TButton* a, const TButton* b) { return a->TabOrder < b->TabOrder; });
    // Qt takes the order as pairs, so each button is linked to the one before it; fewer than two
    // need no link.
    for (size_t i = 1; i < ordered.size(); ++i) {
        QWidget::setTabOrder(ordered[i - 1]->Widget(), ordered[i]->Widget());
    }
    show();
    if (!ordered.empty()) {
        ordered.front()->Widget()->setFocus(Qt::TabFocusReason);
    }
}

void TForm::closeEvent(QCloseEvent* event) {
    // The window closes unless the handler chooses caNone. If the handler throws, Dispatch shows
    // the error and the action keeps its last value, caHide when it was never changed.
    TCloseAction action = caHide;
    if (OnClose && Application != nullptr) {
        Application->Dispatch(this, [this, &action] { OnClose(this, action); });
    }
    if (action == caNone) {
        event->ignore();
    } else {
        event->accept();
    }
}

} // namespace vcl
