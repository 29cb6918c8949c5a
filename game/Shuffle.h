#pragma once
#include "game/Board.h"
#include "game/Random.h"

namespace game {

struct WalkStats {
    int moves = 0;
    int walls = 0;
    int undos = 0;
};

// 1000 attempts to slide a random neighbour of the blank into it, never
// undoing the move just made. Starts from the solved layout.
WalkStats RandomWalk(Board& board, Random& random);

// A new deal: the solved layout walked at random, walked again from the
// solved layout (continuing the generator) while it comes out solved, so a
// deal never starts as a won game.
using Walk = WalkStats (*)(Board&, Random&);
WalkStats Deal(Board& board, Random& random, Walk walk = RandomWalk);

}  // namespace game
