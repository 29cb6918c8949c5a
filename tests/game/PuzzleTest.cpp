// The puzzle's rules without a window: clicks, the clock, the levels and
// new deals, each checked against boards and numbers written out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/Puzzle.h"
#include "support/Boards.h"

namespace {

using game::Level;
using game::Puzzle;
using game::Result;
using game::Square;
using testsupport::FromRows;
using testsupport::Rows;

using Cells = std::vector<int>;

// Deals the given boards in turn, then the last one again; counts the deals.
struct Deals {
    // Shared pointers, because the dealer outlives this object in Dealt, and a test reads the
    // count after the puzzle has dealt.
    std::shared_ptr<std::vector<game::Board>> boards = std::make_shared<std::vector<game::Board>>();
    std::shared_ptr<int> count = std::make_shared<int>(0);

    // At least one board is needed, since the dealer falls back on the last one.
    explicit Deals(std::initializer_list<Cells> rows) {
        for (const Cells& r : rows) boards->push_back(FromRows(r));
    }
    game::Dealer Dealer() const {
        return [boards = boards, count = count](game::Board& out) {
            // With two boards the index runs 0, 1, 1 and so on, while the count goes on rising.
            const std::size_t i = std::min<std::size_t>(std::size_t(*count), boards->size() - 1);
            out = (*boards)[i];
            ++*count;
        };
    }
};

// The empty square is on 15's home, (3, 4), so one click on 15 solves the board.
const Cells kFifteenLeftOfHome = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15};
// The empty square at (2, 2) has a neighbour on each side: 2 above, 5 left, 6 right and 9 below.
// Tiles 1 to 5 are home and the other ten are not.
const Cells kMiddleBlank = {1, 2, 3, 4, 5, 0, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// Rows 1 and 2 home; 12 one step from home; 11 and 15 away.
const Cells kTwelveNextToHome = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 0, 13, 14, 11, 15};

// The Deals object is gone when this returns; the dealer inside the puzzle keeps the boards alive
// through its own pointers.
Puzzle Dealt(const Cells& rows, Level level = Level::Easy) { return Puzzle(Deals{rows}.Dealer(), level); }

// For ticks that must not end the game. A failed assertion leaves only this helper, so the calling
// test goes on.
void Tick(Puzzle& p, int times) {
    for (int i = 0; i < times; ++i) ASSERT_FALSE(p.Tick()) << "tick " << i + 1;
}

// The squares a player reads off the board: tile n on (col, row).
Square Find(const Cells& rows, int n) {
    // Index 6 gives column 6 % 4 + 1 = 3 and row 6 / 4 + 1 = 2.
    for (int i = 0; i < 16; ++i)
        if (rows[std::size_t(i)] == n) return {i % 4 + 1, i / 4 + 1};
    // No real square has a 0, so a missing tile cannot pass for one that was found.
    return {0, 0};
}

// Counts the first fifteen squares that lack their own tile, which equals the number of tiles away
// from home. The last square is left out because it is home to no tile. In kTwelveNextToHome the
// squares of 11, 12 and 15 hold other things, so the result is 3.
int AwayFromHome(const Cells& rows) {
    int away = 0;
    for (int i = 0; i < 15; ++i) away += rows[std::size_t(i)] != i + 1;
    return away;
}

}  // namespace

TEST(Puzzle, StartsWaitingOnItsFirstDeal) {
    Deals deals{kMiddleBlank};
    const Puzzle p(deals.Dealer(), Level::Normal);
    // The constructor deals by itself, without a call to NewGame.
    EXPECT_EQ(*deals.count, 1);
    EXPECT_EQ(Rows(p.Cells()), kMiddleBlank);
    EXPECT_EQ(p.CurrentLevel(), Level::Normal);
    EXPECT_FALSE(p.Started());
    EXPECT_FALSE(p.ClockRunning());
    EXPECT_FALSE(p.Over());
    EXPECT_EQ(p.Elapsed(), 0);
    // Tiles 6 to 15 are away from home.
    EXPECT_EQ(p.Rest(), 10);
    for (int n = 1; n <= 15; ++n) EXPECT_EQ(p.Where(n), Find(kMiddleBlank, n)) << "tile " << n;
}

