// What a screen reader learns through Qt's accessibility interfaces: the
// tiles, the counters and the texts of every window, and the events that
// announce their changes.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdlib>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "forms/dialogs/About_U.h"
#include "forms/dialogs/Msg_U.h"
#include "forms/dialogs/Read.h"
#include "forms/dialogs/ReadMeText.h"
#include "forms/dialogs/Score_U.h"
#include "platform/ui/CustomLabel.h"
#include "platform/ui/Grids.h"
#include "support/BeepCounter.h"
#include "support/MainFormFixture.h"
#include "support/ModalCloser.h"

using platform::TCustomLabel;

namespace {

QAccessibleInterface* Acc(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(iface, nullptr);
    return iface;
}

QString Name(QObject* object) { return Acc(object)->text(QAccessible::Name); }

// A screen reader meets a window once it is on the screen (Qt 6.11 names
// a window that was never shown with an empty name).
void Show(QWidget& window) {
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window)) << window.windowTitle().toStdString();
}

void ExpectScoreGridRead(platform::TStringGrid* grid);

// Records the accessibility events sent while it lives.
class EventLog {
public:
    EventLog() {
        log_ = this;
        previous_ = QAccessible::installUpdateHandler(&EventLog::Handle);
    }
    ~EventLog() {
        QAccessible::installUpdateHandler(previous_);
        log_ = nullptr;
    }
    int Count(QObject* object, QAccessible::Event type) const {
        int n = 0;
        for (const auto& e : events_) n += e.object == object && e.type == type;
        return n;
    }
    QVariant LastValue(QObject* object) const {
        QVariant v;
        for (const auto& e : events_)
            if (e.object == object && e.type == QAccessible::ValueChanged) v = e.value;
        return v;
    }
    void Clear() { events_.clear(); }

private:
    struct Event {
        QObject* object;
        QAccessible::Event type;
        QVariant value;
    };
    static void Handle(QAccessibleEvent* event) {
        QVariant value;
        if (event->type() == QAccessible::ValueChanged)
            value = static_cast<QAccessibleValueChangeEvent*>(event)->value();
        log_->events_.push_back({event->object(), event->type(), value});
    }
    static inline EventLog* log_ = nullptr;
    QAccessible::UpdateHandler previous_ = nullptr;
    std::vector<Event> events_;
};

// Qt sends accessibility events only while a screen reader's bus listens;
// test_accessibility_bus runs these tests on one. Qt learns that the bus
// listens from replies that come a moment after start-up (seconds on a
// loaded machine).
#define REQUIRE_ACTIVE_ACCESSIBILITY()                                                                            \
    do {                                                                                                          \
        if (qEnvironmentVariableIsSet("ZELUMO_A11Y_BUS")) {                                                       \
            if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 20000))                                  \
                FAIL() << "accessibility is not active on the bus";                                               \
        } else if (!QAccessible::isActive()) {                                                                    \
            GTEST_SKIP() << "no accessibility bus here, so Qt sends no events; test_accessibility_bus runs this"; \
        }                                                                                                         \
    } while (false)

