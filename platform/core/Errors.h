#pragma once
#include <exception>
#include <string>

namespace platform {

// The platform's error family. The message is UTF-8 text, ready for the
// error box; byte strings from the ranking file are decoded before they
// go into a message.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const noexcept { return message_; }

private:
    std::string message_;
};

// clang-format off
class EConvertError : public Exception { using Exception::Exception; };
class EStringListError : public Exception { using Exception::Exception; };
class EFOpenError : public Exception { using Exception::Exception; };
class EFCreateError : public Exception { using Exception::Exception; };
class EWriteError : public Exception { using Exception::Exception; };
class EOutOfMemory : public Exception { using Exception::Exception; };
// clang-format on

// What the error box says when memory ran out in a handler.
EOutOfMemory OutOfMemory();

// The error box adds a full stop when the message ends in a character
// that sorts after "."; this is that rule, on UTF-8 text.
std::string ErrorBoxText(const std::string& message);

}  // namespace platform
