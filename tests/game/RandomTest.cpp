/*
 * Holds the generator to exact draws, first on separate instances and then on the shared one
 * behind srand and rand.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/Random.h"

// Reference values of the generator's definition, worked out apart from
// this code: they pin the multiplier, the increment, the 32-bit wrap and
// the 15 bits kept.
TEST(Generator, KnownSequences) {
    struct Case {
        std::uint32_t seed;
        std::vector<int> first;
    } cases[] = {
        {0, {0, 346, 130}},
        {1, {346, 130, 10982, 1090, 11656, 7117, 17595, 6415, 22948, 31126}},
        {0xFFFFFFFFu, {32421, 561, 22046}},
        {1765000000u, {29108, 31306, 2777}},
    };
    for (const Case& c : cases) {
        game::Random random(c.seed);
        std::vector<int> got;
        for (std::size_t i = 0; i < c.first.size(); ++i) got.push_back(random.Next());
        EXPECT_EQ(got, c.first) << "seed " << c.seed;
    }
}

TEST(Generator, HundredThousandthDraw) {
    game::Random random(1);
    int last = -1;
    // A long run from seed 1, to catch a drift that the short lists would miss.
    for (int i = 0; i < 100000; ++i) last = random.Next();
    EXPECT_EQ(last, 3022);
}

TEST(Generator, SeedRestartsTheSequence) {
    game::Random random(5);
    // Moves the state on, so that Seed has an old sequence to drop.
    random.Next();
    random.Seed(1);
    EXPECT_EQ(random.Next(), 346);
}

TEST(Generator, SrandAndRandDriveTheSharedInstance) {
    game::srand(1);
    EXPECT_EQ(game::rand(), 346);
    // Seed 1 begins 346, 130, 10982. Taking the middle draw through the object shows that both
    // routes advance one state.
    EXPECT_EQ(game::SharedRandom().Next(), 130);
    EXPECT_EQ(game::rand(), 10982);
    // Seeding the object must steer rand as well: seed 0 begins with 0.
    game::SharedRandom().Seed(0);
    EXPECT_EQ(game::rand(), 0);
}
