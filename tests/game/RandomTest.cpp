#include <gtest/gtest.h>

#include "game/Random.h"

TEST(Generator, FixedSequence) {
    game::Random one(1);
    EXPECT_EQ(one.Next(), 346);
    EXPECT_EQ(one.Next(), 130);
    game::Random zero(0);
    EXPECT_EQ(zero.Next(), 0);
    // Wraps modulo 2^32 and keeps 15 bits.
    game::Random top(0xFFFFFFFFu);
    const int r = top.Next();
    EXPECT_EQ(r, int(((0xFFFFFFFFu * 22695477u + 1u) >> 16) & 0x7FFF));
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 32767);
}

TEST(Generator, SrandAndRandDriveTheSharedInstance) {
    game::srand(1);
    EXPECT_EQ(game::rand(), 346);
    EXPECT_EQ(game::SharedRandom().Next(), 130);
    game::SharedRandom().Seed(0);
    EXPECT_EQ(game::rand(), 0);
}
