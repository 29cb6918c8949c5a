#pragma once
#include <cstdint>

namespace game {

// The deal's random source: a 32-bit linear congruential generator with one
// fixed definition, so that a seed deals the same board on every machine.
class Random {
public:
    explicit constexpr Random(std::uint32_t seed = 0) : state_(seed) {}

    constexpr void Seed(std::uint32_t seed) { state_ = seed; }

    // 0 to 32767: bits 16 to 30 of the next state.
    constexpr int Next() {
        state_ = state_ * 22695477u + 1u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }

private:
    std::uint32_t state_;
};

// The program's one generator, seeded once per run; srand and rand are the
// classic names for it.
Random& SharedRandom();
void srand(std::uint32_t seed);
int rand();

}  // namespace game
