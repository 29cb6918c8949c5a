#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "game/Board.h"
#include "platform/core/Files.h"
#include "session/Session.h"
#include "support/Boards.h"

// The session without any window: the end-of-game table against a real
// ranking file (a FIFO in its place makes every save fail), the clock rule,
// and the result entry on a fixed date.

namespace {

using session::EndCause;
using session::EndRule;
using session::Session;

const std::string kDay = "2001/02/03";

using testsupport::FourOut;
using testsupport::OneMoveFromSolved;
using testsupport::Solved;

// Every deal is `board`.
game::Dealer Always(const game::Board& board) {
    return [board](game::Board& out) { out = board; };
}

// A fresh folder for the ranking file and one for rescue files
// (XDG_STATE_HOME), and a session on them, begun on a fixed deal.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* state = std::getenv("XDG_STATE_HOME")) previousState_ = state;
        Fresh();
    }
    void TearDown() override {
        run_.reset();
        if (previousState_)
            ::setenv("XDG_STATE_HOME", previousState_->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
    }

    // New, empty folders, and no session yet.
    void Fresh() {
        run_.reset();
        boxes_.clear();
        duringBox_ = nullptr;
        closed_ = 0;
        dir_.emplace();
        ASSERT_TRUE(dir_->isValid());
        ASSERT_TRUE(QDir(dir_->path()).mkdir(QStringLiteral("state")));
        ::setenv("XDG_STATE_HOME", dir_->filePath(QStringLiteral("state")).toLocal8Bit().constData(), 1);
    }

    QString FilePath() const { return dir_->filePath(QStringLiteral("Zelumo.Rnk")); }

    Session& Start(const game::Board& deal = OneMoveFromSolved()) {
        run_.emplace(scores::RankingStore(FilePath()), [] { return kDay; });
        run_->SetErrorBox([this](const platform::Exception& e) {
            boxes_.push_back(e.Message());
            if (duringBox_) duringBox_();
        });
        run_->SetCloser([this] { ++closed_; });
        run_->LoadRanking();
        run_->Begin(Always(deal));
        return *run_;
    }

    // Saves fail from now on: a FIFO, which a save refuses, in the file's place.
    void BreakStore() {
        QFile::remove(FilePath());
        ASSERT_EQ(::mkfifo(FilePath().toLocal8Bit().constData(), 0644), 0);
    }
    void MendStore() { ASSERT_TRUE(QFile::remove(FilePath())); }

    // A placed result of `seconds`, as the result dialog offers it.
    session::ResultEntry Won(int seconds) { return run_->ResultFor({game::Level::Easy, seconds, 0, false}); }

    // Line `n` (from 0) of a file written as the ranking file is, or "-".
    static std::string LineOf(const QString& path, int n) {
        // Opening the FIFO would wait for a writer.
        struct stat st {};
        if (::stat(path.toLocal8Bit().constData(), &st) != 0 || !S_ISREG(st.st_mode)) return "-";
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return "-";
        const QList<QByteArray> lines = f.readAll().split('\n');
        if (n >= lines.size()) return "-";
        return lines[n].chopped(lines[n].endsWith('\r') ? 1 : 0).toStdString();
    }
    bool FileIsRegular() const {
        struct stat st {};
        return ::stat(FilePath().toLocal8Bit().constData(), &st) == 0 && S_ISREG(st.st_mode);
    }
    QStringList RescueFiles() const {
        QDir rescue(dir_->filePath(QStringLiteral("state/zelumo")));
        QStringList out;
        for (const QString& name : rescue.entryList(QDir::Files)) out << rescue.filePath(name);
        return out;
    }

    std::optional<QTemporaryDir> dir_;
    std::optional<std::string> previousState_;
    std::optional<Session> run_;
    std::vector<std::string> boxes_;
    std::function<void()> duringBox_;
    int closed_ = 0;
};

// ---- the end of the game -------------------------------------------------

struct EndCase {
    EndCause cause;
    bool unsaved;
    bool saveWorks;
    // What the player sees.
    bool gameEnds, errorBox, rescueFile;
    int exitStatus;
};

const char* Name(EndCause cause) {
    switch (cause) {
    case EndCause::Close: return "close";
    case EndCause::Signal: return "signal";
    case EndCause::DisplayLost: return "display lost";
    case EndCause::Logout: return "logout";
    case EndCause::Fault: return "fault";
    }
    return "?";
}

