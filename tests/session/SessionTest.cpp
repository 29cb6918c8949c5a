#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "game/Board.h"
#include "scores/Ranking.h"
#include "session/Session.h"
#include "support/Boards.h"
#include "support/DefaultRanking.h"
#include "support/RecordingView.h"

// The session without any window, driving a recording view: what it shows
// after every click, tick and deal, in what order a finished game's result
// comes, the clock rule, the beeps, and the result entry on a fixed date.

namespace {

using session::Session;
using testsupport::FourOut;
using testsupport::OneMoveFromSolved;
using testsupport::RecordingView;

const std::string kDay = "2001/02/03";

// Every deal is `board`.
game::Dealer Always(const game::Board& board) {
    return [board](game::Board& out) { out = board; };
}

class SessionTest : public ::testing::Test {
protected:
    QString FilePath() const { return dir_.filePath(QStringLiteral("Zelumo.Rnk")); }

    Session& Start(const game::Board& deal = OneMoveFromSolved()) {
        run_.emplace(scores::RankingStore(FilePath()), [] { return kDay; });
        run_->Start(view_, Always(deal));
        return *run_;
    }
    // The same on a ranking file that holds `table`.
    Session& StartWith(const scores::RankingTable& table, const game::Board& deal = OneMoveFromSolved()) {
        scores::SaveRanking(table, FilePath());
        return Start(deal);
    }

    QTemporaryDir dir_;
    RecordingView view_;
    std::optional<Session> run_;
};

// ---- what the view is shown ----------------------------------------------

// The start shows the whole game: the deal, its rest count, the level, the
// clock standing at "000".
TEST_F(SessionTest, TheStartShowsTheWholeDeal) {
    Start(FourOut());
    EXPECT_EQ(view_.Take(), (std::vector<std::string>{"deal", "rest 04", "level 0", "clock off", "time 000"}));
    EXPECT_EQ(view_.Cells(), FourOut());
    for (int i = 0; i < 16; ++i) {
        const session::SquareView& square = view_.board[std::size_t(i)];
        SCOPED_TRACE(testing::Message() << "square " << i);
        EXPECT_EQ(square.home, square.tile != game::Blank && square.tile == i + 1);
        EXPECT_EQ(square.caption, square.tile == game::Blank ? "" : std::to_string(square.tile));
    }
}

// A click shows the board and the count after it; the level's captions
// come with it: "!" in Normal once a tile has been home, "?" in Hard.
TEST_F(SessionTest, EveryClickShowsTheBoardAsItStandsNow) {
    // 12 one step from home (it slides right), 11 and 15 away.
    const game::Board deal = testsupport::FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 0, 13, 14, 11, 15});
    Session& run = Start(deal);
    view_.Take();
    run.NewGame(game::Level::Normal);
    EXPECT_EQ(view_.Take(), (std::vector<std::string>{"deal", "rest 03", "level 1", "clock off", "time 000"}));
    const int at12 = session::SquareIndex({4, 3});
    run.Click(12);
    EXPECT_EQ(view_.Take(), (std::vector<std::string>{"clock on", "board", "rest 02"}));
    EXPECT_EQ(view_.board[std::size_t(at12)], (session::SquareView{12, "!", true}));
    run.Click(12);
    EXPECT_EQ(view_.board[std::size_t(at12 - 1)], (session::SquareView{12, "!", false}));
    EXPECT_EQ(view_.rest, "03");

    run.NewGame(game::Level::Hard);
    for (const session::SquareView& square : view_.board)
        EXPECT_EQ(square.caption, square.tile == game::Blank ? "" : "?");
    EXPECT_EQ(view_.level, game::Level::Hard);
}

// The clock runs from the first click on a tile, moved or not, never for
// the empty square, until the game ends or a new one is dealt; each tick
// shows the time.
TEST_F(SessionTest, ClockRunsFromTheFirstTileClickUntilTheGameEnds) {
    Session& run = Start(FourOut());
    view_.Take();
    run.Tick();
    EXPECT_EQ(view_.time, "000");

    run.Click(game::Blank);
    EXPECT_EQ(view_.Take(), (std::vector<std::string>{"beep"}));
    EXPECT_FALSE(view_.clock);

    // Tile 5 cannot move: the clock starts all the same, and nothing beeps.
    run.Click(5);
    EXPECT_EQ(view_.Take(), (std::vector<std::string>{"clock on", "board", "rest 04"}));
    EXPECT_EQ(view_.Cells(), FourOut());
    run.Tick();
    EXPECT_EQ(view_.Take(), (std::vector<std::string>{"time 001"}));
    run.Click(game::Blank);
    EXPECT_EQ(view_.Take(), (std::vector<std::string>{"beep"}));
    EXPECT_TRUE(view_.clock);

    // While a save waits for another copy, ticks count for nothing.
    run.HoldClock(true);
    run.Tick();
    run.HoldClock(false);
    EXPECT_TRUE(view_.Take().empty());
    run.Tick();
    EXPECT_EQ(view_.time, "002");

    run.NewGame(game::Level::Hard);
    EXPECT_FALSE(view_.clock);
    EXPECT_EQ(view_.time, "000");
}