TEST(Puzzle, ClickFollowsTheMoveRule) {
    struct Case {
        const char* name;
        Cells deal;
        int tile;
        std::optional<Square> step;
        Cells after;
    } cases[] = {
        {"blank to the left", kMiddleBlank, 6, Square{-1, 0}, {1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"blank to the right", kMiddleBlank, 5, Square{1, 0}, {1, 2, 3, 4, 0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"blank above", kMiddleBlank, 9, Square{0, -1}, {1, 2, 3, 4, 5, 9, 6, 7, 8, 0, 10, 11, 12, 13, 14, 15}},
        {"blank below", kMiddleBlank, 2, Square{0, 1}, {1, 0, 3, 4, 5, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"diagonal", kMiddleBlank, 1, std::nullopt, kMiddleBlank},
        {"two away in a row", kMiddleBlank, 7, std::nullopt, kMiddleBlank},
        {"two away in a column", kMiddleBlank, 13, std::nullopt, kMiddleBlank},
        {"far corner", kMiddleBlank, 15, std::nullopt, kMiddleBlank},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Puzzle p = Dealt(c.deal);
        const game::ClickOutcome outcome = p.Click(c.tile);
        // Holds for the blocked tiles as well: a first click on a tile starts the clock whether or
        // not it can move.
        EXPECT_TRUE(outcome.startedClock);
        EXPECT_EQ(outcome.step, c.step);
        EXPECT_FALSE(outcome.over);
        EXPECT_EQ(Rows(p.Cells()), c.after);
        // Where and Cells are checked apart, so that a tile's recorded square cannot drift from
        // the board.
        EXPECT_EQ(p.Where(c.tile), Find(c.after, c.tile));
        EXPECT_EQ(p.Rest(), AwayFromHome(c.after));
        EXPECT_TRUE(p.ClockRunning());
    }
}

TEST(Puzzle, TheTileJustMovedGoesBack) {
    Puzzle p = Dealt(kMiddleBlank);
    // The first click takes 6 from (3, 2) to (2, 2) and leaves the empty square behind it, so the
    // second click has to step right.
    ASSERT_EQ(p.Click(6).step, (Square{-1, 0}));
    EXPECT_EQ(p.Click(6).step, (Square{1, 0}));
    EXPECT_EQ(Rows(p.Cells()), kMiddleBlank);
}

TEST(Puzzle, OnlyTheFirstClickStartsTheClockAndTheEmptySquareNever) {
    struct Case {
        const char* name;
        std::vector<int> clicks;
        std::vector<bool> started;
    } cases[] = {
        {"immobile tile first", {1, 6, 1}, {true, false, false}},
        {"moving tile first", {6, 1}, {true, false}},
        {"empty square first", {0, 0, 1, 0}, {false, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Puzzle p = Dealt(kMiddleBlank);
        bool clicked = false;
        for (std::size_t i = 0; i < c.clicks.size(); ++i) {
            const Cells before = Rows(p.Cells());
            const game::ClickOutcome outcome = p.Click(c.clicks[i]);
            EXPECT_EQ(outcome.startedClock, c.started[i]) << "click " << i;
            // Stays true from the first click on a tile. For clicks 0, 0, 1, 0 Started must read
            // false, false, true, true, while startedClock is true only at the third.
            clicked = clicked || c.clicks[i] != 0;
            EXPECT_EQ(p.Started(), clicked) << "click " << i;
            if (c.clicks[i] == 0) {
                // A click on the empty square must give the default outcome: no clock start, no
                // step and no result.
                EXPECT_EQ(outcome, game::ClickOutcome{}) << "click " << i;
                EXPECT_EQ(Rows(p.Cells()), before) << "click " << i;
            }
        }
    }
}

TEST(Puzzle, TicksCountOnlyWhileTheClockRuns) {
    Puzzle p = Dealt(kMiddleBlank);
    EXPECT_FALSE(p.Tick());
    EXPECT_EQ(p.Elapsed(), 0);
    p.Click(0);
    EXPECT_FALSE(p.Tick());
    EXPECT_EQ(p.Elapsed(), 0);
    p.Click(1);  // cannot move, starts the clock
    // Ticks to add, then the total they reach: 1, 1 + 9 = 10, 10 + 89 = 99 and 99 + 900 = 999, the
    // last reading before the game is lost.
    const std::pair<int, int> marks[] = {{1, 1}, {9, 10}, {89, 99}, {900, 999}};
    for (auto [ticks, total] : marks) {
        Tick(p, ticks);
        EXPECT_EQ(p.Elapsed(), total);
    }
    EXPECT_TRUE(p.ClockRunning());
}

TEST(Puzzle, TheThousandthTickEndsTheGameAsLost) {
    for (Level level : {Level::Easy, Level::Normal, Level::Hard}) {
        SCOPED_TRACE(game::LevelIndex(level));
        Puzzle p = Dealt(kTwelveNextToHome, level);
        // Tile 5 at (1, 2) is not beside the empty square at (4, 3), so the click starts the clock
        // and leaves the board as dealt.
        p.Click(5);
        Tick(p, 999);
        EXPECT_EQ(p.Elapsed(), 999);
        EXPECT_FALSE(p.Over());

        // The result carries 999 although Elapsed goes on to 1000. The 3 is the number of tiles
        // still away: 11, 12 and 15.
        EXPECT_EQ(p.Tick(), (Result{level, 999, 3, true}));

        EXPECT_TRUE(p.Over());
        EXPECT_FALSE(p.ClockRunning());
        EXPECT_EQ(p.Elapsed(), 1000);
        EXPECT_FALSE(p.Tick()) << "a stopped clock";
        EXPECT_EQ(p.Elapsed(), 1000);

        p.NewGame();
        EXPECT_EQ(p.CurrentLevel(), level);
        EXPECT_FALSE(p.Over());
        EXPECT_FALSE(p.Started());
        EXPECT_EQ(p.Elapsed(), 0);
    }
}

// The clock reads 999 in the game's last second: solved then, it is lost.
TEST(Puzzle, SolvingEndsTheGameWithTheClocksReading) {
    // 998 and 999 sit on either side of the limit: the first is a win, the second a loss with no
    // tile left away from home.
    struct Case {
        int ticks;
        Result result;
    } cases[] = {
        {0, {Level::Easy, 0, 0, false}},
        {1, {Level::Easy, 1, 0, false}},
        {998, {Level::Easy, 998, 0, false}},
        {999, {Level::Easy, 999, 0, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        Puzzle p = Dealt(kFifteenLeftOfHome);
        // Without ticks the click on 15 is the game's first, so it has to start the clock and end
        // the game in a single outcome.
        if (c.ticks > 0) {
            p.Click(1);  // cannot move: starts the clock
            Tick(p, c.ticks);
        }
        const game::ClickOutcome outcome = p.Click(15);
        EXPECT_EQ(outcome.startedClock, c.ticks == 0);
        EXPECT_EQ(outcome.step, (Square{-1, 0}));
        EXPECT_EQ(outcome.over, c.result);
        EXPECT_TRUE(p.Over());
        EXPECT_FALSE(p.ClockRunning());
        EXPECT_EQ(p.Rest(), 0);
        EXPECT_FALSE(p.Tick()) << "the clock stopped with the solve";
        EXPECT_EQ(p.Elapsed(), c.ticks);
    }
}

TEST(Puzzle, AFinishedGameTakesNoClicks) {
    Puzzle p = Dealt(kFifteenLeftOfHome);
    ASSERT_TRUE(p.Click(15).over);
    // The death check runs the click in a child process, so the program under test stops there and
    // the test run carries on.
    EXPECT_DEATH(p.Click(14), "a game that is over takes no clicks");
}

TEST(Puzzle, NewGameDealsAndResetsTheClock) {
    // Two different boards, so that a second deal cannot be mistaken for the first one left in
    // place.
    Deals deals{kMiddleBlank, kTwelveNextToHome};
    Puzzle p(deals.Dealer());
    // Moves a tile and starts the clock, so the checks after NewGame have something to see reset.
    p.Click(6);
    Tick(p, 5);
    p.NewGame();
    EXPECT_EQ(*deals.count, 2);
    EXPECT_EQ(Rows(p.Cells()), kTwelveNextToHome);
    EXPECT_FALSE(p.Started());
    EXPECT_FALSE(p.ClockRunning());
    EXPECT_EQ(p.Elapsed(), 0);
    EXPECT_EQ(p.Rest(), 3);
    EXPECT_EQ(p.Where(12), (Square{3, 3}));
}

TEST(Puzzle, ChoosingALevelAlwaysDealsANewGame) {
    // Hard and Easy each come twice in a row, to show that choosing the level already in play
    // deals again too.
    const Level order[] = {Level::Hard, Level::Hard, Level::Normal, Level::Easy, Level::Easy};
    Deals deals{kMiddleBlank};
    Puzzle p(deals.Dealer());
    int expectedDeals = 1;
    for (Level level : order) {
        SCOPED_TRACE(game::LevelIndex(level));
        // Each round starts the clock first; otherwise Started and Elapsed would read false and 0
        // even without a reset.
        p.Click(1);
        Tick(p, 3);
        p.ChooseLevel(level);
        EXPECT_EQ(*deals.count, ++expectedDeals);
        EXPECT_EQ(p.CurrentLevel(), level);
        EXPECT_FALSE(p.Started());
        EXPECT_EQ(p.Elapsed(), 0);
    }
}

TEST(Puzzle, LevelIndexIsTheRankingTablesOrder) {
    EXPECT_EQ(game::LevelIndex(Level::Easy), 0);
    EXPECT_EQ(game::LevelIndex(Level::Normal), 1);
    EXPECT_EQ(game::LevelIndex(Level::Hard), 2);
}

// What the tiles show, through one game on each level: 12 moves home and
// away and home again; the deal leaves 1 to 10 home.
TEST(Puzzle, CaptionsByLevel) {
    struct Case {
        Level level;
        // Tile 12 and tile 1 (home from the deal) after the deal, then
        // after each click on 12.
        std::vector<std::string> twelve, one;
    } cases[] = {
        {Level::Easy, {"12", "12", "12", "12"}, {"1", "1", "1", "1"}},
        {Level::Normal, {"12", "!", "!", "!"}, {"!", "!", "!", "!"}},
        {Level::Hard, {"?", "?", "?", "?"}, {"?", "?", "?", "?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(game::LevelIndex(c.level));
        Puzzle p = Dealt(kTwelveNextToHome, c.level);
        // Tile 12 after the deal and after each of three clicks: (3, 3), home at (4, 3), back to
        // (3, 3), home again.
        const std::vector<bool> home = {false, true, false, true};
        for (std::size_t step = 0; step < home.size(); ++step) {
            if (step > 0) p.Click(12);
            // Step 2 is the telling one: 12 is away again, yet on Normal it still shows "!",
            // because the caption follows HasBeenHome and not AtHome.
            EXPECT_EQ(p.Caption(12), c.twelve[step]) << "step " << step;
            EXPECT_EQ(p.Caption(1), c.one[step]) << "step " << step;
            EXPECT_EQ(p.AtHome(12), home[step]) << "step " << step;
            EXPECT_EQ(p.HasBeenHome(12), step > 0) << "step " << step;
            // Tiles 11 and 15 stay away throughout, so the count moves between 3 and 2 with tile
            // 12 alone.
            EXPECT_EQ(p.Rest(), home[step] ? 2 : 3) << "step " << step;
            // Tiles never home keep their numbers but in Hard.
            EXPECT_EQ(p.Caption(11), c.level == Level::Hard ? "?" : "11");
        }
    }
}

TEST(Puzzle, ANewGameForgetsTheMarks) {
    Deals deals{kTwelveNextToHome, kMiddleBlank};
    Puzzle p(deals.Dealer(), Level::Normal);
    // Brings 12 home, so both kinds of mark exist before the new deal: 12 earned by a move, 5 home
    // from the start.
    p.Click(12);
    ASSERT_EQ(p.Caption(12), "!");
    ASSERT_EQ(p.Caption(5), "!");
    p.NewGame();
    // 1 to 5 are home in the new deal; 12 and the others are not.
    for (int n = 1; n <= 15; ++n) {
        // Tile 12 must lose its mark, while 1 to 5 gain theirs from the new deal itself.
        EXPECT_EQ(p.HasBeenHome(n), n <= 5) << "tile " << n;
        EXPECT_EQ(p.Caption(n), n <= 5 ? "!" : std::to_string(n)) << "tile " << n;
    }
    // Switching to Easy shows every number again.
    p.ChooseLevel(Level::Easy);
    for (int n = 1; n <= 15; ++n) EXPECT_EQ(p.Caption(n), std::to_string(n));
}

// Many random clicks: the puzzle's idea of the board agrees with one kept
// here by the rule written out plainly.
TEST(Puzzle, RandomClicksKeepTheBoardAndItsCountsTrue) {
    // The fifteen tiles in reverse make 105 inversions, an odd number, with the empty square in
    // its solved place. Legal slides cannot solve such a board, so the run is not cut short by a
    // win.
    Puzzle p = Dealt({15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, Level::Normal);
    // Taken from the puzzle once; after this the copy changes only by the swap below, which keeps
    // it an independent check.
    Cells mine = Rows(p.Cells());
    std::vector<bool> been(16, false);
    // A fixed seed, so a failing click number can be reproduced.
    std::minstd_rand random(11);
    for (int i = 0; i < 5000 && !p.Over(); ++i) {
        const int n = int(random() % 16);
        const Square at = n == 0 ? Square{0, 0} : Find(mine, n);
        const Square blank = Find(mine, 0);
        // Column and row distances must add up to 1. On the first board tile 1 at (3, 4) is next
        // to the empty square at (4, 4), while tile 5 at (3, 3) gives 2 and may not move.
        const bool next = n != 0 && std::abs(at.col - blank.col) + std::abs(at.row - blank.row) == 1;
        const game::ClickOutcome outcome = p.Click(n);
        if (next) {
            // The reverse of Find's arithmetic: (3, 4) is index 3 * 4 + 2 = 14.
            std::swap(mine[std::size_t((at.row - 1) * 4 + at.col - 1)],
                      mine[std::size_t((blank.row - 1) * 4 + blank.col - 1)]);
            ASSERT_EQ(outcome.step, (Square{blank.col - at.col, blank.row - at.row})) << "click " << i;
        } else {
            ASSERT_FALSE(outcome.step) << "click " << i << " on " << n;
        }
        ASSERT_EQ(Rows(p.Cells()), mine) << "click " << i;
        for (int t = 1; t <= 15; ++t) {
            // Marks are collected after each click, not from the deal. That is enough here, as the
            // only tile dealt home is 8 at (4, 2), which the first click cannot move.
            been[std::size_t(t)] = been[std::size_t(t)] || mine[std::size_t(t - 1)] == t;
            ASSERT_EQ(p.Where(t), Find(mine, t));
            ASSERT_EQ(p.HasBeenHome(t), been[std::size_t(t)]) << "tile " << t;
        }
        ASSERT_EQ(p.Rest(), AwayFromHome(mine));
    }
}

TEST(Puzzle, BrokenRulesStopTheProgram) {
    const Cells solved = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};
    // Holds 1 twice and has no 2.
    const Cells twice = {1, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};
    EXPECT_DEATH(Dealt(solved), "a deal is not solved");
    EXPECT_DEATH(Dealt(twice), "a deal holds walls around 0 to 15 once each");
    Puzzle p = Dealt(kMiddleBlank);
    // 16 and -1 lie just outside the accepted range. 0 is a legal click, but not a tile that Where
    // can look up.
    EXPECT_DEATH(p.Click(16), "a click lands on tile 1 to 15 or the empty square");
    EXPECT_DEATH(p.Click(-1), "a click lands on tile 1 to 15 or the empty square");
    EXPECT_DEATH(p.Where(0), "tiles are 1 to 15");
    EXPECT_DEATH(Puzzle(nullptr), "a puzzle needs a dealer");
}
