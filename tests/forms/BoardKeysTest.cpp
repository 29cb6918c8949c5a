// The board from the keyboard: one tab stop, the focus moved square by
// square with the arrows, Space and Enter clicking as the mouse does, a
// focus frame only once the keyboard is used, the focus told to screen
// readers.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <vector>

#include "support/BeepCounter.h"
#include "support/MainFormFixture.h"
#include "support/ModalCloser.h"

using platform::TPanel;

namespace {

// The empty square on (3, 3), between 10, 11, 7 and 15.
const game::Board kDeal = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 11, 13, 14, 15, 12});
// One move from solved: 15 on (4, 4) beside the empty square.
const game::Board kAlmost = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15});

QImage Picture(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

class BoardKeysTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        DealThrough(form_->Reset, kDeal);
        form_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_));
    }

    // Keys as the keyboard gives them: to the window, which hands them to
    // the focused widget.
    void Press(Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(form_->windowHandle(), key, mods); }

    bool BoardHasFocus() const {
        QWidget* f = QApplication::focusWidget();
        return f && (f == form_->Panel || form_->Panel->isAncestorOf(f));
    }
    // What is on (col, row): its tile, or the board for the empty square.
    QWidget* On(int col, int row) const {
        const int v = Cells()[col][row];
        return v == game::Blank ? static_cast<QWidget*>(form_->Panel) : form_->Tile(v);
    }
    // The panels that draw a focus frame.
    std::vector<TPanel*> Framed() const {
        std::vector<TPanel*> out;
        if (!form_->Panel->FocusFrame().isEmpty()) out.push_back(form_->Panel);
        for (int n = 1; n <= 15; ++n)
            if (!form_->Tile(n)->FocusFrame().isEmpty()) out.push_back(form_->Tile(n));
        return out;
    }
    void ExpectFocusOn(int col, int row) {
        EXPECT_EQ(QApplication::focusWidget(), On(col, row)) << col << "," << row;
        const std::vector<TPanel*> framed = Framed();
        ASSERT_EQ(framed.size(), 1u);
        EXPECT_EQ(framed[0], On(col, row));
        if (framed[0] == form_->Panel) {
            // Around the empty square, inside it.
            EXPECT_TRUE(QRect(PlaceOf(col, row), QSize(48, 48)).contains(form_->Panel->FocusFrame()));
        }
    }
    // From wherever the focus is, to (col, row), by arrows alone.
    void Walk(int col, int row) {
        for (int i = 0; i < 3; ++i) Press(Qt::Key_Left), Press(Qt::Key_Up);
        for (int c = 1; c < col; ++c) Press(Qt::Key_Right);
        for (int r = 1; r < row; ++r) Press(Qt::Key_Down);
    }
};

TEST_F(BoardKeysTest, TabEntersAndLeavesTheBoardAsOneStop) {
    EXPECT_TRUE(Framed().empty());
    for (Qt::Key in : {Qt::Key_Tab, Qt::Key_Backtab}) {
        SCOPED_TRACE(in == Qt::Key_Tab ? "Tab" : "Backtab");
        Press(in);
        ASSERT_TRUE(BoardHasFocus());
        ExpectFocusOn(1, 1);
        // One stop: the next Tab leaves the board, whichever tile has the
        // focus, and the frame goes with it.
        Press(Qt::Key_Right);
        Press(in);
        EXPECT_FALSE(BoardHasFocus());
        EXPECT_TRUE(Framed().empty());
        // Back in, on the square it left.
        Press(in);
        ExpectFocusOn(2, 1);
        Press(Qt::Key_Left);
        Press(in);
        ASSERT_FALSE(BoardHasFocus());
    }
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(BoardHasFocus());
}

TEST_F(BoardKeysTest, ArrowsMoveTheFocusNotTheTiles) {
    Press(Qt::Key_Tab);
    const game::Board before = Cells();
    struct Step {
        Qt::Key key;
        int col, row;
    };
    const Step steps[] = {
        {Qt::Key_Left, 1, 1},  {Qt::Key_Up, 1, 1},  // edges hold
        {Qt::Key_Right, 2, 1}, {Qt::Key_Right, 3, 1}, {Qt::Key_Right, 4, 1}, {Qt::Key_Right, 4, 1},
        {Qt::Key_Down, 4, 2},  {Qt::Key_Down, 4, 3},  {Qt::Key_Down, 4, 4},  {Qt::Key_Down, 4, 4},
        {Qt::Key_Left, 3, 4},  {Qt::Key_Up, 3, 3},  // the empty square takes the focus
        {Qt::Key_Left, 2, 3},  {Qt::Key_Up, 2, 2},
    };
    for (const Step& s : steps) {
        Press(s.key);
        ExpectFocusOn(s.col, s.row);
        EXPECT_EQ(Cells(), before) << "an arrow moved a tile";
        EXPECT_FALSE(ClockRuns()) << "an arrow started the clock";
    }
    // Arrows with a modifier are not the board's.
    Press(Qt::Key_Right, Qt::ControlModifier);
    ExpectFocusOn(2, 2);
}

