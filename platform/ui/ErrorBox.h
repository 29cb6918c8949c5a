#pragma once
#include <functional>
#include <new>
#include <string>

#include "platform/core/Errors.h"

namespace platform {

// The standard error box: the message (with the full-stop rule) under the
// application's title, a stop icon and an OK button.
void ShowException(const Exception& error);

// Tests replace the modal box with a sink that receives the box's text.
using ErrorSink = std::function<void(const std::string& text)>;
void SetErrorSink(ErrorSink sink);

// Runs a handler the way the message loop does: a platform error ends the
// handler and is shown; the program goes on. Running out of memory is
// shown the same way. Returns false on an error.
template <typename F>
bool Guarded(F&& handler) {
    try {
        handler();
        return true;
    } catch (const Exception& e) {
        ShowException(e);
        return false;
    } catch (const std::bad_alloc&) {
        ShowException(OutOfMemory());
        return false;
    }
}

}  // namespace platform