class Accessibility : public MainFormFixture {
protected:
    // Every tile reads as a button named by what it shows, described as
    // "home" exactly while it stands on its home square.
    void ExpectTilesRead() {
        for (int n = 1; n <= 15; ++n) {
            QAccessibleInterface* tile = Acc(form_->Tile(n));
            EXPECT_EQ(tile->role(), QAccessible::Button) << "tile " << n;
            EXPECT_EQ(tile->text(QAccessible::Name), form_->Tile(n)->Caption()) << "tile " << n;
            EXPECT_EQ(tile->text(QAccessible::Description),
                      testsupport::AtHome(Cells(), n) ? QStringLiteral("home") : QString())
                << "tile " << n;
        }
    }
    // The board reads as a table of 4 x 4 squares in board order: each
    // square's cell is the tile the window shows there (where its panel
    // stands), the one square without a tile a cell named "empty"; and a
    // reader pointing at a square finds its cell.
    void ExpectBoardRead() {
        QAccessibleInterface* board = Acc(form_->Panel);
        EXPECT_EQ(board->role(), QAccessible::Table);
        QAccessibleTableInterface* table = board->tableInterface();
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->rowCount(), 4);
        ASSERT_EQ(table->columnCount(), 4);
        ASSERT_EQ(board->childCount(), 16);
        std::map<std::pair<int, int>, QObject*> shown;
        for (int n = 1; n <= 15; ++n) {
            const QPoint at = form_->Tile(n)->pos() - QPoint(1, 1);
            shown[{at.y() / 48, at.x() / 48}] = form_->Tile(n);
        }
        int empty = 0;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) {
                SCOPED_TRACE(testing::Message() << "row " << row << ", column " << col);
                QAccessibleInterface* cell = table->cellAt(row, col);
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(board->child(row * 4 + col), cell);
                EXPECT_EQ(board->indexOfChild(cell), row * 4 + col);
                EXPECT_EQ(cell->parent(), board);
                QAccessibleTableCellInterface* place = cell->tableCellInterface();
                ASSERT_NE(place, nullptr);
                EXPECT_EQ(place->rowIndex(), row);
                EXPECT_EQ(place->columnIndex(), col);
                EXPECT_EQ(place->rowExtent(), 1);
                EXPECT_EQ(place->columnExtent(), 1);
                EXPECT_EQ(place->table(), board);
                const auto tile = shown.find({row, col});
                if (tile != shown.end()) {
                    EXPECT_EQ(cell->object(), tile->second);
                    EXPECT_EQ(cell->role(), QAccessible::Button);
                } else {
                    ++empty;
                    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("empty"));
                    EXPECT_EQ(cell->role(), QAccessible::Cell);
                    EXPECT_EQ(cell->rect(),
                              QRect(form_->Panel->mapToGlobal(QPoint(1 + col * 48, 1 + row * 48)), QSize(48, 48)));
                }
                const QPoint centre = cell->rect().center();
                EXPECT_EQ(board->childAt(centre.x(), centre.y()), cell);
            }
        EXPECT_EQ(empty, 1);
    }
    // A tile next to the empty square, other than the one just moved, so
    // that a run of moves wanders over the board.
    int Movable() {
        const game::Square blank = BlankOf(Cells());
        const game::Board& b = Cells();
        std::vector<int> tiles;
        for (auto [dc, dr] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
            const int v = b[blank.col + dc][blank.row + dr];
            if (v >= 1 && v <= 15 && v != last_) tiles.push_back(v);
        }
        last_ = tiles.empty() ? 0 : tiles[random_() % tiles.size()];
        return last_;
    }
    std::minstd_rand random_{7};
    int last_ = 0;
};

TEST_F(Accessibility, TilesReadTheirCaptionAndHomeInEveryLevel) {
    ModalCloser closer;  // a move may solve the board
    struct Case {
        QAction* level;
        const char* name;
    };
    for (const Case& c : {Case{form_->Easy, "Easy"}, Case{form_->Normal, "Normal"}, Case{form_->Hard, "Hard"}}) {
        SCOPED_TRACE(c.name);
        c.level->trigger();
        ExpectTilesRead();
        for (int i = 0; i < 40; ++i) ClickTile(Movable());
        ExpectTilesRead();
    }
    for (int n = 1; n <= 15; ++n) EXPECT_EQ(Name(form_->Tile(n)), QStringLiteral("?"));
}

TEST_F(Accessibility, BoardReadsAsATableInBoardOrderAsTheTilesMove) {
    ModalCloser closer;  // a move may solve the board
    ExpectBoardRead();
    for (int i = 0; i < 30; ++i) {
        ClickTile(Movable());
        ExpectBoardRead();
    }
    form_->Hard->trigger();
    ExpectBoardRead();
}

TEST_F(Accessibility, PressingTheEmptySquareDoesWhatAClickThereDoes) {
    QAccessibleTableInterface* table = Acc(form_->Panel)->tableInterface();
    ASSERT_NE(table, nullptr);
    const game::Square blank = BlankOf(Cells());
    QAccessibleInterface* empty = table->cellAt(blank.row - 1, blank.col - 1);
    ASSERT_NE(empty, nullptr);
    QAccessibleActionInterface* actions = empty->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    const game::Board before = Cells();
    const testsupport::BeepCounter beeps(beepTally);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(beeps.Count(), 1);
    EXPECT_EQ(Cells(), before);
    EXPECT_FALSE(ClockRuns());
}