// clang-format off
const EndCase kEndCases[] = {
    // cause                  unsaved saves   ends   box    rescue status
    {EndCause::Close,         false,  true,   true,  false, false, 0},
    {EndCause::Close,         false,  false,  true,  true,  false, 0},
    {EndCause::Close,         true,   true,   true,  false, false, 0},
    {EndCause::Close,         true,   false,  false, true,  false, 0},
    {EndCause::Signal,        false,  true,   true,  false, false, 0},
    {EndCause::Signal,        false,  false,  true,  false, false, 1},
    {EndCause::Signal,        true,   true,   true,  false, false, 0},
    {EndCause::Signal,        true,   false,  true,  false, true,  1},
    {EndCause::DisplayLost,   false,  true,   true,  false, false, 1},
    {EndCause::DisplayLost,   false,  false,  true,  false, false, 1},
    {EndCause::DisplayLost,   true,   true,   true,  false, false, 1},
    {EndCause::DisplayLost,   true,   false,  true,  false, true,  1},
    {EndCause::Logout,        false,  true,   false, false, false, 0},
    {EndCause::Logout,        false,  false,  false, true,  false, 0},
    {EndCause::Logout,        true,   true,   false, false, false, 0},
    {EndCause::Logout,        true,   false,  false, true,  false, 0},
    {EndCause::Fault,         false,  true,   true,  false, false, 1},
    {EndCause::Fault,         false,  false,  true,  false, false, 1},
    {EndCause::Fault,         true,   true,   true,  false, false, 1},
    {EndCause::Fault,         true,   false,  true,  false, true,  1},
};
// clang-format on

// Each cell, played against a real file: what ends, what is shown, what is
// written where, and what the program returns.
TEST_F(SessionTest, EndOfGameTableRowByRow) {
    for (const EndCase& c : kEndCases) {
        SCOPED_TRACE(testing::Message() << Name(c.cause) << (c.unsaved ? ", unsaved" : ", nothing new")
                                        << (c.saveWorks ? ", save works" : ", save fails"));
        Fresh();
        Session& run = Start();
        if (c.unsaved) run.Enter(Won(45), "Winner");
        if (!c.saveWorks) BreakStore();

        const EndRule rule = run.End(c.cause);

        EXPECT_EQ(rule, session::RuleFor(c.cause, c.unsaved, c.saveWorks));
        EXPECT_EQ(rule.gameEnds, c.gameEnds);
        EXPECT_EQ(run.Over(), c.gameEnds);
        EXPECT_EQ(boxes_.size(), c.errorBox ? 1u : 0u);
        EXPECT_EQ(RescueFiles().size(), c.rescueFile ? 1u : 0u);
        if (c.rescueFile && !RescueFiles().isEmpty()) {
            EXPECT_EQ(LineOf(RescueFiles()[0], 1), "Winner");
            EXPECT_EQ(LineOf(RescueFiles()[0], 2), kDay);
        }
        EXPECT_EQ(run.ExitStatus(), c.gameEnds ? c.exitStatus : 0);
        EXPECT_EQ(closed_, c.cause == EndCause::Signal ? 1 : 0) << "the windows close only for a signal";
        // A lost display writes only what would be lost.
        const bool written = c.saveWorks && (c.cause != EndCause::DisplayLost || c.unsaved);
        EXPECT_EQ(FileIsRegular(), written);
        EXPECT_EQ(LineOf(FilePath(), 1), !written ? "-" : c.unsaved ? "Winner" : "Nuvrak Software");
        EXPECT_EQ(run.Unsaved(), c.unsaved && !c.saveWorks);
    }
}

// Once ended, the game stays ended: a later end changes nothing and saves
// nothing more.
TEST_F(SessionTest, TheFirstEndIsTheEnd) {
    Session& run = Start();
    run.Enter(Won(45), "Winner");
    BreakStore();
    const EndRule first = run.End(EndCause::Signal);
    ASSERT_EQ(RescueFiles().size(), 1u);
    MendStore();
    for (EndCause later : {EndCause::Close, EndCause::DisplayLost, EndCause::Fault}) {
        EXPECT_EQ(run.End(later), first) << Name(later);
        run.LoopEnded();
    }
    EXPECT_EQ(run.ExitStatus(), 1);
    EXPECT_FALSE(QFile::exists(FilePath()));
    EXPECT_EQ(RescueFiles().size(), 1u);
}

// The player's close fails and its box is open when a signal comes, the
// cause of the failure gone meanwhile: the signal's end saves, and the
// close ends with it.
TEST_F(SessionTest, ASignalWhileTheCloseBoxIsOpenSavesAndEnds) {
    Session& run = Start();
    run.Enter(Won(45), "Boxed In");
    BreakStore();
    duringBox_ = [&] {
        duringBox_ = nullptr;
        MendStore();
        EXPECT_TRUE(run.End(EndCause::Signal).gameEnds);
    };
    const EndRule rule = run.End(EndCause::Close);
    EXPECT_TRUE(rule.gameEnds);
    EXPECT_EQ(rule.exitStatus, 0);
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(closed_, 1);
    EXPECT_EQ(LineOf(FilePath(), 1), "Boxed In");
    EXPECT_TRUE(RescueFiles().isEmpty());
}

