#pragma once
#include <functional>

namespace platform {

constexpr unsigned MB_OK = 0;

// The only sound the game makes.
void MessageBeep(unsigned type);

// Where a window's beeps go: MessageBeep unless another is given.
using Beeper = std::function<void()>;

}  // namespace platform
