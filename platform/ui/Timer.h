#pragma once
#include <QObject>
#include <QTimer>

namespace platform {

// A repeating timer switched by its interval: 0 stands, anything else runs.
// Ticks are precise: a coarse timer drifts about 5 % slow.
class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* parent = nullptr);
    int Interval() const { return interval_; }
    void SetInterval(int ms);

Q_SIGNALS:
    void Timer();

private:
    QTimer timer_;
    int interval_ = 0;
};

}  // namespace platform
