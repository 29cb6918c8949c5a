#pragma once
#include <string>

namespace game {

// The 1000th second ends a game as lost, and the clock then reads "999".
constexpr int TimeLimit = 1000;
constexpr int TimeOutTime = TimeLimit - 1;

// "000" to "999", and the rest counter's "00" to "15".
std::string TimeText(int seconds);
std::string RestText(int count);

}  // namespace game