// Solved: the clock stops, the board is shown solved with "00", a beep,
// then the dialog with the entry worked out; the name it gives back goes
// into the table, and a new game is dealt.
TEST_F(SessionTest, ASolvedGameStopsTheClockBeepsAsksAndDealsAnew) {
    Session& run = Start();
    run.Click(1);  // cannot move: starts the clock
    for (int i = 0; i < 59; ++i) run.Tick();
    view_.Take();
    view_.whileAsked = [this](const session::ResultEntry&) {
        EXPECT_FALSE(view_.clock);
        EXPECT_EQ(view_.rest, "00");
        view_.typed = "Ann";
    };
    run.Click(15);
    EXPECT_EQ(view_.Take(), (std::vector<std::string>{"clock off", "board", "rest 00", "clock off", "beep", "ask",
                                                      "deal", "rest 01", "level 0", "clock off", "time 000"}));
    ASSERT_EQ(view_.asked.size(), 1u);
    const session::ResultEntry& entry = view_.asked[0];
    EXPECT_EQ(entry.result, (game::Result{game::Level::Easy, 59, 0, false}));
    EXPECT_EQ(entry.place, 0);
    EXPECT_EQ(entry.proposedName, "Nuvrak Software");
    EXPECT_EQ(entry.timeText, "059");
    EXPECT_EQ(run.Ranking()[0][0], (scores::rnk{"059", "Ann", kDay}));
    EXPECT_TRUE(run.Unsaved());
}

// The 1000th tick ends the game as lost, with the tiles still away; the
// dialog is asked, nothing is entered, and the level stays.
TEST_F(SessionTest, TheThousandthTickIsATimeOutThatEntersNothing) {
    Session& run = Start(FourOut());
    run.NewGame(game::Level::Normal);
    run.Click(5);
    for (int i = 0; i < 999; ++i) run.Tick();
    EXPECT_EQ(view_.time, "999");
    EXPECT_TRUE(view_.asked.empty());
    view_.Take();
    const scores::RankingTable before = run.Ranking();
    run.Tick();
    EXPECT_EQ(view_.Take(), (std::vector<std::string>{"clock off", "beep", "ask", "deal", "rest 04", "level 1",
                                                      "clock off", "time 000"}));
    ASSERT_EQ(view_.asked.size(), 1u);
    EXPECT_EQ(view_.asked[0].result, (game::Result{game::Level::Normal, 999, 4, true}));
    EXPECT_EQ(view_.asked[0].place, scores::kNoPlace);
    EXPECT_EQ(run.Ranking(), before);
    EXPECT_FALSE(run.Unsaved());
}

// The menu's windows each come with one beep, before they show.
TEST_F(SessionTest, TheMenusWindowsBeepFirst) {
    Session& run = Start();
    run.NewGame(game::Level::Hard);
    view_.Take();
    run.ShowScores();
    run.ShowAbout();
    run.ShowReadMe();
    EXPECT_EQ(view_.Take(), (std::vector<std::string>{"beep", "scores 2", "beep", "about", "beep", "readme"}));
    EXPECT_EQ(view_.scoresShown, run.Ranking());
}

