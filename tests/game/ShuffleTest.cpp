#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/Shuffle.h"
#include "support/Boards.h"

namespace {

using testsupport::BlankOf;
using testsupport::Rows;

int Parity(const game::Board& b) {
    std::vector<int> v = Rows(b);
    std::replace(v.begin(), v.end(), 0, 16);
    int inversions = 0;
    for (size_t i = 0; i < v.size(); ++i)
        for (size_t j = i + 1; j < v.size(); ++j) inversions += v[i] > v[j];
    return inversions % 2;
}

}  // namespace

TEST(Shuffle, SeedOneDealsTheKnownBoard) {
    game::Random random(1);
    game::Board b;
    game::SetSolved(b);
    const game::WalkStats s = game::RandomWalk(b, random);
    EXPECT_EQ(Rows(b), (std::vector<int>{11, 5, 4, 1, 10, 15, 0, 9, 13, 3, 6, 2, 7, 8, 14, 12}));
    EXPECT_EQ(BlankOf(b), (game::Square{3, 2}));
    EXPECT_EQ(s.moves, 483);
    EXPECT_EQ(s.walls, 258);
    EXPECT_EQ(s.undos, 259);
}

TEST(Shuffle, SeedZeroFirstAttemptMeetsTheWall) {
    game::Board b;
    game::SetSolved(b);
    // Only the first draw matters: it goes right from (4, 4), into the wall.
    EXPECT_EQ(game::Random(0).Next() % 4, 0);
    game::Random random(0);
    const game::WalkStats s = game::RandomWalk(b, random);
    EXPECT_EQ(s.moves + s.walls + s.undos, 1000);
    EXPECT_GE(s.walls, 1);
}

TEST(Shuffle, EveryDealIsValidAndSolvable) {
    for (std::uint32_t seed = 0; seed < 3000; ++seed) {
        game::Random random(seed * 2654435761u);
        game::Board b;
        game::Deal(b, random);
        ASSERT_TRUE(game::IsValid(b)) << "seed " << seed;
        ASSERT_GT(game::CountNotHome(b), 0) << "seed " << seed;
        const game::Square blank = BlankOf(b);
        EXPECT_EQ(Parity(b), ((4 - blank.col) + (4 - blank.row)) % 2) << "seed " << seed;
    }
}

TEST(Shuffle, DealsAgainWhenTheWalkComesBackSolved) {
    // A real walk almost never returns to the solved layout; stand in for
    // one that does, twice, before walking for real.
    static int walks;
    walks = 0;
    auto walk = [](game::Board& b, game::Random& random) {
        return ++walks <= 2 ? game::WalkStats{} : game::RandomWalk(b, random);
    };
    game::Random random(1);
    game::Board b;
    game::Deal(b, random, walk);
    EXPECT_EQ(walks, 3);
    EXPECT_TRUE(game::IsValid(b));
    // The third walk started from the solved layout with the untouched
    // sequence, so it is the seed-one deal.
    EXPECT_EQ(Rows(b), (std::vector<int>{11, 5, 4, 1, 10, 15, 0, 9, 13, 3, 6, 2, 7, 8, 14, 12}));
}
