/*
 * Words the error box's text and the out-of-memory error.
 */
#include "platform/core/Errors.h"

namespace platform {

std::string ErrorBoxText(const std::string& message) {
    // Compared unsigned, so a UTF-8 tail byte such as 0x99 sorts after ".".
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
    return message;
}

EOutOfMemory OutOfMemory() { return EOutOfMemory("メモリが不足しています"); }

}  // namespace platform
