/*
 * Passes QTimer ticks on as Timer(); setting the same interval again does not restart the period,
 * and zero or less stops it.
 */
#include "platform/ui/Timer.h"

namespace platform {

TTimer::TTimer(QObject* parent) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &TTimer::Timer);
}

void TTimer::SetInterval(int ms) {
    if (ms == interval_) return;
    interval_ = ms;
    if (ms > 0)
        timer_.start(ms);
    else
        timer_.stop();
}

}  // namespace platform
