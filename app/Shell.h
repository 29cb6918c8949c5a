#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include <QObject>
#include <QTimer>

#include "forms/main/Zelumo_U.h"
#include "platform/core/Errors.h"
#include "session/Session.h"

class QGuiApplication;

// The program around one session: its main window, and the end of the run
// however it comes, by the player's close, a signal, logging out, the
// display going or an error crossing Qt.
namespace app {

// How the end came.
enum class EndCause : std::uint8_t {
    // The player closes the main window: Game > Quit, the close box, Alt+F4.
    Close,
    // SIGTERM, SIGHUP or SIGINT.
    Signal,
    // The display went away under the game.
    DisplayLost,
    // Logging out: the desktop's session manager asks for a save before it
    // ends the game.
    Logout,
    // An error left the message loop.
    Fault,
};

// One cell of the end-of-game table.
struct EndRule {
    // Else the window stays and the game goes on.
    bool gameEnds = false;
    // The save's error is shown in the error box, for someone to answer.
    bool errorBox = false;
    // The table goes to a rescue file, whose path is printed.
    bool rescueFile = false;
    // What the program returns once the game has ended.
    int exitStatus = 0;

    bool operator==(const EndRule&) const = default;
};

// The end-of-game table: how the end came, whether this run holds results
// the file does not, whether the save works.
EndRule RuleFor(EndCause cause, bool unsaved, bool saveWorks);

// What a run is made of; the program's own where nothing is given.
struct ShellOptions {
    scores::RankingStore store = scores::RankingStore();
    scores::DateSource today = scores::Today;
    game::Dealer deal;
    TMainForm::Outlets outlets;
};

class Shell : public QObject {
    Q_OBJECT
public:
    // How long an end waits for another copy's save: one that cannot be
    // refused a few seconds, the player's close as long as a save may take.
    static constexpr std::chrono::seconds kEndWait{3};
    static constexpr std::chrono::seconds kCloseWait{30};

    // The session and its main window (MainForm while it lives), started.
    explicit Shell(ShellOptions options = {});
    ~Shell() override;

    TMainForm& Window() const { return *window_; }
    session::Session& Session() { return session_; }

    // SIGTERM, SIGHUP and SIGINT, and logging out, end the run from now on.
    // Once per process.
    void HearEnds(QGuiApplication& app);

    // The end by `cause`, as the end-of-game table rules it: the open
    // result entered first where the game ends whatever happens, the save
    // (none when the display went with nothing new), the error box or the
    // rescue file; a signal closes the windows, a close the main window.
    // The rule, or nothing while a save waits for another copy's lock: the
    // windows keep painting, the clock and the player wait, a close waits
    // too, and an end that must come takes the wait over. Once the game has
    // ended, every later end finds it so.
    std::optional<EndRule> End(EndCause cause);
    // The message loop ended, or the process is exiting, and the game has
    // not: the display went away, or an error left the loop (Faulted).
    // With no loop left, a save waits for another copy here.
    void LoopEnded();
    // An error left a handler and crossed Qt; the loop is to end.
    void Faulted() { faulted_ = true; }

    // A save waits for another copy's lock.
    bool Saving() const { return waiting_.has_value(); }
    bool Over() const { return over_; }
    // What the program returns: 0 until the game has ended.
    int ExitStatus() const { return over_ ? ended_.exitStatus : 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Waiting {
        EndCause cause;
        bool unsaved;
        std::chrono::steady_clock::time_point until;
    };

    // One try at the save; the end goes on once it is done.
    std::optional<EndRule> Attempt();
    // The rule's box, report, rescue file and closing, once the save is done.
    EndRule Finish(EndCause cause, bool unsaved, const std::optional<platform::Exception>& error);
    // The quiet end's line on standard error, with the rescue file's path.
    void Report(const platform::Exception& error, bool rescue) noexcept;
    // Every open box closes as by its close box, then the main window.
    void CloseWindows();
    // The player's input is held back while a save waits.
    void HoldInput(bool held);

    session::Session session_;
    std::unique_ptr<TMainForm> window_;
    std::optional<Waiting> waiting_;
    QTimer retry_;
    bool inputHeld_ = false;
    // The main window's close is being decided.
    bool closing_ = false;
    bool faulted_ = false;
    bool loopGone_ = false;
    bool over_ = false;
    EndRule ended_{};
};

}  // namespace app
