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
    // The board behind the tiles is a pane, the line under the menu a separator.
    EXPECT_EQ(Acc(form_->Panel)->role(), QAccessible::Pane);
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
        QAccessibleTableInterface* table = Acc(board.ScoreGrid1)->tableInterface();
        ASSERT_NE(table, nullptr);
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 11; row += 5) {
                QAccessibleInterface* cell = table->cellAt(row, col);
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(cell->text(QAccessible::Name), board.ScoreGrid1->Cells(col, row)) << col << "," << row;
            }
        EXPECT_EQ(table->cellAt(0, 2)->text(QAccessible::Name), QStringLiteral("Name"));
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
