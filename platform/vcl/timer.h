// SPDX-License-Identifier: MIT
// A timer whose ticks come from whichever message loop runs: the main loop or
// that of a modal box or dialog. Ticks that fall due while the loop is busy
// are not made up.
#pragma once

#include "platform/vcl/components.h"

class QTimer;

namespace vcl {

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    // Destroying a timer inside its own OnTimer handler is allowed: it never
    // ticks again.
    ~TTimer() override;

    int Interval() const { return interval_; }
    void SetInterval(int milliseconds);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Setting the handler arms an enabled timer.
    void SetOnTimer(TNotifyEvent handler);

private:
    void Rearm();

    QTimer* timer_;
    int interval_ = 1000;
    bool enabled_ = true;
    TNotifyEvent onTimer_;
};

} // namespace vcl
