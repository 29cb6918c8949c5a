#pragma once
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "forms/main/Zelumo_U.h"
#include "game/Geometry.h"
#include "game/Texts.h"
#include "support/Boards.h"

// A shown main window in a temporary current directory (closing it writes
// the ranking file there), with helpers that click through the window.

using testsupport::BlankOf;
using testsupport::FromRows;

// Deals `board` the way a player gets a new one: `command` (Reset or a
// level) starts a new game, whose deal comes out as `board`.
inline void DealThrough(QAction* command, const game::Board& board) {
    SetDealer([board](game::Board& out) { out = board; });
    command->trigger();
    SetDealer(nullptr);
}

class MainFormFixture : public testing::Test {
protected:
    void SetUp() override {
        // Closing the window writes the ranking file into the current directory.
        ASSERT_TRUE(dir_.isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        form_ = new TMainForm();
        MainForm = form_;
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
    }
    void TearDown() override {
        MainForm = nullptr;
        delete form_;
        QDir::setCurrent(previous_);
    }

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

    QTemporaryDir dir_;
    QString previous_;
    TMainForm* form_ = nullptr;
};
