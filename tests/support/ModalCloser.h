#pragma once
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

// Closes every modal window that comes up while it lives, the way a
// player would press OK, so that code under test which opens a result
// dialog does not block the test. Counts what it closed.
class ModalCloser {
public:
    ModalCloser() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++closed_;
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->accept();
                else
                    modal->close();
            }
        });
        timer_.start();
    }
    int Closed() const { return closed_; }

private:
    QTimer timer_;
    int closed_ = 0;
};
