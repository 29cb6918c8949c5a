#pragma once
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTest>
#include <QWidget>

// Proving that nothing happened without waiting a while for it: something
// else is made to happen, behind whatever could have, and awaited.
namespace testsupport {

// Counts the paint events a widget receives while it lives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int Count() const { return count_; }
    bool eventFilter(QObject*, QEvent* event) override {
        count_ += event->type() == QEvent::Paint;
        return false;
    }

private:
    int count_ = 0;
};

// Every event posted so far has been delivered: a marker posted now, at the
// lowest priority, has come through behind them.
inline bool PostedEventsDelivered(int timeoutMs = 5000) {
    class Marker : public QObject {
    public:
        bool came = false;
        bool event(QEvent* event) override {
            if (event->type() != QEvent::User) return QObject::event(event);
            came = true;
            return true;
        }
    } marker;
    QCoreApplication::postEvent(&marker, new QEvent(QEvent::User), Qt::LowEventPriority);
    return QTest::qWaitFor([&marker] { return marker.came; }, timeoutMs);
}

// `sibling`'s window has painted again: `sibling` is asked to repaint and
// its paint awaited. A window paints every widget asked to repaint in one
// pass, so any repaint asked for before in that window came with it.
inline bool RepaintedWith(QWidget* sibling, int timeoutMs = 5000) {
    const PaintCounter painted(sibling);
    sibling->update();
    return QTest::qWaitFor([&painted] { return painted.Count() > 0; }, timeoutMs);
}

}  // namespace testsupport
