#pragma once

namespace game {

// The game clock counts whole seconds from a game's first tile click, one
// a tick. The 1000th ends the game as lost while the clock reads 999; a
// game solved at 999 is lost too, so the longest clear time is 998.
constexpr int TimeLimit = 1000;
constexpr int TimeOutTime = TimeLimit - 1;

}  // namespace game
