/*
 * Drives a real main window with clicks, menu actions and timer ticks, then reads back the board,
 * the tile captions, the counters and the clock. Tests that need a certain position deal it first
 * through a menu action; the others work from whatever board the fixture dealt and find the blank
 * in it. A click or a deal changes both the model (the cells and elapsed time) and the widgets, so
 * checks look at both sides. The last two tests build their own windows, because they are about
 * where a deal's random numbers come from.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <ctime>
#include <thread>

#include "game/Shuffle.h"

#include "support/BeepCounter.h"
#include "support/MainFormFixture.h"
#include "support/ModalCloser.h"

namespace {

using MainFormTest = MainFormFixture;

// The clock has two signs of standing still, the running flag and a timer interval of 0, and both
// are checked: a window that set one and forgot the other would tick unasked or show a false
// state.
TEST_F(MainFormTest, StartsWithAShuffledBoardAndAStoppedClock) {
    EXPECT_EQ(form_->windowTitle(), "Zelumo");
    // The size follows from the panel at (8, 32) with sides of 194: 8 + 194 + 7 = 209 across and
    // 32 + 194 + 7 = 233 down, leaving 7 px at the right and bottom.
    EXPECT_EQ(form_->centralWidget()->size(), QSize(209, 233));
    EXPECT_EQ(form_->minimumSize(), form_->maximumSize());
    EXPECT_FALSE(form_->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form_->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(Level(), 0);
    EXPECT_TRUE(form_->Easy->isChecked());
    EXPECT_FALSE(form_->Normal->isChecked());
    EXPECT_FALSE(form_->Hard->isChecked());
    EXPECT_EQ(TimeCaption(), "000");
    EXPECT_EQ(form_->Timer->Interval(), 0);
    EXPECT_FALSE(ClockRuns());
    EXPECT_EQ(Elapsed(), 0);
    EXPECT_GT(testsupport::NotHome(Cells()), 0);
    for (int n = 1; n <= 15; ++n) EXPECT_EQ(form_->Tile(n)->Caption(), QString::number(n));
    ExpectConsistent();
}

TEST_F(MainFormTest, LayoutPlacesControlsAsDesigned) {
    // Four tiles of 48 px take 192 of the panel's 194, which leaves 2 px over in each direction.
    // Changing the tile size means changing the panel too.
    EXPECT_EQ(form_->Panel->geometry(), QRect(8, 32, 194, 194));
    EXPECT_EQ(form_->Panel->Color(), platform::clBtnShadow);
    EXPECT_EQ(form_->Bevel1->geometry(), QRect(0, 0, 209, 2));
    const std::pair<QWidget*, QPoint> labels[] = {{form_->RLabel, {4, 10}},
                                                  {form_->RestLabel, {52, 2}},
                                                  {form_->TLabel, {109, 10}},
                                                  {form_->TimeLabel, {158, 2}}};
    for (auto [label, place] : labels) EXPECT_EQ(label->pos(), place) << label->objectName().toStdString();
    for (int n = 1; n <= 15; ++n) {
        EXPECT_EQ(form_->Tile(n)->size(), QSize(48, 48));
        EXPECT_EQ(form_->Tile(n)->parentWidget(), form_->Panel);
        EXPECT_EQ(form_->Tile(n)->font().pixelSize(), 32);
    }
    EXPECT_EQ(form_->RLabel->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    EXPECT_EQ(form_->TimeLabel->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

TEST_F(MainFormTest, MenuHasItsCaptionsChecksAndShortcut) {
    // The ampersands are part of the action texts: Qt takes the letter after one as the menu
    // mnemonic, so they must be compared with it.
    const std::pair<QAction*, const char*> items[] = {
        {form_->Reset, "&Reset"}, {form_->Quit, "&Quit"},   {form_->Easy, "&Easy"},      {form_->Normal, "&Normal"},
        {form_->Hard, "&Hard"},   {form_->Score, "&Score"}, {form_->ReadMe, "&Read Me"}, {form_->About, "&About"}};
    for (auto [action, text] : items) EXPECT_EQ(action->text(), text);
    EXPECT_EQ(form_->Game->title(), "&Game");
    EXPECT_EQ(form_->Option->title(), "&Option");
    EXPECT_EQ(form_->Help->title(), "&Help");
    EXPECT_TRUE(form_->N1->isSeparator());
    EXPECT_EQ(form_->Reset->shortcut(), QKeySequence(Qt::Key_F3));
}

// Takes a horizontal neighbour so that one formula serves every board. Columns count from 1: with
// the blank in column 1 the neighbour is in column 2, otherwise it is the one to the left.
TEST_F(MainFormTest, ClickingTheNeighbourOfTheBlankSlidesIt) {
    const game::Square blank = BlankOf(Cells());
    // A neighbour of the blank that lies on the board.
    const game::Square from =
        blank.col > 1 ? game::Square{blank.col - 1, blank.row} : game::Square{blank.col + 1, blank.row};
    const int n = Cells()[from.col][from.row];
    const QPoint before = form_->Tile(n)->pos();

    ClickTile(n);

    EXPECT_EQ(Cells()[blank.col][blank.row], n);
    EXPECT_EQ(Cells()[from.col][from.row], game::Blank);
    // The tile travels towards the blank, so the sign comes from the difference. With the blank in
    // column 3 and the tile in column 2, it moves (3 - 2) * 48 = 48 px to the right.
    EXPECT_EQ(form_->Tile(n)->pos(), before + QPoint((blank.col - from.col) * 48, 0));
    EXPECT_TRUE(ClockRuns());
    EXPECT_EQ(form_->Timer->Interval(), 1000);
    ExpectConsistent();

    // The tile just moved goes back.
    ClickTile(n);
    EXPECT_EQ(Cells()[from.col][from.row], n);
    EXPECT_EQ(form_->Tile(n)->pos(), before);
    ExpectConsistent();
}

// The clock starts on the first click on a tile, whether or not the tile can slide. Other tests
// rely on this when they click tile 1 without knowing where the deal put it.
TEST_F(MainFormTest, FirstClickOnATileThatCannotMoveStartsTheClock) {
    const game::Square blank = BlankOf(Cells());
    // A square diagonal to the blank.
    const game::Square far{blank.col > 1 ? blank.col - 1 : blank.col + 1,
                           blank.row > 1 ? blank.row - 1 : blank.row + 1};
    const int n = Cells()[far.col][far.row];
    const game::Board before = Cells();
    const testsupport::BeepCounter beeps(beepTally);

    ClickTile(n);

    EXPECT_EQ(Cells(), before);
    EXPECT_TRUE(ClockRuns());
    EXPECT_EQ(form_->Timer->Interval(), 1000);
    EXPECT_EQ(beeps.Count(), 0);
}

TEST_F(MainFormTest, ClickingTheEmptySquareOnlyBeeps) {
    const game::Square blank = BlankOf(Cells());
    const game::Board before = Cells();
    const testsupport::BeepCounter beeps(beepTally);

    // No tile covers the blank, so the click has to go to the panel itself; 24 px in from the
    // corner is the middle of the 48 px square.
    ClickAt(form_->Panel, PlaceOf(blank) + QPoint(24, 24));

    EXPECT_EQ(beeps.Count(), 1);
    EXPECT_EQ(Cells(), before);
    EXPECT_FALSE(ClockRuns());
    EXPECT_EQ(form_->Timer->Interval(), 0);
}

TEST_F(MainFormTest, LevelsChangeWhatTheTilesShow) {
    form_->Hard->trigger();
    EXPECT_TRUE(form_->Hard->isChecked());
    EXPECT_FALSE(form_->Easy->isChecked());
    EXPECT_EQ(Level(), 2);
    EXPECT_EQ(Captions(), QStringList(15, "?"));
    ExpectConsistent();

    form_->Normal->trigger();
    EXPECT_EQ(Level(), 1);
    EXPECT_FALSE(form_->Hard->isChecked());
    // A deal may put some tiles at home by chance, and Normal marks these at once. The expected
    // caption is therefore worked out from the board tile by tile.
    for (int n = 1; n <= 15; ++n)
        EXPECT_EQ(form_->Tile(n)->Caption(), testsupport::AtHome(Cells(), n) ? "!" : QString::number(n));

    form_->Easy->trigger();
    EXPECT_EQ(Level(), 0);
    for (int n = 1; n <= 15; ++n) EXPECT_EQ(form_->Tile(n)->Caption(), QString::number(n));

    // Choosing the checked level keeps it checked and deals anew.
    ClickTile(1);
    ASSERT_TRUE(ClockRuns());
    form_->Easy->trigger();
    EXPECT_TRUE(form_->Easy->isChecked());
    EXPECT_EQ(int(form_->Easy->isChecked()) + form_->Normal->isChecked() + form_->Hard->isChecked(), 1);
    EXPECT_FALSE(ClockRuns());
    EXPECT_EQ(form_->Timer->Interval(), 0);
}

TEST_F(MainFormTest, NormalMarksATileOnceItHasBeenHome) {
    // Rows 1 and 2 home; 12 one step from home, 11 and 15 away.
    DealThrough(form_->Normal, FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 0, 13, 14, 11, 15}));
    // Guards the starting point: if 12 already showed the mark, the check after the click would
    // prove nothing.
    ASSERT_EQ(form_->Tile(12)->Caption(), "12");

    ClickTile(12);
    EXPECT_EQ(form_->Tile(12)->Caption(), "!");
    EXPECT_EQ(form_->Tile(12)->Color(), platform::clYellow);
    // Three tiles were out: 12, 11 and 15. With 12 home, 11 and 15 remain, so the counter falls
    // from 03 to 02 and returns to 03 when 12 leaves again.
    EXPECT_EQ(RestCaption(), "02");

    ClickTile(12);  // away again: the mark stays, the colour goes
    EXPECT_EQ(form_->Tile(12)->Caption(), "!");
    EXPECT_EQ(form_->Tile(12)->Color(), platform::clBtnFace);
    EXPECT_EQ(RestCaption(), "03");
}

// Uses the position of the Normal test, where one click brings 12 home, so that the tile's colour
// must change while its caption must not.
TEST_F(MainFormTest, EasyAndHardNeverChangeCaptionsDuringAGame) {
    for (QAction* level : {form_->Easy, form_->Hard}) {
        DealThrough(level, FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 0, 13, 14, 11, 15}));
        const QStringList before = Captions();
        ClickTile(12);
        EXPECT_EQ(form_->Tile(12)->Color(), platform::clYellow);
        EXPECT_EQ(Captions(), before);
    }
}

// Calls the tick handler directly, so 999 ticks need no real seconds. The tick count carries over
// from one mark to the next, which is why the marks must stand in rising order.
TEST_F(MainFormTest, ClockTicksIntoTheTimeLabel) {
    ClickTile(1);
    const std::pair<int, const char*> marks[] = {{1, "001"},  {9, "009"},   {10, "010"},
                                                 {99, "099"}, {100, "100"}, {999, "999"}};
    int ticks = 0;
    for (auto [at, text] : marks) {
        while (ticks < at) {
            form_->TimerTimer();
            ++ticks;
        }
        EXPECT_EQ(TimeCaption(), text);
        EXPECT_EQ(Elapsed(), at);
    }
}

TEST_F(MainFormTest, TheRealTimerTicksOncePerSecond) {
    QSignalSpy ticks(form_->Timer, &platform::TTimer::Timer);
    QElapsedTimer sinceClick;  // monotonic
    // The stopwatch starts before the click. Started after it, it could read a little under 1000
    // ms for a tick that came on time.
    sinceClick.start();
    ClickTile(1);
    ASSERT_TRUE(ticks.wait(5000)) << "no tick";
    // Never early; late only by as much as a busy machine delays it.
    EXPECT_GE(sinceClick.elapsed(), 1000);
    EXPECT_EQ(ticks.count(), 1);
    EXPECT_EQ(TimeCaption(), "001");
    EXPECT_EQ(Elapsed(), 1);
}

TEST_F(MainFormTest, ThousandthTickEndsTheGame) {
    form_->Normal->trigger();
    ClickTile(1);
    const testsupport::BeepCounter beeps(beepTally);
    // Ending the game opens a modal dialog, and the tick that opens it does not return until the
    // dialog is gone. The closer must therefore exist before the thousandth tick.
    ModalCloser closer;
    for (int i = 0; i < 999; ++i) form_->TimerTimer();
    EXPECT_EQ(TimeCaption(), "999");
    EXPECT_EQ(beeps.Count(), 0);

    form_->TimerTimer();

    EXPECT_EQ(beeps.Count(), 1);
    EXPECT_EQ(TimeCaption(), "000");
    EXPECT_EQ(Elapsed(), 0);
    EXPECT_FALSE(ClockRuns());
    EXPECT_EQ(form_->Timer->Interval(), 0);
    // The new deal after a time-out keeps the level that was chosen, here Normal.
    EXPECT_EQ(Level(), 1);
    ExpectConsistent();
}

TEST_F(MainFormTest, SolvingWithOneClickEndsTheGameAndDealsAnew) {
    // The last row is 13, 14, blank, 15, so one step of 15 to the left solves the board.
    DealThrough(form_->Reset, FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15}));
    const testsupport::BeepCounter beeps(beepTally);
    ModalCloser closer;

    ClickTile(15);

    EXPECT_EQ(beeps.Count(), 1);
    EXPECT_GT(testsupport::NotHome(Cells()), 0);
    EXPECT_FALSE(ClockRuns());
    EXPECT_EQ(form_->Timer->Interval(), 0);
    EXPECT_EQ(TimeCaption(), "000");
    ExpectConsistent();
}

TEST_F(MainFormTest, ResetAndF3GiveUpARunningGame) {
    ClickTile(1);
    form_->TimerTimer();
    ASSERT_EQ(TimeCaption(), "001");

    // Sends the key to the window, so the shortcut has to find its way to the Reset action by
    // itself.
    QTest::keyClick(form_, Qt::Key_F3);

    EXPECT_EQ(TimeCaption(), "000");
    EXPECT_FALSE(ClockRuns());
    EXPECT_EQ(form_->Timer->Interval(), 0);
    ExpectConsistent();
}

TEST_F(MainFormTest, QuitClosesLikeTheCloseBox) {
    form_->Quit->trigger();
    EXPECT_FALSE(form_->isVisible());
}

using MainFormStart = testsupport::InTempDir;

// A window given a dealer deals from it alone: the fixture's windows deal
// the same boards on every run, and the shared generator is not seeded.
TEST_F(MainFormStart, AGivenDealerIsTheOnlySourceOfDeals) {
    game::srand(12345);
    // A private generator with the shared one's seed. If the shared one's first number still
    // equals this one's first number at the end, no deal drew from it or seeded it anew.
    game::Random expectedShared(12345);
    session::Session first, second;
    TMainForm a(first, TestDealer());
    TMainForm b(second, TestDealer());
    EXPECT_EQ(BoardOf(a), BoardOf(b));
    game::Random fixed(20261214);
    game::Board expected;
    game::Deal(expected, fixed);
    EXPECT_EQ(BoardOf(a), expected);
    a.ResetClick();
    // The generator is not made afresh here: a second deal must carry on from where the first left
    // the sequence, not start again at the seed.
    game::Deal(expected, fixed);
    EXPECT_EQ(BoardOf(a), expected);
    EXPECT_EQ(game::rand(), expectedShared.Next()) << "the shared generator was seeded or drawn from";
}

// The deal is seeded with the time in whole seconds: two windows started in
// the same second deal the same board, the one the generator deals from that
// second's seed.
TEST_F(MainFormStart, SameSecondDealsTheSameBoard) {
    bool compared = false;
    for (int attempt = 0; attempt < 5 && !compared; ++attempt) {
        // Start just after a second turns over, so that both fit in it.
        for (const std::time_t last = std::time(nullptr); std::time(nullptr) == last;)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::time_t t0 = std::time(nullptr);
        session::Session first, second;
        TMainForm a(first), b(second);
        // If the second turned over while the windows were being built, their seeds may differ, so
        // the attempt is thrown away and tried again, up to five times.
        if (std::time(nullptr) != t0) continue;
        EXPECT_EQ(BoardOf(a), BoardOf(b));
        game::Random random(static_cast<std::uint32_t>(t0));
        game::Board expected;
        game::Deal(expected, random);
        EXPECT_EQ(BoardOf(a), expected);
        compared = true;
    }
    // Without this the test would pass without comparing anything if all five attempts ran over a
    // second's end.
    ASSERT_TRUE(compared) << "no two windows were started within one second";
}

}  // namespace