TEST_F(BoardKeysTest, SpaceAndEnterClickAsTheMouseDoes) {
    Press(Qt::Key_Tab);
    struct Case {
        Qt::Key key;
        int col, row;  // the square clicked
        int toCol;     // the column the tile slides to, 0 for none
    };
    // 11 slides left into the empty square and back; 1 cannot move.
    const Case cases[] = {{Qt::Key_Space, 4, 3, 3}, {Qt::Key_Return, 3, 3, 4}, {Qt::Key_Enter, 1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        Walk(c.col, c.row);
        ExpectFocusOn(c.col, c.row);
        const int tile = Cells()[c.col][c.row];
        ASSERT_GE(tile, 1);
        QSignalSpy clicks(form_->Tile(tile), &TPanel::Click);
        const game::Board before = Cells();
        Press(c.key);
        EXPECT_EQ(clicks.count(), 1) << "not the mouse's click";
        // The clock starts with the first click, move or not.
        EXPECT_TRUE(ClockRuns());
        EXPECT_EQ(form_->Timer->Interval(), 1000);
        if (c.toCol) {
            EXPECT_EQ(Cells()[c.toCol][c.row], tile);
            EXPECT_EQ(Cells()[c.col][c.row], game::Blank);
        } else {
            EXPECT_EQ(Cells(), before);
        }
        ExpectConsistent();
        // The focus stays on its square, now empty where the tile left it.
        ExpectFocusOn(c.col, c.row);
    }
    // A held key clicks once: no beep on the square the tile left.
    Walk(4, 3);
    testsupport::BeepCounter beeps(beepTally);
    QTest::sendKeyEvent(QTest::Press, form_->windowHandle(), Qt::Key_Space, QStringLiteral(" "), {});
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QApplication::sendEvent(QApplication::focusWidget(), &repeat);
    }
    QTest::sendKeyEvent(QTest::Release, form_->windowHandle(), Qt::Key_Space, QStringLiteral(" "), {});
    EXPECT_EQ(Cells()[3][3], 11);
    EXPECT_EQ(Cells()[4][3], game::Blank);
    EXPECT_EQ(beeps.Count(), 0);
}

TEST_F(BoardKeysTest, TheEmptySquareBeepsAndStartsNothing) {
    Press(Qt::Key_Tab);
    Walk(3, 3);
    ExpectFocusOn(3, 3);
    ASSERT_EQ(On(3, 3), form_->Panel);
    const game::Board before = Cells();
    QSignalSpy clicks(form_->Panel, &TPanel::Click);
    testsupport::BeepCounter beeps(beepTally);
    Press(Qt::Key_Space);
    Press(Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(beeps.Count(), 2);
    EXPECT_EQ(Cells(), before);
    EXPECT_FALSE(ClockRuns());
    EXPECT_EQ(form_->Timer->Interval(), 0);
}

TEST_F(BoardKeysTest, ASolvedGameFromTheKeysDealsAgainWithTheFocusOnItsSquare) {
    DealThrough(form_->Reset, kAlmost);
    ModalCloser closer;
    Press(Qt::Key_Tab);
    Walk(4, 4);
    Press(Qt::Key_Space);  // 15 slides home: solved, result, new deal
    EXPECT_EQ(closer.Closed(), 1);
    EXPECT_FALSE(ClockRuns());
    EXPECT_NE(Cells(), kAlmost);
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_));
    ASSERT_TRUE(BoardHasFocus());
    ExpectFocusOn(4, 4);
    // F3 deals too: the focus stays on its square.
    Press(Qt::Key_Up);
    Press(Qt::Key_F3);
    ExpectFocusOn(4, 3);
}