TEST_F(Accessibility, PressingATileMovesItLikeAClick) {
    const int n = Movable();
    ASSERT_NE(n, 0);
    const game::Square blank = BlankOf(Cells());
    QAccessibleActionInterface* actions = Acc(form_->Tile(n))->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(Cells()[blank.col][blank.row], n);
    EXPECT_TRUE(ClockRuns());
    // The line under the menu is a separator.
    EXPECT_EQ(Acc(form_->Bevel1)->role(), QAccessible::Separator);
}

TEST_F(Accessibility, TileChangesAreAnnounced) {
    REQUIRE_ACTIVE_ACCESSIBILITY();
    ModalCloser closer;
    EventLog log;
    // Moves change whether tiles are home: each change, and only a change,
    // is announced on that tile.
    int changes = 0;
    for (int i = 0; i < 200 && changes < 3; ++i) {
        const int n = Movable();
        std::map<int, bool> before;
        for (int t = 1; t <= 15; ++t) before[t] = testsupport::AtHome(Cells(), t);
        log.Clear();
        ClickTile(n);
        if (closer.Closed()) break;  // solved: a new deal changes everything
        for (int t = 1; t <= 15; ++t) {
            const bool changed = before[t] != testsupport::AtHome(Cells(), t);
            changes += changed;
            EXPECT_EQ(log.Count(form_->Tile(t), QAccessible::DescriptionChanged), changed ? 1 : 0) << "tile " << t;
        }
    }
    EXPECT_GE(changes, 1);
    // New captions are announced: Hard turns every tile into "?".
    log.Clear();
    form_->Hard->trigger();
    for (int n = 1; n <= 15; ++n) EXPECT_GE(log.Count(form_->Tile(n), QAccessible::NameChanged), 1) << "tile " << n;
}

TEST_F(Accessibility, MovesAreAnnouncedOnTheBoard) {
    REQUIRE_ACTIVE_ACCESSIBILITY();
    ModalCloser closer;
    ExpectBoardRead();  // read as it was made, while the bus listened
    EventLog log;
    // A move changes the table's cells; a click that moves nothing does not.
    const int n = Movable();
    ClickTile(n);
    EXPECT_EQ(log.Count(form_->Panel, QAccessible::ObjectReorder), 1);
    EXPECT_EQ(log.Count(form_->Panel, QAccessible::TableModelChanged), 1);
    ExpectBoardRead();
    log.Clear();
    const game::Square blank = BlankOf(Cells());
    for (int tile = 1; tile <= 15; ++tile) {
        const QPoint place = form_->Tile(tile)->pos();
        const game::Square at{(place.x() - 1) / 48 + 1, (place.y() - 1) / 48 + 1};
        if (std::abs(at.col - blank.col) + std::abs(at.row - blank.row) > 1) {
            ClickTile(tile);
            break;
        }
    }
    EXPECT_EQ(log.Count(form_->Panel, QAccessible::ObjectReorder), 0);
    // So does a new deal.
    form_->Reset->trigger();
    EXPECT_EQ(log.Count(form_->Panel, QAccessible::ObjectReorder), 1);
    ExpectBoardRead();
}

TEST_F(Accessibility, CountersReadRestAndTimeWithTheirValues) {
    struct Case {
        TExLabel* label;
        const char* name;
    };
    for (const Case& c : {Case{form_->RestLabel, "Rest"}, Case{form_->TimeLabel, "Time"}}) {
        QAccessibleInterface* counter = Acc(c.label);
        EXPECT_EQ(counter->role(), QAccessible::StaticText);
        EXPECT_EQ(counter->text(QAccessible::Name), QString::fromLatin1(c.name));
        EXPECT_EQ(counter->text(QAccessible::Value), c.label->Caption());
        ASSERT_NE(counter->valueInterface(), nullptr) << c.name;
        EXPECT_EQ(counter->valueInterface()->currentValue(), QVariant(c.label->Caption().toInt()));
    }
    EXPECT_EQ(Name(form_->RLabel), QStringLiteral("Rest :"));
    EXPECT_EQ(Name(form_->TLabel), QStringLiteral("Time :"));
    EXPECT_EQ(Acc(form_->RLabel)->valueInterface(), nullptr);
}

