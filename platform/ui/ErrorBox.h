#pragma once
#include <functional>
#include <new>
#include <string>

#include "platform/core/Errors.h"

namespace platform {

// The standard error box: the message (with the full-stop rule) under the
// application's title, a stop icon and an OK button.
void ShowException(const Exception& error);

// Where a window's error boxes go: ShowException unless another is given.
using ErrorShower = std::function<void(const Exception& error)>;

// Runs a handler the way the message loop does: a platform error ends the
// handler and is shown by `show`; the program goes on. Running out of
// memory is shown the same way. Returns false on an error.
template <typename F>
bool Guarded(const ErrorShower& show, F&& handler) {
    try {
        handler();
        return true;
    } catch (const Exception& e) {
        show(e);
        return false;
    } catch (const std::bad_alloc&) {
        show(OutOfMemory());
        return false;
    }
}

}  // namespace platform
