/*
 * Plays whole games up to their modal windows and checks the result dialog, the high-score window
 * and the ranking file written when the main window closes. A test first starts the window, often
 * from a prepared table or file, then deals a known position, ticks the clock by hand and makes
 * the last move. That call blocks while a dialog is open, so the checks on the dialog run in a
 * callback given beforehand. Results go into the session's table in memory and reach the disk at
 * the end of the run, which is why the file tests close the window before they read the file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <vector>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "forms/dialogs/Msg_U.h"
#include "forms/dialogs/Score_U.h"
#include "forms/main/Zelumo_U.h"
#include "platform/core/Ansi.h"
#include "platform/core/NumbersAndDates.h"
#include "platform/core/StringList.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/Grids.h"
#include "support/BeepCounter.h"
#include "support/Boards.h"
#include "support/DefaultRanking.h"
#include "support/FileSizeLimit.h"
#include "support/MainFormFixture.h"
#include "support/NextModal.h"

namespace {

// The name in the default table's entries. The name box opens with the name of the entry whose
// place the result takes, so this is what a win over the defaults offers.
const QString kNuvrak = QStringLiteral("Nuvrak Software");

using testsupport::FourOut;
using testsupport::OneMoveFromSolved;
using testsupport::Solved;

using testsupport::DefaultTime;

// What the player sees of a result dialog while it is open.
struct Seen {
    QString caption, message1, message2, name;
    QSize client;
    // No real button position is -1, so a callback that never ran cannot pass for one that saw the
    // dialog.
    int okTop = -1;
    bool nameShown = false;
    bool okHasFocus = false;
    bool okIsDefault = false;
};

using testsupport::WithNextModal;

// Adds the steps for reaching a result dialog to the main window fixture. The dialogs are also
// reachable through the globals MsgBox and Scoreboard, which the tests expect to be null again
// once the window has closed.
class ScoresForms : public MainWindowTest {
protected:
    // Lets the clock tick `seconds` times, started first as a click starts it.
    void Tick(int seconds) {
        // Leaves a running clock alone, since a test may have started it with a click of its own.
        // With 0 seconds the clock still starts, which a solve at time zero needs.
        if (!ClockRuns()) StartClock();
        for (int i = 0; i < seconds; ++i) MainForm->TimerTimer();
    }

    // Copies everything out while the dialog lives; after the callback the dialog is closed and
    // its widgets can no longer be asked.
    static Seen Look(TMsgBox* box) {
        Seen s;
        s.caption = box->windowTitle();
        s.message1 = box->Message1->text();
        s.message2 = box->Message2->text();
        s.name = box->NameEdit->text();
        s.client = box->size();
        s.okTop = box->OKButton->y();
        s.nameShown = box->NameEdit->isVisible() && box->NameLabel->isVisible();
        s.okHasFocus = box->focusWidget() == box->OKButton;
        s.okIsDefault = box->OKButton->isDefault();
        return s;
    }

    // Solves a deal at the given clock reading; `inside` runs in the open dialog.
    void SolveAt(int seconds, const std::function<void(TMsgBox*)>& inside) {
        // The deal restarts the clock, so it comes first.
        DealThrough(MainForm->Reset, OneMoveFromSolved());
        Tick(seconds);
        // The first function is the callback for the dialog, the second the move that opens it.
        // The move returns after the dialog has closed, so what follows sees the finished result.
        WithNextModal(
            [&](QWidget* modal) {
                auto* box = qobject_cast<TMsgBox*>(modal);
                // An ASSERT inside a lambda leaves the lambda and not the test, so the code after
                // the dialog still runs when this fails.
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box, MsgBox);
                inside(box);
            },
            [&] { MainForm->Panel15Click(); });
        EXPECT_EQ(MsgBox, nullptr);
    }

    // A real click through the dialog's window, as a player makes it.
    static void ClickOK(TMsgBox* box) {
        // Goes through the native window rather than the button widget, so the click must land on
        // the button by its position. A button that is covered or out of place would miss it.
        QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {},
                          box->OKButton->mapTo(box, box->OKButton->rect().center()));
    }

    // The default table with today's date, to change before a start.
    static scores::RankingTable Defaults() { return testsupport::DefaultTable(platform::DateText()); }
};

// ---- result dialog -------------------------------------------------------

TEST_F(ScoresForms, PlacedResultAsksForANameAndEntersIt) {
    Start();
    const scores::RankingTable before = Table();
    const testsupport::BeepCounter beeps(beepTally);
    Seen seen;
    // 59 beats the best default time, 060, and so takes first place.
    SolveAt(59, [&](TMsgBox* box) {
        seen = Look(box);
        box->NameEdit->setText(QStringLiteral("山田"));
        ClickOK(box);
    });
    EXPECT_EQ(seen.caption, QStringLiteral("(^v^)/ Congratulations!"));
    EXPECT_EQ(seen.message1, QStringLiteral("♪クリア所要時間：59 sec♪"));
    EXPECT_EQ(seen.message2, QStringLiteral("☆あなたの順位は 1位です。☆"));
    EXPECT_EQ(seen.name, kNuvrak);
    // The name box adds 42 px: this form is 143 high with OK at 114, while the forms without a
    // name are 101 high with OK at 72.
    EXPECT_EQ(seen.client, QSize(272, 143));
    EXPECT_EQ(seen.okTop, 114);
    EXPECT_TRUE(seen.nameShown);
    EXPECT_TRUE(seen.okHasFocus);
    EXPECT_TRUE(seen.okIsDefault);
    EXPECT_EQ(beeps.Count(), 1);

    // The time is stored padded to three digits though the message says 59, and the name is stored
    // as the legacy two-byte codes of the characters typed.
    EXPECT_EQ(Table()[0][0], (scores::rnk{"059", "\x8e\x52\x93\x63", platform::DateText()}));
    // The older entries each move down one place, and the old tenth drops out.
    for (int q = 1; q < 10; ++q) EXPECT_EQ(Table()[0][q], before[0][q - 1]);
    EXPECT_EQ(Table()[1], before[1]);
    EXPECT_EQ(Table()[2], before[2]);
    // A new deal waits for its first click.
    EXPECT_EQ(TimeCaption(), QStringLiteral("000"));
    EXPECT_FALSE(ClockRuns());
    EXPECT_TRUE(game::IsValid(Cells()));
}

struct FormCase {
    const char* name;
    // The clock reading for a solve. The time-out case does not use it, as it runs the clock to
    // its end.
    int seconds;
    bool timeOut;  // reached by the clock rather than by a solve
    QString caption, message1, message2;
    int clientHeight, okTop;
    bool nameShown;
};

class ResultForms : public ScoresForms, public ::testing::WithParamInterface<FormCase> {};

// Covers the endings that earn no place, reached either by the clock or by a solve. In each the
// name box stays hidden, the table is left as it was and a new deal resets the clock.
TEST_P(ResultForms, ShowsTheFormAndEntersNothing) {
    const FormCase& c = GetParam();
    Start();
    const scores::RankingTable before = Table();
    Seen seen;
    auto inside = [&](QWidget* modal) {
        auto* box = qobject_cast<TMsgBox*>(modal);
        ASSERT_NE(box, nullptr);
        seen = Look(box);
        ClickOK(box);
        // An OK that failed to close the dialog would leave the modal loop running and hang the
        // test. Closing it here turns that into an ordinary failure.
        if (box->isVisible()) {
            ADD_FAILURE() << "OK did not close the dialog";
            box->accept();
        }
    };
    if (c.timeOut) {
        DealThrough(MainForm->Reset, FourOut());
        MainForm->Panel5Click();  // cannot move: starts the clock, counts four
        ASSERT_EQ(RestCaption(), QStringLiteral("04"));
        // After 999 ticks the game is still on; the next tick, made below, is the one that opens
        // the dialog.
        Tick(999);
        WithNextModal(inside, [] { MainForm->TimerTimer(); });
    } else {
        DealThrough(MainForm->Reset, OneMoveFromSolved());
        // A reading of 999 is already too late: a board solved then gets the time-out form, with 0
        // tiles left.
        Tick(c.seconds);
        WithNextModal(inside, [] { MainForm->Panel15Click(); });
    }
    EXPECT_EQ(seen.caption, c.caption);
    EXPECT_EQ(seen.message1, c.message1);
    EXPECT_EQ(seen.message2, c.message2);
    EXPECT_EQ(seen.client, QSize(272, c.clientHeight));
    EXPECT_EQ(seen.okTop, c.okTop);
    EXPECT_EQ(seen.nameShown, c.nameShown);
    EXPECT_TRUE(seen.okHasFocus);
    EXPECT_EQ(Table(), before);
    EXPECT_EQ(TimeCaption(), QStringLiteral("000"));
    EXPECT_TRUE(errors.empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Forms, ResultForms,
    ::testing::Values(
        FormCase{"NoPlaceAtTheTenthTime", 150, false, QStringLiteral("(^v^)/ Congratulations!"),
                 QStringLiteral("♪クリア所要時間：150 sec♪"), QStringLiteral("☆あなたの順位は ランク外です。☆"), 101,
                 72, false},
        FormCase{"TimeOutWithFourLeft", 0, true, QStringLiteral("(T T)  残念無念！"), QStringLiteral("時間切れ！"),
                 QStringLiteral("あと 4個だったのにねぇ。"), 101, 72, false},
        FormCase{"SolvedAt999IsATimeOut", 999, false, QStringLiteral("(T T)  残念無念！"), QStringLiteral("時間切れ！"),
                 QStringLiteral("あと 0個だったのにねぇ。"), 101, 72, false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ScoresForms, ClearTimeZeroTakesFirstPlace) {
    Start();
    Seen seen;
    SolveAt(0, [&](TMsgBox* box) {
        seen = Look(box);
        ClickOK(box);
    });
    EXPECT_EQ(seen.message1, QStringLiteral("♪クリア所要時間：0 sec♪"));
    EXPECT_EQ(seen.message2, QStringLiteral("☆あなたの順位は 1位です。☆"));
    // The message shows a bare 0, but the table keeps the three-digit form.
    EXPECT_EQ(Table()[0][0].Time, "000");
}

TEST_F(ScoresForms, EscapeDoesNothingAndTheCloseBoxEntersTheResult) {
    Start();
    bool stayedOpen = false;
    SolveAt(100, [&](TMsgBox* box) {
        QTest::keyClick(box, Qt::Key_Escape);
        // Esc is tried on the dialog and again on the name box, because a key press reaches the
        // dialog by a different way when a child widget gets it first.
        QTest::keyClick(box->NameEdit, Qt::Key_Escape);
        stayedOpen = box->isVisible();
        box->NameEdit->clear();
        // Unlike Esc, closing the window counts as OK: the result is entered with whatever the box
        // holds, here an empty name.
        EXPECT_TRUE(box->close());
    });
    EXPECT_TRUE(stayedOpen);
    // 100 goes below the stored 100: fifth place.
    EXPECT_EQ(Table()[0][5], (scores::rnk{"100", "", platform::DateText()}));
    // An equal time does not displace the older one: the stored 100 stays at index 4 and the new
    // one goes in after it.
    EXPECT_EQ(Table()[0][4].Time, "100");
}

TEST_F(ScoresForms, EnterInTheNameBoxPressesOK) {
    Start();
    SolveAt(61, [&](TMsgBox* box) {
        box->NameEdit->setFocus();
        // The box opens with a name in it. Selecting that first lets the typed letters replace it
        // instead of joining it.
        box->NameEdit->selectAll();
        QTest::keyClicks(box->NameEdit, "Ann");
        QTest::keyClick(box->NameEdit, Qt::Key_Return);
        EXPECT_FALSE(box->isVisible());
    });
    // 61 lies above the best default of 060, so the entry lands at index 1.
    EXPECT_EQ(Table()[0][1].Name, "Ann");
}

TEST_F(ScoresForms, TwoResultsInARowSeeEachOther) {
    Start();
    SolveAt(59, [&](TMsgBox* box) {
        box->NameEdit->setText("first");
        ClickOK(box);
    });
    Seen second;
    // The same time again: the search passes the 59 entered a moment ago and stops at the old
    // first entry, whose name is then offered.
    SolveAt(59, [&](TMsgBox* box) {
        second = Look(box);
        ClickOK(box);
    });
    EXPECT_EQ(second.message2, QStringLiteral("☆あなたの順位は 2位です。☆"));
    EXPECT_EQ(second.name, kNuvrak);  // the old first, now second, is pushed down
    EXPECT_EQ(Table()[0][0].Name, "first");
    EXPECT_EQ(Table()[0][1].Name, "Nuvrak Software");
    EXPECT_EQ(Table()[0][1].Time, "059");
    EXPECT_EQ(Table()[0][2].Time, "060");
}

// The box comes before the beep; the name box stays empty (the name there
// would be the failing entry's); the result goes in at the place where the
// search stopped with the name typed. The messages tell the true time and
// place.
TEST_F(ScoresForms, NonNumericStoredTimeIsReportedAndTheResultPlacedWithTheTypedName) {
    scores::RankingTable table = Defaults();
    // Index 3 holds a time that is no number. The search meets it after three smaller times, so
    // 200 stops there although it would not beat the default tenth time of 150.
    table[0][3] = {"abc", "\x8e\x52\x93\x63", "1998/05/21"};
    StartWith(table);
    const scores::RankingTable before = Table();
    std::vector<std::size_t> errorsAtBeeps;
    // Notes how many errors had been shown at each beep. The single value 1 expected below proves
    // both that there was one beep and that the error box came before it.
    beepTally.onBeep = [&] { errorsAtBeeps.push_back(errors.size()); };
    Seen seen;
    SolveAt(200, [&](TMsgBox* box) {
        seen = Look(box);
        QTest::keyClicks(box->NameEdit, QStringLiteral("Bob"));
        ClickOK(box);
    });
    // The hook refers to local variables of this test and must be taken off before they go.
    beepTally.onBeep = nullptr;
    EXPECT_EQ(errorsAtBeeps, std::vector<std::size_t>{1});
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"'abc' は数値ではありません."}));
    EXPECT_EQ(seen.message1, QStringLiteral("♪クリア所要時間：200 sec♪"));
    EXPECT_EQ(seen.message2, QStringLiteral("☆あなたの順位は 4位です。☆"));
    EXPECT_EQ(seen.name, QString());
    EXPECT_EQ(seen.client, QSize(272, 143));
    EXPECT_EQ(seen.okTop, 114);
    EXPECT_TRUE(seen.nameShown);
    for (int q = 0; q < 3; ++q) EXPECT_EQ(Table()[0][q], before[0][q]);
    EXPECT_EQ(Table()[0][3], (scores::rnk{"200", "Bob", platform::DateText()}));
    // The unreadable entry is not dropped: it moves from index 3 to 4 with the rest.
    for (int q = 4; q < 10; ++q) EXPECT_EQ(Table()[0][q], before[0][q - 1]);
}

TEST_F(ScoresForms, NamesKeepTheirBytesAndCannotBreakALine) {
    // A stored name with a byte that does not decode goes back unchanged
    // when the player leaves it alone.
    scores::RankingTable table = Defaults();
    table[0][0].Name = "old\x81";
    StartWith(table);
    // The box can show the odd byte only as some substitute. Storing the shown text would change
    // the name, so untouched text has to bring back the original bytes.
    SolveAt(10, [&](TMsgBox* box) { ClickOK(box); });
    EXPECT_EQ(Table()[0][0].Name, "old\x81");

    SolveAt(10, [&](TMsgBox* box) {
        // CR and LF each turn into a space. The file keeps one field to a line, so a line break
        // inside a name would shift every field after it.
        box->NameEdit->setText(QStringLiteral("a\r\nb") + QChar(0x301C) + QStringLiteral("é\U0001F600"));
        ClickOK(box);
    });
    // The expected string is split on purpose: a hex escape takes in all hex digits that follow,
    // so the letter e right after \x60 would become part of it.
    EXPECT_EQ(Table()[0][1].Name,
              "a  b\x81\x60"
              "e?");
}

TEST_F(ScoresForms, LongNamesAreCutAtTheNameBoxAndShowInTheScoreboard) {
    // Longer than the name box holds (32,767 characters), with a byte that
    // does not decode at its end.
    std::string longName;
    for (int i = 0; i < 30000; ++i) longName += "\x95\x5c";  // 表
    // In characters this makes 30000 + 10000 and the odd byte, well past the limit; in bytes it is
    // about 70000. The cut must therefore count characters and not split a two-byte one.
    longName += std::string(10000, 'x') + "\x81";
    scores::RankingTable table = Defaults();
    table[0][0].Name = longName;
    StartWith(table);
    QString shown;
    SolveAt(10, [&](TMsgBox* box) {
        shown = box->NameEdit->text();
        ClickOK(box);
    });
    EXPECT_EQ(shown.size(), 32767);
    // The new entry takes what the box held; the entry it pushed down keeps
    // all of its bytes.
    std::string cut;
    for (int i = 0; i < 30000; ++i) cut += "\x95\x5c";
    // 32767 - 30000 = 2767 of the single-byte letters still fit.
    cut += std::string(2767, 'x');
    EXPECT_EQ(Table()[0][0].Name, cut);
    EXPECT_EQ(Table()[0][1].Name, longName);

    // A name of some megabytes still draws: the start of it, clipped.
    shell_.reset();
    table[0][1].Name = std::string(8 << 20, 'W');
    StartWith(table);
    QImage cell;
    WithNextModal(
        [&](QWidget* modal) {
            auto* sb = qobject_cast<TScoreboard*>(modal);
            ASSERT_NE(sb, nullptr);
            // Row 0 holds the headings, so row 2 is the entry at index 1, the one with the long
            // name; column 2 is Name.
            const QRect rect = sb->ScoreGrid1->visualRect(sb->ScoreGrid1->model()->index(2, 2));
            cell = sb->ScoreGrid1->viewport()->grab(rect).toImage();
            sb->accept();
        },
        [] { MainForm->ScoreClick(); });
    ASSERT_FALSE(cell.isNull());
    int dark = 0;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x) dark += qGray(cell.pixel(x, y)) < 128;
    // One dark row of pixels gives at most the cell's width, so a lone line across the cell is not
    // taken for text.
    EXPECT_GT(dark, cell.width()) << "no text in the name cell";
}

// A huge stored name kept through wins: every file the game writes, the
// next start reads.
TEST_F(ScoresForms, AHugeNameKeptThroughWinsStillLoads) {
    const std::string huge(9 << 20, 'N');
    std::string text;
    for (int l = 0; l < 3; ++l)
        for (int p = 0; p < 10; ++p)
            text += DefaultTime(l, p) + "\r\n" + (l + p == 0 ? huge : "x") + "\r\n1998/05/21\r\n";
    WriteBytes(Path("Zelumo.Rnk"), text);
    TMainForm& w = Start();
    ASSERT_TRUE(errors.empty());
    // Times of 10, 11 and 12 go in at index 0, 1 and 2, which pushes the huge name down to index
    // 3.
    for (int win = 0; win < 3; ++win) SolveAt(10 + win, [&](TMsgBox* box) { ClickOK(box); });
    EXPECT_TRUE(w.close());

    scores::RankingTable again;
    scores::LoadRanking(again);
    EXPECT_EQ(again[0][3].Name, huge);
    // The first win was offered the huge name, and what it entered is cut to the limit for new
    // names. The old entry keeps its full length.
    EXPECT_EQ(again[0][0].Name.size(), std::size_t(scores::kMaxNameLength));
    EXPECT_LE(static_cast<long long>(ReadBytes(Path("Zelumo.Rnk")).size()), scores::kMaxRankingFile);
}

TEST_F(ScoresForms, NameBoxTakesInputMethodText) {
    Start();
    SolveAt(59, [&](TMsgBox* box) {
        EXPECT_TRUE(box->NameEdit->testAttribute(Qt::WA_InputMethodEnabled));
        box->NameEdit->setFocus();
        box->NameEdit->clear();
        // Text still being composed must not count as part of the name. The commit that follows
        // replaces it, so the table gets the two committed characters alone.
        QInputMethodEvent preedit(QStringLiteral("やまだ"), {});
        QApplication::sendEvent(box->NameEdit, &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("山田"));
        QApplication::sendEvent(box->NameEdit, &commit);
        ClickOK(box);
    });
    EXPECT_EQ(Table()[0][0].Name, "\x8e\x52\x93\x63");
}

// ---- high-score window ---------------------------------------------------

TEST_F(ScoresForms, ScoreboardOpensOnTheLevelsTabWithTheEntries) {
    scores::RankingTable table = Defaults();
    // A time without padding, an empty entry and a name in two-byte codes: the window has to show
    // each as stored, without tidying it.
    table[1][1].Time = "60";
    table[1][2] = {};
    table[1][3].Name = "\x8e\x52\x93\x63";
    StartWith(table);
    MainForm->Normal->trigger();
    const testsupport::BeepCounter beeps(beepTally);
    WithNextModal(
        [&](QWidget* modal) {
            auto* sb = qobject_cast<TScoreboard*>(modal);
            ASSERT_NE(sb, nullptr);
            EXPECT_EQ(sb, Scoreboard);
            EXPECT_EQ(beeps.Count(), 1);
            EXPECT_EQ(sb->ScorePage->currentWidget(), sb->lvNormal);
            EXPECT_EQ(sb->windowTitle(), QStringLiteral("High Score [Level Normal]"));
            EXPECT_EQ(sb->size(), QSize(242, 273));
            const QStringList tabs = {sb->ScorePage->tabText(0), sb->ScorePage->tabText(1), sb->ScorePage->tabText(2)};
            EXPECT_EQ(tabs, (QStringList{"Level [Easy]", "Level [Normal]", "Level [Hard]"}));

            platform::TStringGrid* grids[3] = {sb->ScoreGrid1, sb->ScoreGrid2, sb->ScoreGrid3};
            const QStringList ranks = {" 1st", " 2nd", " 3rd", " 4th", " 5th", " 6th", " 7th", " 8th", " 9th", "10th"};
            for (int level = 0; level < 3; ++level) {
                auto* g = grids[level];
                EXPECT_FALSE(g->isEnabled());
                EXPECT_EQ(g->columnCount(), 4);
                EXPECT_EQ(g->rowCount(), 11);
                EXPECT_EQ((QStringList{g->Cells(0, 0), g->Cells(1, 0), g->Cells(2, 0), g->Cells(3, 0)}),
                          (QStringList{"Rank", "Time", "Name", "Date"}));
                // Table place p stands in grid row p + 1, below the headings.
                for (int p = 0; p < 10; ++p) {
                    EXPECT_EQ(g->Cells(0, p + 1), ranks[p]);
                    const scores::rnk& e = Table()[level][p];
                    EXPECT_EQ(g->Cells(1, p + 1), platform::AnsiToQString(e.Time));
                    EXPECT_EQ(g->Cells(2, p + 1), platform::AnsiToQString(e.Name));
                    EXPECT_EQ(g->Cells(3, p + 1), platform::AnsiToQString(e.Date));
                }
            }
            EXPECT_EQ(sb->ScoreGrid2->Cells(1, 2), QStringLiteral("60"));
            EXPECT_EQ(sb->ScoreGrid2->Cells(1, 3), QString());
            EXPECT_EQ(sb->ScoreGrid2->Cells(2, 4), QStringLiteral("山田"));
            EXPECT_EQ(sb->ScoreGrid1->Cells(1, 1), QStringLiteral("060"));
            EXPECT_EQ(sb->ScoreGrid1->Cells(2, 10), kNuvrak);
            EXPECT_EQ(sb->ScoreGrid1->Cells(3, 10), QString::fromStdString(platform::DateText()));

            sb->ScorePage->setCurrentWidget(sb->lvHard);
            EXPECT_EQ(sb->windowTitle(), QStringLiteral("High Score [Level Hard]"));
            sb->ScorePage->setCurrentWidget(sb->lvEasy);
            EXPECT_EQ(sb->windowTitle(), QStringLiteral("High Score [Level Easy]"));
            // Turning the tabs changes the window's title but must not change the level being
            // played.
            EXPECT_EQ(Level(), 1);

            // Neither Esc nor a close request closes it; Enter does.
            QTest::keyClick(sb, Qt::Key_Escape);
            // close() returns false when the window refuses it, so OK or Enter is the way out for
            // the player.
            EXPECT_FALSE(sb->close());
            EXPECT_TRUE(sb->isVisible());
            QTest::keyClick(sb, Qt::Key_Return);
            EXPECT_FALSE(sb->isVisible());
        },
        [] { MainForm->Score->trigger(); });
    EXPECT_EQ(Scoreboard, nullptr);
    EXPECT_EQ(Level(), 1);
}

TEST_F(ScoresForms, ScoreboardColumnsFollowTheWidthWhichHasALowerLimit) {
    Start();
    WithNextModal(
        [&](QWidget* modal) {
            auto* sb = qobject_cast<TScoreboard*>(modal);
            ASSERT_NE(sb, nullptr);
            auto widths = [&](platform::TStringGrid* g) {
                return std::vector<int>{g->ColWidths(0), g->ColWidths(1), g->ColWidths(2), g->ColWidths(3)};
            };
            auto checkAll = [&] {
                // The fixed 140 is 30 + 30 + 72 for the other columns, 4 for the grid lines and 4
                // for the border. At the designed width that leaves 234 - 140 = 94 for the name.
                for (auto* g : {sb->ScoreGrid1, sb->ScoreGrid2, sb->ScoreGrid3})
                    EXPECT_EQ(widths(g), (std::vector<int>{30, 30, g->width() - 140, 72}));
            };
            checkAll();
            const int nameColumn = sb->ScoreGrid1->ColWidths(2);
            EXPECT_EQ(sb->OKButton->geometry(), QRect(85, 245, 80, 25));
            EXPECT_EQ(sb->minimumSize(), QSize(242, 273));
            // The minimum height is 273 as well, so the window can grow in width alone.
            EXPECT_EQ(sb->maximumHeight(), 273);
            EXPECT_GT(sb->maximumWidth(), 2000);

            sb->resize(342, 273);
            checkAll();
            EXPECT_EQ(sb->ScoreGrid3->ColWidths(2), nameColumn + 100);
            // The button keeps to the middle, so it moves by half of the 100 px added: 85 + 50 =
            // 135.
            EXPECT_EQ(sb->OKButton->x(), 135);
            EXPECT_EQ(sb->ScorePage->width(), 342);

            sb->resize(243, 273);  // odd outer width: halves round toward zero
            EXPECT_EQ(sb->OKButton->x(), 85);
            // Resizing happened while this page was hidden; its columns must be right when it
            // comes up.
            sb->ScorePage->setCurrentWidget(sb->lvHard);
            checkAll();
            sb->accept();
        },
        [] { MainForm->ScoreClick(); });
}

TEST_F(ScoresForms, TimeOutWhileTheScoreboardIsOpenShowsTheResultOverIt) {
    Start();
    DealThrough(MainForm->Reset, FourOut());
    MainForm->Panel5Click();
    Tick(999);
    bool resultCameUp = false, boardStillOpen = false;
    QString boardCaption;
    WithNextModal(
        [&](QWidget* modal) {
            auto* sb = qobject_cast<TScoreboard*>(modal);
            ASSERT_NE(sb, nullptr);
            // Nests one modal window in another: the last tick comes while the high-score window
            // is open, and the inner callback has to close the result before the outer one goes
            // on.
            WithNextModal(
                [&](QWidget* inner) {
                    auto* box = qobject_cast<TMsgBox*>(inner);
                    resultCameUp = box != nullptr && box->windowTitle() == QStringLiteral("(T T)  残念無念！");
                    if (box) ClickOK(box);
                },
                [] { MainForm->TimerTimer(); });
            // With the result gone, the high-score window must be the active modal window again,
            // not closed along with it.
            boardStillOpen = sb->isVisible() && QApplication::activeModalWidget() == sb;
            boardCaption = sb->windowTitle();
            sb->accept();
        },
        [] { MainForm->ScoreClick(); });
    EXPECT_TRUE(resultCameUp);
    EXPECT_TRUE(boardStillOpen);
    EXPECT_EQ(boardCaption, QStringLiteral("High Score [Level Easy]"));
    EXPECT_EQ(TimeCaption(), QStringLiteral("000"));
}

// The message loop ended under an open result dialog, without closing it,
// as Qt from 6.11 ends it when the display goes: the typed name is entered
// all the same, and the end that follows the loop saves it.
TEST_F(ScoresForms, ALoopEndedUnderTheResultDialogStillEntersItsName) {
    Start();
    DealThrough(MainForm->Reset, OneMoveFromSolved());
    Tick(59);
    bool came = false;
    // Queued before the move, it runs inside the dialog's own loop, as the move below blocks
    // there. Ending the loop from here leaves the dialog unclosed.
    QTimer::singleShot(0, [&came] {
        auto* box = qobject_cast<TMsgBox*>(QApplication::activeModalWidget());
        came = box != nullptr;
        if (box) box->NameEdit->setText(QStringLiteral("Last Light"));
        QCoreApplication::exit(1);
    });
    MainForm->Panel15Click();
    ASSERT_TRUE(came) << "no result dialog";
    EXPECT_EQ(MsgBox, nullptr);
    EXPECT_EQ(Table()[0][0].Name, "Last Light");
    // The result is in the table but not yet on disk; saving is left to LoopEnded below.
    EXPECT_TRUE(shell_->Session().Unsaved());

    shell_->LoopEnded();
    EXPECT_TRUE(shell_->Over());
    EXPECT_EQ(shell_->ExitStatus(), 1);
    // 17 characters are the first two lines: 5 for the time and 12 for the name, line ends
    // included.
    EXPECT_EQ(ReadBytes(Path("Zelumo.Rnk")).substr(0, 17), "059\r\nLast Light\r\n");
    // Qt refuses every loop after exit() until the next exec() starts.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    // A short loop that ends at once, so that later tests can open dialogs again.
    QCoreApplication::exec();
}

// ---- main window: start and close ------------------------------------------

TEST_F(ScoresForms, StartWithoutAFileThenCloseWritesTheDefaults) {
    TMainForm& w = Start();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(Table(), testsupport::DefaultTable(platform::DateText()));
    // Starting without a file creates none; the defaults are written at the close.
    EXPECT_TRUE(Entries().isEmpty());
    w.Quit->trigger();
    EXPECT_FALSE(w.isVisible());
    platform::TStringList lines;
    lines.LoadFromFile("Zelumo.Rnk");
    // 3 levels of 10 entries with 3 lines each: time, name and date.
    ASSERT_EQ(lines.Count(), 90);
    EXPECT_EQ(lines[0], "060");
    EXPECT_EQ(lines[1], "Nuvrak Software");
    EXPECT_EQ(lines[89], platform::DateText());
    EXPECT_EQ(ReadBytes(Path("Zelumo.Rnk")).substr(0, 28),
              "060\r\nNuvrak Software\r\n" + platform::DateText().substr(0, 6));
}

TEST_F(ScoresForms, ShortFileAtStartIsReportedAndTheGameIsStillDealt) {
    std::string text;
    for (int i = 0; i < 89; ++i) text += std::to_string(i) + "\r\n";
    WriteBytes(Path("Zelumo.Rnk"), text);
    TMainForm& w = Start();
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (89)"}));
    EXPECT_TRUE(game::IsValid(Cells()));
    EXPECT_GT(game::CountNotHome(Cells()), 0);
    EXPECT_EQ(Table()[2][9].Time, "87");
    EXPECT_EQ(Table()[2][9].Name, "88");
    EXPECT_EQ(Table()[2][9].Date, "");
    // Nothing won: the short file is kept as the backup, and the close
    // writes the table back whole, 90 lines, the last one empty.
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(ReadBytes(Path("Zelumo.Rnk.bak")), text);
    EXPECT_EQ(ReadBytes(Path("Zelumo.Rnk")), text + "\r\n");
}

// A result won in this run must not be lost. Two different failures, a read-only file and a write
// that breaks off, each leave the window open and the old file untouched, and a later close then
// succeeds.
TEST_F(ScoresForms, FailedSaveKeepsTheWindowOpenUntilASaveWorks) {
    const std::string old = [] {
        std::string t;
        for (int l = 0; l < 3; ++l)
            for (int p = 0; p < 10; ++p) t += DefaultTime(l, p) + "\r\nsomeone\r\n1998/05/21\r\n";
        return t;
    }();
    WriteBytes(Path("Zelumo.Rnk"), old);
    TMainForm& w = Start();
    ASSERT_TRUE(errors.empty());
    session::ResultEntry won;
    won.result = {game::Level::Easy, 60, 0, false};
    won.place = 0;
    won.timeText = "060";
    // Entered straight into the session, which spares playing a game; it is what gives the close
    // something that must be saved.
    shell_->Session().Enter(won, "changed");

    ASSERT_TRUE(QFile::setPermissions(Path("Zelumo.Rnk"), QFileDevice::ReadOwner));
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(errors, (std::vector<std::string>{"ﾌｧｲﾙ Zelumo.Rnk を作成できません."}));
    EXPECT_EQ(ReadBytes(Path("Zelumo.Rnk")), old);

    ASSERT_TRUE(QFile::setPermissions(Path("Zelumo.Rnk"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    {
        // The table takes about 30 * 26 = 780 bytes, so a limit of 500 lets the file be created
        // but stops the writing partway. The limit ends with this block, before the close that
        // must work.
        const testsupport::FileSizeLimit full(500);
        ASSERT_TRUE(full.Set());
        w.Quit->trigger();
    }
    EXPECT_TRUE(w.isVisible());
    const std::vector<std::string> shown = TakeErrors();
    // The first of the two is still the read-only error from the earlier close, which was looked
    // at but not taken.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], "ｽﾄﾘｰﾑへの書き込みｴﾗｰ.");
    EXPECT_EQ(ReadBytes(Path("Zelumo.Rnk")), old);
    // The broken-off write must leave no partial or temporary file beside the old one.
    EXPECT_EQ(Entries(), QStringList{"Zelumo.Rnk"});

    // The game goes on between the attempts.
    MainForm->ResetClick();
    EXPECT_TRUE(game::IsValid(Cells()));

    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(ReadBytes(Path("Zelumo.Rnk")).substr(0, 18), "060\r\nchanged\r\n" + platform::DateText().substr(0, 4));
}

// With nothing won in this run, nothing is lost by a failed save: the box
// says so and the game still ends. A table already on disk as it stands is
// not written at all.
TEST_F(ScoresForms, NothingNewNeverKeepsTheWindowOpen) {
    // A whole table with LF line ends would be written anew (CR LF), but the
    // file is read-only: the box, and the window closes all the same.
    std::string text;
    for (int l = 0; l < 3; ++l)
        for (int p = 0; p < 10; ++p) text += DefaultTime(l, p) + "\nsomeone\n1998/05/21\n";
    WriteBytes(Path("Zelumo.Rnk"), text);
    ASSERT_TRUE(QFile::setPermissions(Path("Zelumo.Rnk"), QFileDevice::ReadOwner));
    {
        TMainForm& w = Start();
        EXPECT_TRUE(w.close());
        EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"ﾌｧｲﾙ Zelumo.Rnk を作成できません."}));
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(ReadBytes(Path("Zelumo.Rnk")), text);
}

// What is no table (a FIFO) and nothing won: nothing to write, no box.
TEST_F(ScoresForms, NothingWonLeavesWhatDidNotLoad) {
    ASSERT_EQ(::mkfifo(Path("Zelumo.Rnk").toLocal8Bit().constData(), 0644), 0);
    TMainForm& w = Start();
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(TakeErrors().empty());
    struct stat st {};
    // lstat looks at the entry itself without opening it; opening a FIFO that has no writer could
    // block.
    ASSERT_EQ(::lstat(Path("Zelumo.Rnk").toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// The counterpart to the LF case: here the file's bytes already match what would be written, so
// the close does not try to write and the read-only file causes no error.
TEST_F(ScoresForms, AnUnchangedTableInAReadOnlyFileClosesQuietly) {
    std::string text;
    for (int l = 0; l < 3; ++l)
        for (int p = 0; p < 10; ++p) text += DefaultTime(l, p) + "\r\nsomeone\r\n1998/05/21\r\n";
    WriteBytes(Path("Zelumo.Rnk"), text);
    ASSERT_TRUE(QFile::setPermissions(Path("Zelumo.Rnk"), QFileDevice::ReadOwner));
    TMainForm& w = Start();
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(ReadBytes(Path("Zelumo.Rnk")), text);
}

}  // namespace

// The grid as designed: 234 x 213 with a 2 px border, 11 rows of 18 and
// 1 px grid lines, so the rows fill it exactly and nothing shows under 10th.
TEST_F(ScoresForms, ScoreboardGridIsLaidOutAsDesigned) {
    Start();
    WithNextModal(
        [&](QWidget* modal) {
            auto* sb = qobject_cast<TScoreboard*>(modal);
            ASSERT_NE(sb, nullptr);
            struct Case {
                int clientWidth, gridWidth, nameColumn;
            };
            for (const Case c : {Case{242, 234, 94}, Case{342, 334, 194}, Case{243, 235, 95}}) {
                sb->resize(c.clientWidth, 273);
                for (int level = 0; level < 3; ++level) {
                    // Each page is brought to the front before its grid is measured, so that the
                    // sizes are those the player would see.
                    sb->ScorePage->setCurrentIndex(level);
                    platform::TStringGrid* g = level == 0   ? sb->ScoreGrid1
                                               : level == 1 ? sb->ScoreGrid2
                                                            : sb->ScoreGrid3;
                    SCOPED_TRACE(testing::Message() << "width " << c.clientWidth << " level " << level);
                    // The height is 11 * 19 = 209 for the rows and their lines, and 4 for the
                    // border: 213.
                    EXPECT_EQ(g->size(), QSize(c.gridWidth, 213));
                    EXPECT_EQ(g->frameWidth(), 2);
                    EXPECT_EQ(g->DefaultRowHeight(), 18);
                    EXPECT_EQ(g->ColWidths(2), c.nameColumn);
                    // Each row takes 19 px: 18 and its grid line.
                    for (int row = 0; row < 11; ++row) {
                        EXPECT_EQ(g->rowViewportPosition(row), 19 * row) << "row " << row;
                        EXPECT_EQ(g->rowHeight(row), 19) << "row " << row;
                    }
                    // Each column takes its width and a grid line.
                    int x = 0;
                    for (int col = 0; col < 4; ++col) {
                        EXPECT_EQ(g->columnViewportPosition(col), x) << "col " << col;
                        // At the designed width the sum is 31 + 31 + 95 + 73 = 230, which is the
                        // grid's 234 less the border of 2 px at each side.
                        x += g->ColWidths(col) + 1;
                    }
                    // The cells fill the inside exactly: no band under 10th,
                    // nothing cut off at the right.
                    EXPECT_EQ(g->viewport()->size(), QSize(x, 11 * 19));
                    // The grid stands on the sheet, inside the page control.
                    const QRect onPage(g->mapTo(sb->ScorePage, QPoint(0, 0)), g->size());
                    EXPECT_TRUE(sb->ScorePage->rect().contains(onPage)) << onPage.x() << "," << onPage.y();
                }
            }
            sb->accept();
        },
        [] { MainForm->ScoreClick(); });
}