TEST_F(Accessibility, CounterChangesAreAnnounced) {
    REQUIRE_ACTIVE_ACCESSIBILITY();
    StartClock();
    EventLog log;
    // Each tick is announced as the clock's new value.
    form_->TimerTimer();
    form_->TimerTimer();
    EXPECT_EQ(Acc(form_->TimeLabel)->text(QAccessible::Value), QStringLiteral("002"));
    EXPECT_EQ(log.Count(form_->TimeLabel, QAccessible::ValueChanged), 2);
    EXPECT_EQ(log.LastValue(form_->TimeLabel), QVariant(2));
    // A move that changes the count announces the rest.
    log.Clear();
    const QString rest = RestCaption();
    ModalCloser closer;
    for (int i = 0; i < 200 && RestCaption() == rest; ++i) ClickTile(Movable());
    ASSERT_NE(RestCaption(), rest);
    EXPECT_GE(log.Count(form_->RestLabel, QAccessible::ValueChanged), 1);
    EXPECT_EQ(Acc(form_->RestLabel)->valueInterface()->currentValue(), QVariant(RestCaption().toInt()));
}

TEST_F(Accessibility, DialogsExposeTheirTexts) {
    {
        // A clear time of 0 seconds takes the first place.
        TMsgBox box(shell_->Session().ResultFor({game::Level::Easy, 0, 0, false}));
        Show(box);
        EXPECT_EQ(Acc(&box)->text(QAccessible::Name), box.windowTitle());
        EXPECT_EQ(Name(box.Message1), box.Message1->text());
        EXPECT_TRUE(Name(box.Message1).contains(QStringLiteral("クリア所要時間"))) << Name(box.Message1).toStdString();
        EXPECT_EQ(Name(box.Message2), box.Message2->text());
        EXPECT_EQ(Name(box.NameEdit), QStringLiteral("◇あなたの名前は？◇"));
        EXPECT_EQ(Acc(box.NameEdit)->role(), QAccessible::EditableText);
    }
    {
        TScoreboard board(Table(), 0);
        Show(board);
        EXPECT_EQ(Acc(&board)->text(QAccessible::Name), QStringLiteral("High Score [Level Easy]"));
        ExpectScoreGridRead(board.ScoreGrid1);
    }
    {
        TAboutBox box;
        Show(box);
        EXPECT_EQ(Acc(&box)->text(QAccessible::Name), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
        for (TCustomLabel* label : {box.ProductName, box.Version, box.Comments, box.Copyright}) {
            EXPECT_EQ(Acc(label)->role(), QAccessible::StaticText);
            EXPECT_EQ(Name(label), label->Caption());
        }
        EXPECT_EQ(Name(box.ProductName), QStringLiteral("Zelumo"));
        EXPECT_EQ(Name(box.Version), QStringLiteral("Version 1.00"));
    }
    {
        TRdMe readMe;
        readMe.ShowOrRaise();
        EXPECT_EQ(Acc(&readMe)->text(QAccessible::Name), QStringLiteral("Read Me"));
        QAccessibleInterface* memo = Acc(readMe.Memo);
        ASSERT_NE(memo->textInterface(), nullptr);
        const QString text = memo->textInterface()->text(0, memo->textInterface()->characterCount());
        EXPECT_EQ(text, ReadMeText());
        EXPECT_TRUE(memo->state().readOnly);
    }
}

// A score grid reads as the table of its ten places: the header row heads
// the columns and is no row of its own, and each place's rank heads its row,
// all read as the grid shows them. A reader walking the grid meets every
// cell, the headers after the rows, each child where Qt's bridge (6.4)
// places child i: at cellAt(i / columns, i % columns).
void ExpectScoreGridRead(platform::TStringGrid* grid) {
    QAccessibleInterface* iface = Acc(grid);
    EXPECT_EQ(iface->role(), QAccessible::Table);
    QAccessibleTableInterface* table = iface->tableInterface();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 10);
    ASSERT_EQ(table->columnCount(), 4);
    const QStringList heads = {QStringLiteral("Rank"), QStringLiteral("Time"), QStringLiteral("Name"),
                               QStringLiteral("Date")};
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 4; ++col) {
            SCOPED_TRACE(testing::Message() << "row " << row << ", column " << col);
            QAccessibleInterface* cell = table->cellAt(row, col);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->role(), QAccessible::Cell);
            EXPECT_EQ(cell->text(QAccessible::Name), grid->Cells(col, row + 1));
            EXPECT_EQ(cell->parent(), iface);
            QAccessibleTableCellInterface* place = cell->tableCellInterface();
            ASSERT_NE(place, nullptr);
            EXPECT_EQ(place->rowIndex(), row);
            EXPECT_EQ(place->columnIndex(), col);
            EXPECT_EQ(place->table(), iface);
            const QList<QAccessibleInterface*> head = place->columnHeaderCells();
            ASSERT_EQ(head.size(), 1);
            EXPECT_EQ(head[0]->role(), QAccessible::ColumnHeader);
            EXPECT_EQ(head[0]->text(QAccessible::Name), heads[col]);
            EXPECT_EQ(head[0]->parent(), iface);
            const QList<QAccessibleInterface*> rank = place->rowHeaderCells();
            ASSERT_EQ(rank.size(), 1);
            EXPECT_EQ(rank[0], table->cellAt(row, 0));
            const QRect shown = grid->visualItemRect(grid->item(row + 1, col));
            EXPECT_EQ(cell->rect(), QRect(grid->viewport()->mapToGlobal(shown.topLeft()), shown.size()));
        }
    EXPECT_EQ(table->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral(" 1st"));
    EXPECT_EQ(table->cellAt(9, 0)->text(QAccessible::Name), QStringLiteral("10th"));
    QStringList read;
    ASSERT_EQ(iface->childCount(), 44);
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(iface->indexOfChild(child), i);
        EXPECT_EQ(table->cellAt(i / 4, i % 4), child) << i;
        read << child->text(QAccessible::Name);
    }
    EXPECT_EQ(read.mid(40), heads);
    EXPECT_EQ(read.count(QStringLiteral("Rank")), 1);
}

