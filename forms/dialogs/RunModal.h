#pragma once
#include <memory>
#include <utility>

#include <QScopeGuard>

#include "platform/Beep.h"

// A modal box's whole life: made, stored in its global reference, a beep,
// shown until closed, and destroyed with the reference cleared, whatever
// leaves by an exception.
template <class Box, class... Args>
void RunModal(Box*& reference, Args&&... args) {
    const auto box = std::make_unique<Box>(std::forward<Args>(args)...);
    reference = box.get();
    const auto clear = qScopeGuard([&reference] { reference = nullptr; });
    platform::MessageBeep(platform::MB_OK);
    box->exec();
}
