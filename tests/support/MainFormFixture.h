#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <QAction>
#include <QTest>

#include "forms/main/Zelumo_U.h"
#include "game/Geometry.h"
#include "game/Texts.h"
#include "platform/ErrorBox.h"
#include "support/Boards.h"
#include "support/TempDir.h"

// The main window in a temporary current folder (closing it writes the
// ranking file there), made by Start() so that a test can put a file there
// first; MainFormFixture starts it at once. Error boxes go to `errors`: a
// test takes those it expects, and any left over fail it.

using testsupport::BlankOf;
using testsupport::FromRows;

// Deals `board` the way a player gets a new one: `command` (Reset or a
// level) starts a new game, whose deal comes out as `board`.
inline void DealThrough(QAction* command, const game::Board& board) {
    SetDealer([board](game::Board& out) { out = board; });
    command->trigger();
    SetDealer(nullptr);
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
        form_ = new TMainForm();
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

    game::Square SquareOfPanel(int n) const {
        const platform::TPanel* p = form_->Tile(n);
        return game::SquareAt(p->x(), p->y(), p->width(), p->height());
    }

    // Every panel stands on the square that holds its tile; the rest text counts.
    void ExpectConsistent() const {
        const game::Board& b = form_->Cells();
        ASSERT_TRUE(game::IsValid(b));
        for (int n = 1; n <= 15; ++n) {
            const game::Square sq = SquareOfPanel(n);
            EXPECT_EQ(b[sq.col][sq.row], n) << "panel " << n;
            EXPECT_EQ(form_->Tile(n)->Color(), game::AtHome(b, n) ? platform::clYellow : platform::clBtnFace);
        }
        EXPECT_EQ(form_->RestCaption().toStdString(), game::RestText(game::CountNotHome(b)));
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
