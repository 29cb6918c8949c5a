#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QAction>
#include <QTest>

#include "app/Shell.h"
#include "forms/main/Zelumo_U.h"
#include "game/Shuffle.h"
#include "platform/core/Errors.h"
#include "support/BeepCounter.h"
#include "support/Boards.h"
#include "support/TempDir.h"

// The program's shell and its main window in a temporary current folder
// (closing it writes the ranking file there), made by Start() so that a
// test can put a file there first; MainFormFixture starts it at once. The
// window's error boxes go to `errors`: a test takes those it expects, and
// any left over fail it. Its beeps go to `beepTally`.

using testsupport::BlankOf;
using testsupport::FromRows;

// The board as a window shows it: each tile on the square its panel stands
// on (a square with two panels, or none, keeps the last or 0).
inline game::Board BoardOf(const TMainForm& form) {
    game::Board board;
    game::SetSolved(board);
    for (int col = 1; col <= 4; ++col)
        for (int row = 1; row <= 4; ++row) board[col][row] = game::Blank;
    for (int n = 1; n <= 15; ++n) {
        const QPoint at = form.Tile(n)->pos();
        const int col = (at.x() - 1) / 48 + 1, row = (at.y() - 1) / 48 + 1;
        if (col >= 1 && col <= 4 && row >= 1 && row <= 4) board[col][row] = n;
    }
    return board;
}

// The board the fixture's window deals next, once; when empty, the
// program's own shuffle deals.
inline std::optional<game::Board>& NextDeal() {
    static std::optional<game::Board> board;
    return board;
}

// Deals from a generator of its own with a fixed seed, so that a window
// test plays the same deals on every run; the shared generator is left
// alone (only a window made without a dealer seeds it, from the clock).
inline game::Dealer TestDealer() {
    auto random = std::make_shared<game::Random>(20261214);
    return [random](game::Board& out) {
        if (std::optional<game::Board>& board = NextDeal()) {
            out = *board;
            board.reset();
        } else {
            game::Deal(out, *random);
        }
    };
}

// Deals `board` the way a player gets a new one: `command` (Reset or a
// level) starts a new game, whose deal comes out as `board`.
inline void DealThrough(QAction* command, const game::Board& board) {
    NextDeal() = board;
    command->trigger();
    EXPECT_FALSE(NextDeal()) << "the command dealt no new board";
    NextDeal().reset();
}

class MainWindowTest : public testsupport::InTempDir {
protected:
    void TearDown() override {
        shell_.reset();
        form_ = nullptr;
        EXPECT_EQ(errors, std::vector<std::string>{}) << "error boxes no test looked at";
        InTempDir::TearDown();
    }

    // The window shown, as start-up shows it.
    TMainForm& Start() {
        Make();
        form_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form_));
        return *form_;
    }
    // The shell and its window, not shown yet.
    TMainForm& Make() {
        app::ShellOptions options;
        options.deal = TestDealer();
        options.outlets.beep = beepTally.Beeper();
        options.outlets.showError = [this](const platform::Exception& e) {
            errors.push_back(platform::ErrorBoxText(e.Message()));
        };
        shell_ = std::make_unique<app::Shell>(std::move(options));
        form_ = &shell_->Window();
        return *form_;
    }
    // The same on a ranking file that holds `table`.
    TMainForm& StartWith(const scores::RankingTable& table) {
        scores::SaveRanking(table);
        return Start();
    }

    // The error boxes shown so far; they count as seen.
    std::vector<std::string> TakeErrors() { return std::exchange(errors, {}); }

    // Clicks a widget through the window, so the hit test is real.
    void ClickAt(QWidget* target, QPoint local) {
        QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, target->mapTo(form_, local));
    }
    void ClickTile(int n) { ClickAt(form_->Tile(n), form_->Tile(n)->rect().center()); }
    // Starts the clock as a player does, by clicking a tile that cannot
    // move: the timer runs and the board stays as dealt.
    void StartClock() {
        const game::Square blank = BlankOf(Cells());
        for (int col = 1; col <= 4; ++col)
            for (int row = 1; row <= 4; ++row)
                if (std::abs(col - blank.col) + std::abs(row - blank.row) > 1) {
                    ClickTile(Cells()[col][row]);
                    ASSERT_TRUE(ClockRuns());
                    return;
                }
    }

    game::Board Cells() const { return BoardOf(*form_); }
    // The clock's timer runs.
    bool ClockRuns() const { return form_->Timer->Interval() == 1000; }
    QString TimeCaption() const { return form_->TimeLabel->Caption(); }
    QString RestCaption() const { return form_->RestLabel->Caption(); }
    int Elapsed() const { return TimeCaption().toInt(); }
    // The level checked in the Option menu: 0 Easy, 1 Normal, 2 Hard.
    int Level() const { return form_->Easy->isChecked() ? 0 : form_->Normal->isChecked() ? 1 : 2; }
    // The session's table, as results go into it.
    const scores::RankingTable& Table() const { return shell_->Session().Ranking(); }

    // Where the tile on (col, row) stands in the board container, as laid
    // out: squares of 48 pixels inside the container's one-pixel bevel.
    static QPoint PlaceOf(int col, int row) { return {1 + 48 * (col - 1), 1 + 48 * (row - 1)}; }
    static QPoint PlaceOf(game::Square sq) { return PlaceOf(sq.col, sq.row); }

    // The board holds 0 to 15 once each; every panel stands on the square
    // holding its tile and is yellow exactly when home; the rest counter
    // reads the tiles away in two digits.
    void ExpectConsistent() const {
        std::vector<int> rows = testsupport::Rows(Cells());
        for (int i = 0; i < 16; ++i) {
            const int v = rows[std::size_t(i)];
            if (v == game::Blank) continue;
            EXPECT_EQ(form_->Tile(v)->pos(), PlaceOf(i % 4 + 1, i / 4 + 1)) << "panel " << v;
            EXPECT_EQ(form_->Tile(v)->Color(), v == i + 1 ? platform::clYellow : platform::clBtnFace) << "panel " << v;
        }
        EXPECT_EQ(RestCaption(), QString::asprintf("%02d", testsupport::NotHome(Cells())));
        std::sort(rows.begin(), rows.end());
        for (int v = 0; v < 16; ++v) ASSERT_EQ(rows[std::size_t(v)], v) << "the board lost or doubled a tile";
    }

    QStringList Captions() const {
        QStringList out;
        for (int n = 1; n <= 15; ++n) out << form_->Tile(n)->Caption();
        return out;
    }

    std::unique_ptr<app::Shell> shell_;
    TMainForm* form_ = nullptr;
    std::vector<std::string> errors;
    testsupport::BeepTally beepTally;
};

// The window started before the test body runs.
class MainFormFixture : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Start();
    }
};
