#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/Puzzle.h"
#include "platform/core/Errors.h"
#include "scores/Ranking.h"

// One run of the game without its windows: the puzzle, the ranking table
// and its file, the results not saved yet, and the rules that tie them:
// when the clock runs, what a click does, what a finished game enters, and
// how the run ends. The windows render what it holds and ask it.
namespace session {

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

// What the result dialog shows and enters, worked out from a finished game.
struct ResultEntry {
    game::Result result{};
    // The place won, 0 to 9, or scores::kNoPlace (every time-out).
    int place = scores::kNoPlace;
    // What the name box offers: the name of the entry the result pushes
    // down, as stored.
    std::string proposedName;
    // The clear time as stored, "000" to "998".
    std::string timeText;
    // A stored time that is no number stopped the search at `place`.
    std::optional<platform::EConvertError> error;
};

// What a click did, for the window to show.
struct ClickAnswer {
    // The empty square: only a beep.
    bool beep = false;
    // The tile slid one square this way.
    std::optional<game::Square> step;
    // The game is over: its result is to be shown.
    std::optional<game::Result> over;
};

class Session {
public:
    // How long an end that cannot be refused waits for another copy's save.
    static constexpr std::chrono::seconds kEndWait{3};

    // A save waiting for another copy's lock calls this meanwhile; false
    // gives the wait up.
    using KeepWaiting = std::function<bool()>;
    // Shows a save's error and returns once it has been answered.
    using ErrorBox = std::function<void(const platform::Exception&)>;

    // The table is kept by `store`; `today` dates the default table and
    // every result entered.
    explicit Session(scores::RankingStore store = scores::RankingStore(), scores::DateSource today = scores::Today);

    // The player's boxes for a failed save.
    void SetErrorBox(ErrorBox box) { errorBox_ = std::move(box); }
    // How the windows are closed when a signal ends the game.
    void SetCloser(std::function<void()> close) { closer_ = std::move(close); }

    // The table from the file, or the defaults. A damaged file raises its
    // error; the fields read before it stay.
    void LoadRanking();
    // The first game, dealt by `deal`, which deals every later game too.
    void Begin(game::Dealer deal);

    const game::Puzzle& Game() const { return *puzzle_; }
    const scores::RankingTable& Ranking() const { return ranking_; }
    // The table as it stands, for a table set up by hand (the tests).
    scores::RankingTable& Ranking() { return ranking_; }

    // A new game at `level`: a new deal, the clock waiting at 0.
    void NewGame(game::Level level);
    void NewGame() { NewGame(puzzle_->CurrentLevel()); }

    // A click on tile n (1 to 15) or on the empty square (game::Blank).
    // A game that is over takes no clicks.
    ClickAnswer Click(int n);
    // The clock: the window's timer runs exactly while this holds.
    bool ClockRunning() const { return puzzle_->ClockRunning(); }
    // One tick of the window's timer; the 1000th ends the game. While a
    // save waits for another copy the clock waits with the player.
    std::optional<game::Result> Tick();

    // The entry for a finished game: its place in the level's table, the
    // name the box offers, the time text.
    ResultEntry ResultFor(const game::Result& result) const;
    // A placed result goes into the table with `name` and today's date, and
    // is kept for the save. An entry without a place enters nothing.
    void Enter(const ResultEntry& entry, std::string name);
    // A result dialog is open on `entry`, holding a name `typedName` reads.
    // If the game ends under it, that name is entered first.
    void Hold(const ResultEntry& entry, std::function<std::string()> typedName);
    // The dialog closes: the held result is entered with the name it holds
    // now. Once; nothing when nothing is held.
    void EnterHeld();
    // The dialog is gone; its name can no longer be read.
    void Release();

    // The end by `cause`, as the end-of-game table rules it: the open result
    // entered first where the game ends whatever happens, the save (none
    // when the display went with nothing new), the error box or the rescue
    // file. Once the game has ended, every later end finds it so. A signal
    // also closes the windows (SetCloser).
    EndRule End(EndCause cause, const KeepWaiting& keepWaiting = {});
    // The message loop ended, or the process is exiting, and the game has
    // not: the display went away, or an error left the loop (Faulted).
    void LoopEnded() {
        if (!over_) End(faulted_ ? EndCause::Fault : EndCause::DisplayLost);
    }
    // An error left a handler and crossed Qt; the loop is to end.
    void Faulted() { faulted_ = true; }

    // This run holds results the file does not.
    bool Unsaved() const { return store_.Unsaved(); }
    // A save is running (waiting, maybe, for another copy's lock).
    bool Saving() const { return saving_; }
    // An end that cannot be refused is under way.
    bool Ending() const { return ending_; }
    bool Over() const { return over_; }
    // What the program returns: 0 until the game has ended.
    int ExitStatus() const { return over_ ? ended_.exitStatus : 0; }

private:
    // The save; its error, if any.
    std::optional<platform::Exception> TrySave(const KeepWaiting& keepWaiting);
    // The quiet end's line on standard error, with the rescue file's path.
    void Report(const platform::Exception& error, bool rescue) noexcept;

    scores::RankingStore store_;
    scores::DateSource today_;
    scores::RankingTable ranking_{};
    std::optional<game::Puzzle> puzzle_;

    std::optional<ResultEntry> held_;
    std::function<std::string()> typedName_;

    ErrorBox errorBox_;
    std::function<void()> closer_;
    bool saving_ = false;
    bool ending_ = false;
    bool faulted_ = false;
    // An end that came while a save was running, taken up once it is done.
    std::optional<EndCause> pending_;
    bool over_ = false;
    EndRule ended_{};
};

}  // namespace session
