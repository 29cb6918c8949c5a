#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/Shell.h"
#include "forms/dialogs/Msg_U.h"
#include "platform/core/Files.h"
#include "support/Barriers.h"
#include "support/BeepCounter.h"
#include "support/Boards.h"

// The program's shell: the end-of-game table against a real ranking file (a
// FIFO in its place makes every save fail), played through the real main
// window, and a save that waits for another copy while the window goes on.

namespace {

using app::EndCause;
using app::EndRule;
using app::Shell;
using testsupport::FourOut;
using testsupport::OneMoveFromSolved;

const std::string kDay = "2001/02/03";

game::Dealer Always(const game::Board& board) {
    return [board](game::Board& out) { out = board; };
}

// A fresh folder for the ranking file and one for rescue files
// (XDG_STATE_HOME), and a shell on them, its window shown.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* state = std::getenv("XDG_STATE_HOME")) previousState_ = state;
        Fresh();
    }
    void TearDown() override {
        shell_.reset();
        if (previousState_)
            ::setenv("XDG_STATE_HOME", previousState_->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
    }

    // New, empty folders, and no shell yet.
    void Fresh() {
        shell_.reset();
        boxes_.clear();
        duringBox_ = nullptr;
        dir_.emplace();
        ASSERT_TRUE(dir_->isValid());
        ASSERT_TRUE(QDir(dir_->path()).mkdir(QStringLiteral("state")));
        ::setenv("XDG_STATE_HOME", dir_->filePath(QStringLiteral("state")).toLocal8Bit().constData(), 1);
    }

    QString FilePath() const { return dir_->filePath(QStringLiteral("Zelumo.Rnk")); }

    Shell& Start(const game::Board& deal = OneMoveFromSolved()) {
        app::ShellOptions options;
        options.store = scores::RankingStore(FilePath());
        options.today = [] { return kDay; };
        options.deal = Always(deal);
        options.outlets.beep = beeps_.Beeper();
        options.outlets.showError = [this](const platform::Exception& e) {
            boxes_.push_back(e.Message());
            if (duringBox_) duringBox_();
        };
        shell_ = std::make_unique<Shell>(std::move(options));
        shell_->Window().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&shell_->Window()));
        return *shell_;
    }

    // Saves fail from now on: a FIFO, which a save refuses, in the file's place.
    void BreakStore() {
        QFile::remove(FilePath());
        ASSERT_EQ(::mkfifo(FilePath().toLocal8Bit().constData(), 0644), 0);
    }
    void MendStore() { ASSERT_TRUE(QFile::remove(FilePath())); }

    // A placed result of `seconds` entered with `name`, as a closed result
    // dialog enters it.
    void Win(int seconds, const std::string& name) {
        session::Session& run = shell_->Session();
        run.Enter(run.ResultFor({game::Level::Easy, seconds, 0, false}), name);
    }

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
    std::unique_ptr<Shell> shell_;
    testsupport::BeepTally beeps_;
    std::vector<std::string> boxes_;
    std::function<void()> duringBox_;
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

// Each cell, played against a real file (the player's close through the
// window itself): what ends, what is shown, what is written where, and
// what the program returns.
TEST_F(ShellTest, EndOfGameTableRowByRow) {
    for (const EndCase& c : kEndCases) {
        SCOPED_TRACE(testing::Message() << Name(c.cause) << (c.unsaved ? ", unsaved" : ", nothing new")
                                        << (c.saveWorks ? ", save works" : ", save fails"));
        Fresh();
        Shell& shell = Start();
        if (c.unsaved) Win(45, "Winner");
        if (!c.saveWorks) BreakStore();

        if (c.cause == EndCause::Close) {
            EXPECT_EQ(shell.Window().close(), c.gameEnds);
        } else {
            const std::optional<EndRule> rule = shell.End(c.cause);
            ASSERT_TRUE(rule);
            EXPECT_EQ(*rule, app::RuleFor(c.cause, c.unsaved, c.saveWorks));
            EXPECT_EQ(rule->gameEnds, c.gameEnds);
        }
        EXPECT_EQ(shell.Over(), c.gameEnds);
        EXPECT_EQ(boxes_.size(), c.errorBox ? 1u : 0u);
        EXPECT_EQ(RescueFiles().size(), c.rescueFile ? 1u : 0u);
        if (c.rescueFile && !RescueFiles().isEmpty()) {
            EXPECT_EQ(LineOf(RescueFiles()[0], 1), "Winner");
            EXPECT_EQ(LineOf(RescueFiles()[0], 2), kDay);
        }
        EXPECT_EQ(shell.ExitStatus(), c.gameEnds ? c.exitStatus : 0);
        // Only the player's close and a signal close the window.
        const bool closes = c.gameEnds && (c.cause == EndCause::Close || c.cause == EndCause::Signal);
        EXPECT_EQ(shell.Window().isVisible(), !closes);
        // A lost display writes only what would be lost.
        const bool written = c.saveWorks && (c.cause != EndCause::DisplayLost || c.unsaved);
        EXPECT_EQ(FileIsRegular(), written);
        EXPECT_EQ(LineOf(FilePath(), 1), !written ? "-" : c.unsaved ? "Winner" : "Nuvrak Software");
        EXPECT_EQ(shell.Session().Unsaved(), c.unsaved && !c.saveWorks);
    }
}

