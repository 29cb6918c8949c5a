#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/Board.h"
#include "support/Boards.h"

namespace {

using testsupport::FromRows;
using testsupport::Rows;

int Parity(const game::Board& b) {
    std::vector<int> v = Rows(b);
    std::replace(v.begin(), v.end(), 0, 16);
    int inversions = 0;
    for (size_t i = 0; i < v.size(); ++i)
        for (size_t j = i + 1; j < v.size(); ++j) inversions += v[i] > v[j];
    return inversions % 2;
}

game::Square BlankOf(const game::Board& b) {
    for (int col = 1; col <= 4; ++col)
        for (int row = 1; row <= 4; ++row)
            if (b[col][row] == game::Blank) return {col, row};
    return {0, 0};
}

}  // namespace

TEST(Generator, FixedSequence) {
    game::srand(1);
    EXPECT_EQ(game::rand(), 346);
    EXPECT_EQ(game::rand(), 130);
    game::srand(0);
    EXPECT_EQ(game::rand(), 0);
    // Wraps modulo 2^32 and keeps 15 bits.
    game::srand(0xFFFFFFFFu);
    const int r = game::rand();
    EXPECT_EQ(r, int(((0xFFFFFFFFu * 22695477u + 1u) >> 16) & 0x7FFF));
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 32767);
}

TEST(Shuffle, SeedOneDealsTheKnownBoard) {
    game::srand(1);
    game::Board b;
    game::SetSolved(b);
    const game::WalkStats s = game::RandomWalk(b);
    EXPECT_EQ(Rows(b), (std::vector<int>{11, 5, 4, 1, 10, 15, 0, 9, 13, 3, 6, 2, 7, 8, 14, 12}));
    EXPECT_EQ(BlankOf(b), (game::Square{3, 2}));
    EXPECT_EQ(s.moves, 483);
    EXPECT_EQ(s.walls, 258);
    EXPECT_EQ(s.undos, 259);
}

TEST(Shuffle, SeedZeroFirstAttemptMeetsTheWall) {
    game::srand(0);
    game::Board b;
    game::SetSolved(b);
    // Only the first draw matters: it goes right from (4, 4), into the wall.
    game::srand(0);
    EXPECT_EQ(game::rand() % 4, 0);
    game::srand(0);
    const game::WalkStats s = game::RandomWalk(b);
    EXPECT_EQ(s.moves + s.walls + s.undos, 1000);
    EXPECT_GE(s.walls, 1);
}

TEST(Shuffle, EveryDealIsValidAndSolvable) {
    for (std::uint32_t seed = 0; seed < 3000; ++seed) {
        game::srand(seed * 2654435761u);
        game::Board b;
        game::Deal(b);
        ASSERT_TRUE(game::IsValid(b)) << "seed " << seed;
        ASSERT_GT(game::CountNotHome(b), 0) << "seed " << seed;
        const game::Square blank = BlankOf(b);
        EXPECT_EQ(Parity(b), ((4 - blank.col) + (4 - blank.row)) % 2) << "seed " << seed;
    }
}

TEST(Shuffle, SolvedLayout) {
    game::Board b;
    game::SetSolved(b);
    EXPECT_TRUE(game::IsValid(b));
    EXPECT_EQ(game::CountNotHome(b), 0);
    EXPECT_EQ(Rows(b), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}));
    for (int v = 1; v <= 15; ++v) {
        const game::Square home = game::HomeOf(v);
        EXPECT_EQ(b[home.col][home.row], v);
    }
}

TEST(Shuffle, DealsAgainWhenTheWalkComesBackSolved) {
    // A real walk almost never returns to the solved layout; stand in for
    // one that does, twice, before walking for real.
    static int walks;
    walks = 0;
    auto walk = [](game::Board& b) {
        return ++walks <= 2 ? game::WalkStats{} : game::RandomWalk(b);
    };
    game::srand(1);
    game::Board b;
    game::Deal(b, walk);
    EXPECT_EQ(walks, 3);
    EXPECT_TRUE(game::IsValid(b));
    // The third walk started from the solved layout with the untouched
    // sequence, so it is the seed-one deal.
    EXPECT_EQ(Rows(b), (std::vector<int>{11, 5, 4, 1, 10, 15, 0, 9, 13, 3, 6, 2, 7, 8, 14, 12}));
}

