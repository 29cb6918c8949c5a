#pragma once
#include <optional>
#include <string>

#include "game/Puzzle.h"
#include "platform/core/Errors.h"
#include "scores/Ranking.h"
#include "session/View.h"

// One run of the game without its windows: the puzzle, the ranking table
// and its file with the results not saved yet, and the rules that tie them:
// when the clock runs, what a click does, what a finished game enters and
// when a sound is made. It shows everything through its View.
namespace session {

class Session {
public:
    // The table is kept by `store`; `today` dates the default table and
    // every result entered.
    explicit Session(scores::RankingStore store = scores::RankingStore(), scores::DateSource today = scores::Today);

    // The table from the file, or the defaults (a damaged file is shown,
    // the fields read before it kept), and the first game, dealt by `deal`
    // as every later game is, shown on `view`, which stays this session's.
    void Start(View& view, game::Dealer deal);

    // A new game at `level` (or at the same level): a new deal, the clock
    // waiting at 0.
    void NewGame(game::Level level);
    void NewGame();
    // A click on tile n (1 to 15), or on the empty square (game::Blank),
    // which only beeps. A solved game's result is shown and asked for, and
    // a new game dealt.
    void Click(int n);
    // One tick of the view's clock; the 1000th ends the game as lost.
    void Tick();
    // The menu's windows, each opened with a beep.
    void ShowScores();
    void ShowAbout();
    void ShowReadMe();

    // The entry for a finished game: its place in the level's table, the
    // name the box offers, the time text.
    ResultEntry ResultFor(const game::Result& result) const;
    // A placed result goes into the table with `name` and today's date, and
    // is kept for the save. An entry without a place enters nothing.
    void Enter(const ResultEntry& entry, std::string name);
    // The result of the open result dialog goes in now, with the name its
    // box holds; it is then entered no more when the dialog closes.
    void EnterOpenResult();

    const scores::RankingTable& Ranking() const { return ranking_; }
    // This run holds results the file does not.
    bool Unsaved() const { return store_.Unsaved(); }
    // The save, if no other copy holds the file's lock: false then, with
    // nothing done (or, with `giveUp`, the create error). A save that fails
    // raises its error.
    bool TrySave(bool giveUp = false);
    // The table in a rescue file of its own; its path, or empty.
    std::string Rescue() const;
    // While a save waits for another copy, the clock waits with the player.
    void HoldClock(bool held) { clockHeld_ = held; }

private:
    // A new deal at `level`, shown.
    void ShuffleBoard(game::Level level);
    // The board and the rest count on the view; `dealt` for a new deal.
    void UpdateProgress(bool dealt);
    // The level, the clock and the time on the view.
    void ShowClock();
    // Solved or out of time: the result shown and entered, a new game.
    void GameOver(const game::Result& result);

    scores::RankingStore store_;
    scores::DateSource today_;
    scores::RankingTable ranking_{};
    std::optional<game::Puzzle> puzzle_;
    View* view_ = nullptr;
    // The result the open result dialog is for, until it is entered.
    std::optional<ResultEntry> open_;
    bool clockHeld_ = false;
};

}  // namespace session
