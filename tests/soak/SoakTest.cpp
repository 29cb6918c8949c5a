/*
 * Plays long runs of random tile clicks, first on the bare board model and then through the real
 * window, checking consistency after every click. The model test keeps its own record of where
 * each tile stands and compares it with the board as it goes. The window test also compares
 * resident memory before and after its main batch of clicks, so a leak per click or repaint would
 * show.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "game/Shuffle.h"
#include "support/MainFormFixture.h"
#include "support/ModalCloser.h"

namespace {

// Resident memory in kB, from /proc.
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The number starts after the six characters of "VmRSS:"; stol skips the blanks before it and
    // stops at the unit. Without such a line the result is -1.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

#if defined(__SANITIZE_ADDRESS__)
// The __has_feature test is nested because a preprocessor lacking that macro could not parse the
// call.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

TEST(Soak, AMillionRandomClicksOnTheModel) {
    std::mt19937 rng(20261214);
    game::Random random(7);
    game::Board board;
    game::Deal(board, random);
    // Where each tile stands, kept beside the board as the panels are.
    game::Square where[16];
    for (int col = 1; col <= 4; ++col)
        for (int row = 1; row <= 4; ++row) where[board[col][row]] = {col, row};

    long moves = 0;
    for (long i = 0; i < 1000000; ++i) {
        const int n = std::uniform_int_distribution<int>(1, 15)(rng);
        const game::Square at = where[n];
        ASSERT_EQ(board[at.col][at.row], n);
        // A slide changes the board itself, so the record must follow: a tile at {2, 3} with step
        // {1, 0} is now at {3, 3}, and the blank takes {2, 3}.
        if (const auto step = game::SlideTile(board, at, n)) {
            where[n] = {at.col + step->col, at.row + step->row};
            where[0] = at;
            ++moves;
        }
        ASSERT_TRUE(game::IsValid(board)) << "click " << i;
        const int rest = game::CountNotHome(board);
        ASSERT_GE(rest, 0);
        ASSERT_LE(rest, 15);
    }
    EXPECT_GT(moves, 100000);
    std::printf("a million clicks on the model: %ld moves\n", moves);
}

using SoakWindow = MainFormFixture;

TEST_F(SoakWindow, ThousandsOfClicksThroughTheWindow) {
    ModalCloser closer;  // a lucky solve opens the result dialog
    std::mt19937 rng(1214);
    int moved = 0;
    auto clickSome = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const int n = std::uniform_int_distribution<int>(1, 15)(rng);
            const game::Board before = Cells();
            ClickTile(n);
            QCoreApplication::processEvents();  // paint what changed
            moved += Cells() != before;
            ExpectConsistent();
            // Leaves only the lambda, so one fault isn't reported thousands of times; the test
            // body carries on.
            if (testing::Test::HasFailure()) return;
        }
    };
    clickSome(1000);  // warm-up: caches, fonts, glyphs
    const long before = ResidentKb();
    clickSome(4000);
    const long after = ResidentKb();
    EXPECT_GT(moved, 500);
    std::printf("5000 clicks through the window, %d moves; resident %ld kB -> %ld kB\n", moved, before, after);
    form_->ResetClick();
    ExpectConsistent();
    if (!kSanitized) {
        // The sanitizer's quarantine grows by design; there LeakSanitizer
        // watches instead.
        EXPECT_LT(after - before, 2048) << "resident memory grew from " << before << " kB to " << after << " kB";
    }
}

}  // namespace
