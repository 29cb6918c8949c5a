#pragma once

namespace platform {

constexpr unsigned MB_OK = 0;

// The only sound the game makes.
void MessageBeep(unsigned type);

// Beeps since start; tests count them.
int BeepCount();

}  // namespace platform