// A close that stays open for unsaved results closes once a save works.
TEST_F(SessionTest, AClosedWindowThatStayedClosesOnceTheSaveWorks) {
    Session& run = Start();
    run.Enter(Won(45), "Kept");
    BreakStore();
    EXPECT_FALSE(run.End(EndCause::Close).gameEnds);
    EXPECT_FALSE(run.Over());
    MendStore();
    EXPECT_TRUE(run.End(EndCause::Close).gameEnds);
    EXPECT_EQ(LineOf(FilePath(), 1), "Kept");
    EXPECT_EQ(boxes_.size(), 1u);
}

// While a save waits for another copy's lock, the clock waits, a second
// close is refused, and a signal is taken up once the save is done.
TEST_F(SessionTest, WhileASaveWaitsTheClockAndACloseWaitAndASignalFollows) {
    Session& run = Start(FourOut());
    run.Click(5);
    ASSERT_TRUE(run.ClockRunning());
    run.Enter(Won(45), "Waited");
    std::optional<platform::FileLock> other(std::in_place, platform::Folder::At(dir_->path().toStdString()),
                                            "Zelumo.Rnk.lock", std::chrono::milliseconds(0));
    ASSERT_EQ(other->Result(), platform::FileLock::State::Held);
    int waits = 0;
    const EndRule rule = run.End(EndCause::Close, [&] {
        if (++waits == 1) {
            EXPECT_TRUE(run.Saving());
            EXPECT_EQ(run.Tick(), std::nullopt);
            EXPECT_EQ(run.Game().Elapsed(), 0);
            EXPECT_FALSE(run.End(EndCause::Close).gameEnds);
            EXPECT_FALSE(run.End(EndCause::Signal).gameEnds);
            EXPECT_TRUE(run.Ending());
            other.reset();
        }
        return true;
    });
    EXPECT_GE(waits, 1);
    EXPECT_FALSE(run.Saving());
    EXPECT_TRUE(rule.gameEnds);
    EXPECT_EQ(rule.exitStatus, 0);
    EXPECT_EQ(closed_, 1) << "the signal closes the windows";
    EXPECT_EQ(LineOf(FilePath(), 1), "Waited");
}

// The display goes while a result dialog holds a typed name. Qt up to 6.10
// ends the process with exit() from inside the loop: the dialog is still
// open when the end comes (atexit). Later Qt ends the loop: the dialog's
// own loop returns and enters its result, the dialog goes, then the end
// comes (aboutToQuit, and once more after exec() returns). Either way the
// typed name is saved, or rescued, and the program returns 1.
TEST_F(SessionTest, DisplayLostSavesTheTypedNameWhicheverWayQtEnds) {
    struct Path {
        const char* name;
        std::function<void(Session&)> end;
    };
    const Path paths[] = {
        {"exit() from inside the loop", [](Session& run) { run.LoopEnded(); }},
        {"the loop ended",
         [](Session& run) {
             run.EnterHeld();
             run.Release();
             run.LoopEnded();
             run.LoopEnded();
         }},
    };
    for (const Path& path : paths) {
        for (bool saveWorks : {true, false}) {
            SCOPED_TRACE(testing::Message() << path.name << (saveWorks ? ", save works" : ", save fails"));
            Fresh();
            Session& run = Start();
            run.Enter(Won(50), "Before");
            std::string typed = "Typed";
            run.Hold(Won(40), [&typed] { return typed; });
            typed = "Typed Only";
            if (!saveWorks) BreakStore();

            path.end(run);

            EXPECT_TRUE(run.Over());
            EXPECT_EQ(run.ExitStatus(), 1);
            EXPECT_TRUE(boxes_.empty());
            const QString written = saveWorks ? FilePath() : RescueFiles().value(0);
            EXPECT_EQ(LineOf(written, 1), "Typed Only");
            EXPECT_EQ(LineOf(written, 4), "Before");
            EXPECT_EQ(RescueFiles().size(), saveWorks ? 0u : 1u);
        }
    }
}

// An error that crossed Qt ends the loop; the end is the fault's, not the
// display's.
TEST_F(SessionTest, AFaultEndsAsAFaultNotAsALostDisplay) {
    Session& run = Start();
    run.Enter(Won(45), "Faulted");
    BreakStore();
    run.Faulted();
    run.LoopEnded();
    EXPECT_TRUE(run.Over());
    EXPECT_EQ(run.ExitStatus(), 1);
    ASSERT_EQ(RescueFiles().size(), 1u);
    EXPECT_EQ(LineOf(RescueFiles()[0], 1), "Faulted");
    EXPECT_EQ(closed_, 0);
}

// ---- the clock and the clicks ---------------------------------------------

