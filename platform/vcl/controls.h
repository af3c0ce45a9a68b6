// SPDX-License-Identifier: MIT
// Forms and the controls the window is built from, each over a Qt widget.
// Places are in pixels in the parent's client area, as in a stored layout.
#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

#include "platform/vcl/components.h"

class QFrame;
class QLabel;
class QPushButton;

namespace vcl {

class TForm;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;

// A visual control: a component that owns one Qt widget.
class TControl : public TComponent {
public:
    ~TControl() override;

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetBounds(int left, int top, int width, int height);
    bool Visible() const;
    void SetVisible(bool visible);
    // Repaints the control at once; nothing for a hidden control.
    void Refresh();

    QWidget* Widget() const { return widget_; }

protected:
    TControl(TComponent* owner, QWidget* parent, QWidget* widget);

private:
    QPointer<QWidget> widget_;
};

class TPanel : public TControl {
public:
    TPanel(TComponent* owner, QWidget* parent);
    void SetColor(const QColor& colour);
};

// A picture drawn unscaled from its top-left corner, not stretched; where the
// control is larger than the picture its parent shows through.
class TImage : public TControl {
public:
    TImage(TComponent* owner, QWidget* parent);
    // Loads a picture file (or a Qt resource path); false when it cannot be read.
    bool LoadPicture(const std::string& path);
    QLabel* Label() const;
};

class TButton : public TControl {
public:
    TButton(TComponent* owner, QWidget* parent);
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    void SetBold(bool bold);
    // Lower numbers come first in the form's tab order; the first takes the
    // keyboard focus when the form is shown.
    int TabOrder = 0;
    TNotifyEvent OnClick;
    QPushButton* Button() const;
};

// A top-level window of fixed size with a single-line border and no minimise
// or maximise button.
class TForm : public QWidget, public TComponent {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    std::string Caption() const;
    // Shown in the title bar at once.
    void SetCaption(const std::string& caption);
    // The client area, fixed: the window cannot be resized.
    void SetClientSize(int width, int height);
    // The outer top-left corner on the screen.
    void SetPosition(int left, int top);
    // Shows the window; the button first in tab order takes the focus.
    void Show();

    TNotifyEvent OnCreate;
    TCloseEvent OnClose;

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace vcl
