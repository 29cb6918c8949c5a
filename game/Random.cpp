/*
 * Holds the one shared generator, built with seed 0 on first use.
 */
#include "game/Random.h"

namespace game {

Random& SharedRandom() {
    static Random shared;
    return shared;
}

void srand(std::uint32_t seed) { SharedRandom().Seed(seed); }

int rand() { return SharedRandom().Next(); }

}  // namespace game