// A short file: its error is shown, and a board is dealt all the same.
TEST_F(SessionTest, ADamagedFileIsShownAndTheGameStillDealt) {
    QFile f(FilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("060\r\nShort\r\n");
    f.close();
    Start(FourOut());
    EXPECT_EQ(view_.Take(), (std::vector<std::string>{"error ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (2)", "deal", "rest 04",
                                                      "level 0", "clock off", "time 000"}));
    EXPECT_EQ(run_->Ranking()[0][0].Name, "Short");
}

// ---- the result entry -------------------------------------------------------

// On a fixed day, without a file: the default table is of that day, and so
// is every result entered.
TEST_F(SessionTest, ResultEntryOnAFixedDate) {
    Session& run = Start();
    ASSERT_EQ(run.Ranking()[0][0], (scores::rnk{"060", "Nuvrak Software", kDay}));

    struct Case {
        game::Result result;
        int place;
        std::string proposed, time;
    };
    const Case cases[] = {
        {{game::Level::Easy, 59, 0, false}, 0, "Nuvrak Software", "059"},
        {{game::Level::Easy, 0, 0, false}, 0, "Nuvrak Software", "000"},
        // An equal time goes below.
        {{game::Level::Normal, 80, 0, false}, 1, "Nuvrak Software", "080"},
        {{game::Level::Easy, 150, 0, false}, scores::kNoPlace, "", "150"},
        {{game::Level::Hard, 999, 4, true}, scores::kNoPlace, "", "999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << int(c.result.level) << ", " << c.result.seconds << " s");
        const session::ResultEntry entry = run.ResultFor(c.result);
        EXPECT_EQ(entry.result, c.result);
        EXPECT_EQ(entry.place, c.place);
        EXPECT_EQ(entry.proposedName, c.proposed);
        EXPECT_EQ(entry.timeText, c.time);
        EXPECT_FALSE(entry.error);
    }

    const scores::RankingTable before = run.Ranking();
    run.Enter(run.ResultFor({game::Level::Easy, 150, 0, false}), "Nobody");
    run.Enter(run.ResultFor({game::Level::Hard, 999, 4, true}), "Nobody");
    EXPECT_EQ(run.Ranking(), before);
    EXPECT_FALSE(run.Unsaved());

    run.Enter(run.ResultFor({game::Level::Easy, 59, 0, false}), "Ann");
    EXPECT_EQ(run.Ranking()[0][0], (scores::rnk{"059", "Ann", kDay}));
    EXPECT_EQ(run.Ranking()[0][1], before[0][0]);
    EXPECT_TRUE(run.Unsaved());
    // The second result of the level sees the first.
    EXPECT_EQ(run.ResultFor({game::Level::Easy, 59, 0, false}).place, 1);
    EXPECT_EQ(run.ResultFor({game::Level::Easy, 59, 0, false}).proposedName, "Nuvrak Software");
}

// A stored time that is no number stops the search there: the error is
// shown before the beep, and the result goes in at that place.
TEST_F(SessionTest, AStoredTimeThatIsNoNumberIsShownAndPlacesTheResultThere) {
    scores::RankingTable table = testsupport::DefaultTable(kDay);
    table[0][3] = {"abc", "Odd", "1998/05/21"};
    Session& run = StartWith(table);
    const session::ResultEntry entry = run.ResultFor({game::Level::Easy, 200, 0, false});
    ASSERT_TRUE(entry.error);
    EXPECT_EQ(entry.error->Message(), "'abc' は数値ではありません");
    EXPECT_EQ(entry.place, 3);
    EXPECT_EQ(entry.proposedName, "Odd");

    run.Click(1);
    for (int i = 0; i < 200; ++i) run.Tick();
    view_.Take();
    view_.whileAsked = [this](const session::ResultEntry&) { view_.typed = "Mine"; };
    run.Click(15);
    const std::vector<std::string> log = view_.Take();
    ASSERT_GE(log.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(log.begin() + 3, log.begin() + 7),
              (std::vector<std::string>{"clock off", "error 'abc' は数値ではありません", "beep", "ask"}));
    EXPECT_EQ(run.Ranking()[0][3], (scores::rnk{"200", "Mine", kDay}));
    EXPECT_EQ(run.Ranking()[0][4].Time, "abc");
}

// The open dialog's result goes in once: early, with the name typed so far,
// when the run ends under it; not again when the dialog then closes.
TEST_F(SessionTest, TheOpenResultIsEnteredOnceWithTheNameOfThatMoment) {
    Session& run = Start();
    run.EnterOpenResult();  // no dialog open: nothing
    EXPECT_FALSE(run.Unsaved());
    view_.whileAsked = [&](const session::ResultEntry&) {
        view_.typed = "second";
        run.EnterOpenResult();
        view_.typed = "third";
        run.EnterOpenResult();
    };
    run.Click(15);
    EXPECT_EQ(run.Ranking()[0][0].Name, "second");
    EXPECT_EQ(run.Ranking()[0][1].Name, "Nuvrak Software");
    run.EnterOpenResult();
    EXPECT_EQ(run.Ranking()[0][1].Name, "Nuvrak Software");
}

}  // namespace