struct SlideCase {
    const char* name;
    std::initializer_list<int> rows;
    game::Square at;
    bool moves;
    game::Square step;
};

TEST(SlideTile, MoveRule) {
    const SlideCase cases[] = {
        {"blank left", {1, 2, 3, 4, 5, 0, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {3, 2}, true, {-1, 0}},
        {"blank right", {1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {2, 2}, true, {1, 0}},
        {"blank above", {1, 0, 3, 4, 5, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {2, 2}, true, {0, -1}},
        {"blank below", {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 10, 11, 12, 13, 14, 15}, {2, 2}, true, {0, 1}},
        {"diagonal", {0, 2, 3, 4, 5, 6, 7, 8, 9, 1, 10, 11, 12, 13, 14, 15}, {2, 2}, false, {0, 0}},
        {"two away", {1, 2, 3, 4, 0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {3, 2}, false, {0, 0}},
        {"edge, blank far", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}, {1, 1}, false, {0, 0}},
        {"corner to blank", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}, {3, 4}, true, {1, 0}},
    };
    for (const SlideCase& c : cases) {
        game::Board b = FromRows(c.rows);
        const game::Board before = b;
        const int n = b[c.at.col][c.at.row];
        const auto step = game::SlideTile(b, c.at, n);
        ASSERT_EQ(step.has_value(), c.moves) << c.name;
        EXPECT_TRUE(game::IsValid(b)) << c.name;
        if (c.moves) {
            EXPECT_EQ(*step, c.step) << c.name;
            EXPECT_EQ(b[c.at.col][c.at.row], game::Blank) << c.name;
            EXPECT_EQ(b[c.at.col + step->col][c.at.row + step->row], n) << c.name;
            // The tile just moved goes back where it came from.
            const game::Square moved{c.at.col + step->col, c.at.row + step->row};
            ASSERT_TRUE(game::SlideTile(b, moved, n).has_value()) << c.name;
            EXPECT_EQ(b, before) << c.name;
        } else {
            EXPECT_EQ(b, before) << c.name;
        }
    }
}

TEST(Progress, CountsTilesAwayFromHome) {
    game::Board b;
    game::SetSolved(b);
    EXPECT_EQ(game::CountNotHome(b), 0);
    game::SlideTile(b, {4, 3}, 12);  // 12 down into the corner
    EXPECT_EQ(game::CountNotHome(b), 1);
    EXPECT_FALSE(game::AtHome(b, 12));
    EXPECT_TRUE(game::AtHome(b, 11));
}

TEST(Texts, TimeAndRest) {
    const std::pair<int, const char*> times[] = {{0, "000"}, {1, "001"},  {9, "009"},  {10, "010"},
                                                 {99, "099"}, {100, "100"}, {999, "999"}};
    for (auto [s, text] : times) EXPECT_EQ(game::TimeText(s), text);
    const std::pair<int, const char*> rests[] = {{0, "00"}, {9, "09"}, {10, "10"}, {15, "15"}};
    for (auto [n, text] : rests) EXPECT_EQ(game::RestText(n), text);
}

TEST(Geometry, PanelPlaceAndSquareRoundTrip) {
    for (int col = 1; col <= 4; ++col)
        for (int row = 1; row <= 4; ++row) {
            const int left = game::PanelLeft(col, 48), top = game::PanelTop(row, 48);
            EXPECT_EQ(game::SquareAt(left, top, 48, 48), (game::Square{col, row}));
        }
    EXPECT_EQ(game::PanelLeft(4, 48), 145);
    EXPECT_EQ(game::PanelTop(3, 48), 97);
}