// The window's timer follows ClockRunning: it waits until the first click
// on a tile (moved or not), never for the empty square, stops when the game
// ends and when a new one is dealt.
TEST_F(SessionTest, ClockRunsFromTheFirstTileClickUntilTheGameEnds) {
    Session& run = Start(FourOut());
    EXPECT_FALSE(run.ClockRunning());
    EXPECT_EQ(run.Tick(), std::nullopt);
    EXPECT_EQ(run.Game().Elapsed(), 0);

    const game::Board before = run.Game().Cells();
    const session::ClickAnswer blank = run.Click(game::Blank);
    EXPECT_TRUE(blank.beep);
    EXPECT_FALSE(blank.step);
    EXPECT_FALSE(run.ClockRunning());
    EXPECT_EQ(run.Game().Cells(), before);

    // Tile 5 cannot move: the clock starts all the same, and nothing beeps.
    const session::ClickAnswer stuck = run.Click(5);
    EXPECT_FALSE(stuck.beep);
    EXPECT_FALSE(stuck.step);
    EXPECT_TRUE(run.ClockRunning());
    EXPECT_EQ(run.Tick(), std::nullopt);
    EXPECT_EQ(run.Game().Elapsed(), 1);
    EXPECT_TRUE(run.Click(game::Blank).beep);
    EXPECT_TRUE(run.ClockRunning());

    run.NewGame(game::Level::Hard);
    EXPECT_FALSE(run.ClockRunning());
    EXPECT_EQ(run.Game().Elapsed(), 0);
    EXPECT_EQ(run.Game().CurrentLevel(), game::Level::Hard);

    // The 1000th tick ends the game as lost and stops the clock.
    run.Click(5);
    std::optional<game::Result> over;
    for (int i = 0; i < 1000 && !over; ++i) over = run.Tick();
    ASSERT_TRUE(over);
    EXPECT_EQ(*over, (game::Result{game::Level::Hard, 999, 4, true}));
    EXPECT_FALSE(run.ClockRunning());
    // A game that is over takes no click, but the empty square still beeps.
    const session::ClickAnswer late = run.Click(15);
    EXPECT_FALSE(late.step);
    EXPECT_FALSE(late.over);
    EXPECT_TRUE(run.Click(game::Blank).beep);
}

TEST_F(SessionTest, SolvingStopsTheClockAndGivesTheResult) {
    Session& run = Start();
    run.Click(1);  // cannot move: starts the clock
    for (int i = 0; i < 59; ++i) run.Tick();
    const session::ClickAnswer answer = run.Click(15);
    ASSERT_TRUE(answer.step);
    EXPECT_EQ(*answer.step, (game::Square{-1, 0}));
    ASSERT_TRUE(answer.over);
    EXPECT_EQ(*answer.over, (game::Result{game::Level::Easy, 59, 0, false}));
    EXPECT_FALSE(run.ClockRunning());
    EXPECT_EQ(run.Tick(), std::nullopt);
    EXPECT_EQ(run.Game().Elapsed(), 59);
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

// A stored time that is no number stops the search there: the entry says
// so, and the result goes in at that place.
TEST_F(SessionTest, AStoredTimeThatIsNoNumberPlacesTheResultThere) {
    Session& run = Start();
    run.Ranking()[0][3] = {"abc", "Odd", "1998/05/21"};
    const session::ResultEntry entry = run.ResultFor({game::Level::Easy, 200, 0, false});
    ASSERT_TRUE(entry.error);
    EXPECT_EQ(entry.error->Message(), "'abc' は数値ではありません");
    EXPECT_EQ(entry.place, 3);
    EXPECT_EQ(entry.proposedName, "Odd");
    run.Enter(entry, "Mine");
    EXPECT_EQ(run.Ranking()[0][3], (scores::rnk{"200", "Mine", kDay}));
    EXPECT_EQ(run.Ranking()[0][4].Time, "abc");
}

// A held result is entered once, with the name the dialog holds then.
TEST_F(SessionTest, AHeldResultIsEnteredOnceWithTheNameOfThatMoment) {
    Session& run = Start();
    std::string typed = "first";
    run.Hold(run.ResultFor({game::Level::Easy, 30, 0, false}), [&typed] { return typed; });
    typed = "second";
    run.EnterHeld();
    typed = "third";
    run.EnterHeld();
    EXPECT_EQ(run.Ranking()[0][0].Name, "second");
    EXPECT_EQ(run.Ranking()[0][1].Name, "Nuvrak Software");

    // Released unentered (the dialog gone without closing): nothing goes in.
    run.Hold(run.ResultFor({game::Level::Easy, 20, 0, false}), [] { return std::string("gone"); });
    run.Release();
    run.EnterHeld();
    run.End(EndCause::Signal);
    EXPECT_EQ(run.Ranking()[0][0].Name, "second");
}

}  // namespace