// Once ended, the game stays ended: a later end changes nothing and saves
// nothing more.
TEST_F(ShellTest, TheFirstEndIsTheEnd) {
    Shell& shell = Start();
    Win(45, "Winner");
    BreakStore();
    const std::optional<EndRule> first = shell.End(EndCause::Signal);
    ASSERT_TRUE(first);
    ASSERT_EQ(RescueFiles().size(), 1u);
    MendStore();
    for (EndCause later : {EndCause::Close, EndCause::DisplayLost, EndCause::Fault}) {
        EXPECT_EQ(shell.End(later), first) << Name(later);
        shell.LoopEnded();
    }
    EXPECT_EQ(shell.ExitStatus(), 1);
    EXPECT_FALSE(QFile::exists(FilePath()));
    EXPECT_EQ(RescueFiles().size(), 1u);
}

// The player's close fails and its box is open when a signal comes, the
// cause of the failure gone meanwhile: the signal's end saves, and the
// close ends with it.
TEST_F(ShellTest, ASignalWhileTheCloseBoxIsOpenSavesAndEnds) {
    Shell& shell = Start();
    Win(45, "Boxed In");
    BreakStore();
    duringBox_ = [&] {
        duringBox_ = nullptr;
        MendStore();
        const std::optional<EndRule> rule = shell.End(EndCause::Signal);
        EXPECT_TRUE(rule && rule->gameEnds);
    };
    EXPECT_TRUE(shell.Window().close());
    EXPECT_EQ(shell.ExitStatus(), 0);
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_FALSE(shell.Window().isVisible());
    EXPECT_EQ(LineOf(FilePath(), 1), "Boxed In");
    EXPECT_TRUE(RescueFiles().isEmpty());
}

// A close that stays open for unsaved results closes once a save works.
TEST_F(ShellTest, AClosedWindowThatStayedClosesOnceTheSaveWorks) {
    Shell& shell = Start();
    Win(45, "Kept");
    BreakStore();
    EXPECT_FALSE(shell.Window().close());
    EXPECT_TRUE(shell.Window().isVisible());
    EXPECT_FALSE(shell.Over());
    MendStore();
    EXPECT_TRUE(shell.Window().close());
    EXPECT_EQ(LineOf(FilePath(), 1), "Kept");
    EXPECT_EQ(boxes_.size(), 1u);
}

