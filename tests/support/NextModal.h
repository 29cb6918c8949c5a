#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testsupport {

// Runs `action`, which opens a modal window and waits in its loop, and hands
// that window to `handle` once it is up; `handle` closes it as a player
// would. A window left open is closed, and no window coming up fails the test.
inline void WithNextModal(const std::function<void(QWidget*)>& handle, const std::function<void()>& action) {
    bool came = false;
    QTimer::singleShot(0, [&] {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        came = modal != nullptr;
        if (!modal) return;
        handle(modal);
        if (modal && modal->isVisible()) {
            ADD_FAILURE() << "the modal window stayed open";
            if (auto* dialog = qobject_cast<QDialog*>(modal.data()))
                dialog->reject();
            else
                modal->close();
        }
    });
    action();
    EXPECT_TRUE(came) << "no modal window came up";
}

// The same for a window of a known class.
template <class Window>
void WithNextModal(const std::function<void(Window*)>& handle, const std::function<void()>& action) {
    WithNextModal(
        [&](QWidget* modal) {
            auto* window = qobject_cast<Window*>(modal);
            EXPECT_NE(window, nullptr) << "the modal window is a " << modal->metaObject()->className();
            if (window) handle(window);
        },
        action);
}

}  // namespace testsupport