TEST(GridAccessibility, RowsHaveNoHeadersUnlessTheGridSaysSo) {
    platform::TStringGrid grid(2, 3, 18);
    grid.SetCells(0, 0, QStringLiteral("A"));
    grid.SetCells(0, 1, QStringLiteral("x"));
    QAccessibleTableInterface* table = Acc(&grid)->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 2);
    QAccessibleTableCellInterface* cell = table->cellAt(0, 0)->tableCellInterface();
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->rowHeaderCells().isEmpty());
    ASSERT_EQ(cell->columnHeaderCells().size(), 1);
    EXPECT_EQ(cell->columnHeaderCells()[0]->text(QAccessible::Name), QStringLiteral("A"));
    grid.SetFirstColumnNamesRows(true);
    ASSERT_EQ(cell->rowHeaderCells().size(), 1);
    EXPECT_EQ(cell->rowHeaderCells()[0]->text(QAccessible::Name), QStringLiteral("x"));
}

TEST(LabelAccessibility, AcceleratorMarksAreNotRead) {
    struct Case {
        const char* caption;
        bool showAccel;
        const char* read;
    };
    // What is read is what is painted: a label showing the read text as it
    // stands paints the same glyphs (underlines, below the baseline, aside).
    auto glyphs = [](const QString& caption, bool showAccel) {
        TCustomLabel label;
        label.SetShowAccelChar(showAccel);
        label.SetCaption(caption);
        label.AdjustBounds();  // an empty caption is no change: the label keeps its first size
        const QImage image = label.grab().toImage();
        return image.copy(0, 0, image.width(), QFontMetrics(label.font()).ascent());
    };
    for (const Case& c :
         {Case{"&Rest", true, "Rest"}, Case{"R&&D", true, "R&D"}, Case{"&Rest", false, "&Rest"},
          Case{"Rest&", true, "Rest"}, Case{"&&&", true, "&"}, Case{"&", true, ""}, Case{"&", false, "&"}}) {
        TCustomLabel label;
        label.SetShowAccelChar(c.showAccel);
        label.SetCaption(QString::fromUtf8(c.caption));
        EXPECT_EQ(Name(&label), QString::fromUtf8(c.read)) << c.caption;
        EXPECT_EQ(glyphs(label.Caption(), c.showAccel), glyphs(Name(&label), false)) << c.caption;
    }
}

}  // namespace
