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

#include "forms/main/Zelumo_U.h"
#include "game/Shuffle.h"
#include "platform/ui/ErrorBox.h"
#include "support/Boards.h"
#include "support/TempDir.h"

// The main window in a temporary current folder (closing it writes the
// ranking file there), made by Start() so that a test can put a file there
// first; MainFormFixture starts it at once. Error boxes go to `errors`: a
// test takes those it expects, and any left over fail it.

using testsupport::BlankOf;
using testsupport::FromRows;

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
    void SetUp() override {
        InTempDir::SetUp();
        platform::SetErrorSink([this](const std::string& text) { errors.push_back(text); });
    }
    void TearDown() override {
        delete MainForm;
        MainForm = nullptr;
        form_ = nullptr;
        platform::SetErrorSink(nullptr);
        EXPECT_EQ(errors, std::vector<std::string>{}) << "error boxes no test looked at";
        InTempDir::TearDown();
    }

    // The window shown, as start-up shows it.
    TMainForm& Start() {
        form_ = new TMainForm(nullptr, TestDealer());
        MainForm = form_;
        form_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form_));
        return *form_;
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
        const game::Square blank = BlankOf(form_->Cells());
        for (int col = 1; col <= 4; ++col)
            for (int row = 1; row <= 4; ++row)
                if (std::abs(col - blank.col) + std::abs(row - blank.row) > 1) {
                    ClickTile(form_->Cells()[col][row]);
                    ASSERT_EQ(form_->IsStarted(), 1);
                    return;
                }
    }

    // Where the tile on (col, row) stands in the board container, as laid
    // out: squares of 48 pixels inside the container's one-pixel bevel.
    static QPoint PlaceOf(int col, int row) { return {1 + 48 * (col - 1), 1 + 48 * (row - 1)}; }
    static QPoint PlaceOf(game::Square sq) { return PlaceOf(sq.col, sq.row); }

    // The board holds 0 to 15 once each; every panel stands on the square
    // holding its tile and is yellow exactly when home; the rest counter
    // reads the tiles away in two digits.
    void ExpectConsistent() const {
        std::vector<int> rows = testsupport::Rows(form_->Cells());
        for (int i = 0; i < 16; ++i) {
            const int v = rows[std::size_t(i)];
            if (v == game::Blank) continue;
            EXPECT_EQ(form_->Tile(v)->pos(), PlaceOf(i % 4 + 1, i / 4 + 1)) << "panel " << v;
            EXPECT_EQ(form_->Tile(v)->Color(), v == i + 1 ? platform::clYellow : platform::clBtnFace) << "panel " << v;
        }
        EXPECT_EQ(form_->RestCaption(), QString::asprintf("%02d", testsupport::NotHome(form_->Cells())));
        std::sort(rows.begin(), rows.end());
        for (int v = 0; v < 16; ++v) ASSERT_EQ(rows[std::size_t(v)], v) << "the board lost or doubled a tile";
    }

    QStringList Captions() const {
        QStringList out;
        for (int n = 1; n <= 15; ++n) out << form_->Tile(n)->Caption();
        return out;
    }

    TMainForm* form_ = nullptr;
    std::vector<std::string> errors;
};

// The window started before the test body runs.
class MainFormFixture : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Start();
    }
};