// A mouse player's window is today's, pixel for pixel: no frame anywhere,
// every tile painted as a panel of its own would be.
TEST_F(BoardKeysTest, AMousePlayerSeesNoFocusFrame) {
    const auto tileAsAlone = [](TPanel* tile) {
        TPanel alone;
        alone.resize(tile->size());
        alone.setFont(tile->font());
        alone.setPalette(tile->palette());
        alone.SetCaption(tile->Caption());
        alone.SetColor(tile->Color());
        return Picture(&alone);
    };
    const auto expectPlain = [&] {
        EXPECT_TRUE(Framed().empty());
        for (int n = 1; n <= 15; ++n) EXPECT_EQ(Picture(form_->Tile(n)), tileAsAlone(form_->Tile(n))) << "tile " << n;
        // The empty square shows the board's colour only.
        const game::Square blank = BlankOf(Cells());
        const QImage board = Picture(form_->Panel);
        const QImage square = board.copy(QRect(PlaceOf(blank), QSize(48, 48)));
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) ASSERT_EQ(square.pixel(x, y), square.pixel(0, 0)) << x << "," << y;
    };
    expectPlain();
    ClickTile(15);
    ClickTile(14);
    ClickAt(form_->Panel, PlaceOf(BlankOf(Cells())) + QPoint(24, 24));
    // Clicks focus nothing; the window's own activation may have given the
    // board the focus, but shows no frame for it.
    expectPlain();
    // A Space before any other key shows the frame and clicks nothing.
    if (BoardHasFocus()) {
        const game::Board before = Cells();
        Press(Qt::Key_Space);
        EXPECT_EQ(Cells(), before);
        EXPECT_EQ(Framed().size(), 1u);
    } else {
        Press(Qt::Key_Tab);
    }
    // Once the keyboard is used the frame is there, and differs.
    TPanel* framed = Framed().at(0);
    if (framed != form_->Panel) {
        EXPECT_NE(Picture(framed), tileAsAlone(framed));
    }
}

// What a screen reader asks of the focused square.
TEST_F(BoardKeysTest, TheFocusedTileReadsAsFocused) {
    Press(Qt::Key_Tab);
    Press(Qt::Key_Down);
    QAccessibleInterface* tile = QAccessible::queryAccessibleInterface(On(1, 2));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->role(), QAccessible::Button);
    EXPECT_TRUE(tile->state().focused);
    EXPECT_TRUE(tile->state().focusable);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(On(1, 1))->state().focused);
}

// Qt sends accessibility events only while a screen reader's bus listens:
// test_board_keys_bus runs this on one.
TEST_F(BoardKeysTest, FocusMovesAreAnnounced) {
    if (qEnvironmentVariableIsSet("ZELUMO_A11Y_BUS")) {
        ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 20000))
            << "accessibility is not active on the bus";
    } else if (!QAccessible::isActive()) {
        GTEST_SKIP() << "no accessibility bus here, so Qt sends no events; test_board_keys_bus runs this";
    }
    struct Log {
        static void Handle(QAccessibleEvent* event) {
            if (event->type() != QAccessible::Focus) return;
            if (event->object())
                focused().push_back(event->object());
            else
                squares().push_back(event->accessibleInterface());
        }
        static std::vector<QObject*>& focused() {
            static std::vector<QObject*> list;
            return list;
        }
        // Squares without a widget of their own.
        static std::vector<QAccessibleInterface*>& squares() {
            static std::vector<QAccessibleInterface*> list;
            return list;
        }
    };
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(&Log::Handle);
    // (The window's activation may have put the focus on the board
    // already, and told so; the first Tab then only shows the frame.)
    Press(Qt::Key_Tab);
    Log::focused().clear();
    Press(Qt::Key_Right);
    ASSERT_FALSE(Log::focused().empty());
    EXPECT_EQ(Log::focused().back(), On(2, 1));
    Press(Qt::Key_Tab);  // out
    Log::focused().clear();
    Press(Qt::Key_Tab);  // in again
    ASSERT_FALSE(Log::focused().empty());
    EXPECT_EQ(Log::focused().back(), On(2, 1));
    Log::squares().clear();
    Walk(3, 3);
    EXPECT_EQ(Log::focused().back(), form_->Panel);  // the board, on the empty square
    // Then the empty square itself.
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(form_->Panel);
    QAccessibleInterface* empty = board->tableInterface()->cellAt(2, 2);
    ASSERT_EQ(empty->text(QAccessible::Name), QStringLiteral("empty"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Log::squares().empty(); }, 2000));
    EXPECT_EQ(Log::squares().back(), empty);
    EXPECT_TRUE(empty->state().focused);
    Press(Qt::Key_Left);
    EXPECT_EQ(Log::focused().back(), On(2, 3));
    QAccessible::installUpdateHandler(previous);
}

}  // namespace
