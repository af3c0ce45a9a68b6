// SPDX-License-Identifier: MIT
#include "platform/vcl/timer.h"

#include <QTimer>

#include "platform/vcl/application.h"

namespace vcl {

TTimer::TTimer(TComponent* owner) : TComponent(owner), timer_(new QTimer) {
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] {
        if (onTimer_ && Application != nullptr) {
            const TNotifyEvent handler = onTimer_; // the handler may destroy this timer
            Application->Dispatch(this, [this, &handler] { handler(this); });
        }
    });
}

TTimer::~TTimer() {
    // The Qt timer may be inside its own timeout signal right now.
    timer_->stop();
    timer_->disconnect();
    timer_->deleteLater();
}

void TTimer::SetInterval(int milliseconds) {
    interval_ = milliseconds;
    Rearm();
}

void TTimer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Rearm();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
    onTimer_ = std::move(handler);
    Rearm();
}

void TTimer::Rearm() {
    if (enabled_ && interval_ > 0 && onTimer_) {
        timer_->start(interval_);
    } else {
        timer_->stop();
    }
}

} // namespace vcl
