/*
 * Checks the move rule and the count of misplaced tiles on the bare board. Layouts are sixteen
 * numbers read row by row, with 0 for the empty square, while squares are column and row counted
 * from 1. Each slide case builds a board, tries one slide and compares the outcome with a copy
 * taken before it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/Board.h"
#include "support/Boards.h"

namespace {

using testsupport::FromRows;
using testsupport::Rows;

}  // namespace

TEST(Board, SolvedLayout) {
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

// Where moves is false, step is a filler and is not compared.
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
        // Read before the slide: in "blank left", square (3, 2) is the seventh number, tile 6.
        const int n = b[c.at.col][c.at.row];
        const auto step = game::SlideTile(b, c.at, n);
        // Asserted, not just expected, because step is dereferenced below.
        ASSERT_EQ(step.has_value(), c.moves) << c.name;
        EXPECT_TRUE(game::IsValid(b)) << c.name;
        if (c.moves) {
            EXPECT_EQ(*step, c.step) << c.name;
            EXPECT_EQ(b[c.at.col][c.at.row], game::Blank) << c.name;
            EXPECT_EQ(b[c.at.col + step->col][c.at.row + step->row], n) << c.name;
            // The tile just moved goes back where it came from.
            const game::Square moved{c.at.col + step->col, c.at.row + step->row};
            // In "blank left" tile 6 went to (2, 2), so a slide from there must bring it back to
            // (3, 2).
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
    // The empty square now stands on 12's home, but only tiles count, so the total is 1.
    EXPECT_EQ(game::CountNotHome(b), 1);
    EXPECT_FALSE(game::AtHome(b, 12));
    EXPECT_TRUE(game::AtHome(b, 11));
}