// While a save waits for another copy's lock, the loop runs on: the window
// paints, the clock waits, clicks do nothing, a second close is refused,
// and a signal takes the wait over; once the lock is free the save is made
// and the signal closes the window.
TEST_F(ShellTest, WhileASaveWaitsTheWindowGoesOnAndASignalTakesOver) {
    Shell& shell = Start(FourOut());
    TMainForm& window = shell.Window();
    window.Panel5Click();
    ASSERT_EQ(window.Timer->Interval(), 1000);
    Win(45, "Waited");
    std::optional<platform::FileLock> other(std::in_place, platform::Folder::At(dir_->path().toStdString()),
                                            "Zelumo.Rnk.lock", std::chrono::milliseconds(0));
    ASSERT_EQ(other->Result(), platform::FileLock::State::Held);

    EXPECT_FALSE(window.close());
    EXPECT_TRUE(shell.Saving());
    EXPECT_TRUE(window.isVisible());
    window.TimerTimer();
    EXPECT_EQ(window.TimeLabel->Caption(), QStringLiteral("000"));
    const QPoint before = window.Tile(12)->pos();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      window.Tile(12)->mapTo(&window, window.Tile(12)->rect().center()));
    EXPECT_EQ(window.Tile(12)->pos(), before) << "a click went through during the wait";
    EXPECT_TRUE(testsupport::RepaintedWith(window.TimeLabel)) << "the window stopped painting";
    EXPECT_FALSE(window.close());
    EXPECT_EQ(shell.End(EndCause::Signal), std::nullopt);
    EXPECT_TRUE(shell.Saving());

    other.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell.Over(); }, 5000));
    EXPECT_FALSE(shell.Saving());
    EXPECT_EQ(shell.ExitStatus(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 2000)) << "the signal closes the windows";
    EXPECT_EQ(LineOf(FilePath(), 1), "Waited");
    EXPECT_TRUE(boxes_.empty());
}

// With no loop left (the display gone), a save that finds another copy's
// lock waits for it right there, and saves once it is free.
TEST_F(ShellTest, WithNoLoopLeftTheSaveWaitsInPlace) {
    Shell& shell = Start();
    Win(45, "Patient");
    std::optional<platform::FileLock> other(std::in_place, platform::Folder::At(dir_->path().toStdString()),
                                            "Zelumo.Rnk.lock", std::chrono::milliseconds(0));
    ASSERT_EQ(other->Result(), platform::FileLock::State::Held);
    std::thread releaser([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        other.reset();
    });
    const auto start = std::chrono::steady_clock::now();
    shell.LoopEnded();
    const auto waited = std::chrono::steady_clock::now() - start;
    releaser.join();
    EXPECT_TRUE(shell.Over());
    EXPECT_GE(waited, std::chrono::milliseconds(200));
    EXPECT_EQ(shell.ExitStatus(), 1);
    EXPECT_EQ(LineOf(FilePath(), 1), "Patient");
    EXPECT_TRUE(RescueFiles().isEmpty());
}

// The display goes while a result dialog holds a typed name, and Qt ends
// the process with exit() from inside the loop (up to 6.10): the dialog is
// still open when the end comes. The typed name is saved, or rescued, and
// the program returns 1; the dialog closing after enters nothing more.
TEST_F(ShellTest, DisplayLostUnderTheResultDialogSavesTheTypedName) {
    for (bool saveWorks : {true, false}) {
        SCOPED_TRACE(saveWorks ? "save works" : "save fails");
        Fresh();
        Shell& shell = Start();
        Win(50, "Before");
        if (!saveWorks) BreakStore();
        bool came = false;
        QTimer::singleShot(0, [&] {
            came = MsgBox != nullptr;
            if (!MsgBox) return;
            MsgBox->NameEdit->setText(QStringLiteral("Typed Only"));
            shell.LoopEnded();
            MsgBox->accept();
        });
        shell.Window().Panel15Click();
        ASSERT_TRUE(came) << "no result dialog";

        EXPECT_TRUE(shell.Over());
        EXPECT_EQ(shell.ExitStatus(), 1);
        EXPECT_TRUE(boxes_.empty());
        const QString written = saveWorks ? FilePath() : RescueFiles().value(0);
        EXPECT_EQ(LineOf(written, 1), "Typed Only");
        EXPECT_EQ(LineOf(written, 4), "Before");
        EXPECT_EQ(RescueFiles().size(), saveWorks ? 0u : 1u);
        EXPECT_EQ(shell.Session().Ranking()[0][2].Name, "Nuvrak Software") << "entered twice";
    }
}

// An error that crossed Qt ends the loop; the end is the fault's, not the
// display's.
TEST_F(ShellTest, AFaultEndsAsAFaultNotAsALostDisplay) {
    Shell& shell = Start();
    Win(45, "Faulted");
    BreakStore();
    shell.Faulted();
    shell.LoopEnded();
    EXPECT_TRUE(shell.Over());
    EXPECT_EQ(shell.ExitStatus(), 1);
    ASSERT_EQ(RescueFiles().size(), 1u);
    EXPECT_EQ(LineOf(RescueFiles()[0], 1), "Faulted");
    EXPECT_TRUE(shell.Window().isVisible());
}

}  // namespace
