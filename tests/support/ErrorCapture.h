#pragma once
#include <string>

#include "platform/core/Errors.h"

namespace testsupport {

// The message of the error of kind E that f raises, or what went wrong.
template <typename E, typename F>
std::string MessageOf(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    } catch (const platform::Exception& e) {
        return "wrong kind: " + e.Message();
    }
    return "no error";
}

}  // namespace testsupport
