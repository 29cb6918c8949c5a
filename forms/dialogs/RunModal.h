#pragma once
#include <memory>
#include <utility>

#include <QScopeGuard>

#include "platform/ui/WindowPlacement.h"

// A modal box's whole life: made, stored in its global reference, put over
// the main window where only the compositor places windows, shown until
// closed, handed to `closed` while it still stands, and destroyed with the
// reference cleared, whatever leaves by an exception.
template <class Box, class Closed, class... Args>
void RunModalThen(Box*& reference, Closed&& closed, Args&&... args) {
    const auto box = std::make_unique<Box>(std::forward<Args>(args)...);
    reference = box.get();
    const auto clear = qScopeGuard([&reference] { reference = nullptr; });
    platform::OverMainWindow(box.get());
    box->exec();
    closed(*box);
}

template <class Box, class... Args>
void RunModal(Box*& reference, Args&&... args) {
    RunModalThen(
        reference, [](Box&) {}, std::forward<Args>(args)...);
}
