#pragma once
#include <functional>

namespace platform {

constexpr unsigned MB_OK = 0;

// The only sound the game makes.
void MessageBeep(unsigned type);

// Tests replace the sound with a sink that hears each beep, as the error
// box has one; nullptr gives the sound back.
using BeepSink = std::function<void()>;
void SetBeepSink(BeepSink sink);

}  // namespace platform
