#pragma once
#include <array>
#include <optional>
#include <string>

#include "game/Puzzle.h"
#include "platform/core/Errors.h"
#include "scores/Ranking.h"

namespace session {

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

// One square of the board as the player sees it.
struct SquareView {
    // 1 to 15, or game::Blank for the empty square.
    int tile = game::Blank;
    // What the tile shows: its number, "!" or "?". Empty for the empty square.
    std::string caption;
    // The tile stands on its home square (painted yellow).
    bool home = false;

    bool operator==(const SquareView&) const = default;
};

// The play area row by row, left to right: square (col, row) is
// [(row - 1) * 4 + col - 1].
using BoardView = std::array<SquareView, 16>;

constexpr int SquareIndex(game::Square at) { return (at.row - 1) * 4 + at.col - 1; }

// What a session shows and asks through: the main window, or a test's
// recorder. The session calls it after every click, tick and new game with
// what changed, and for every sound, box and question.
class View {
public:
    virtual ~View() = default;

    // The board; `dealt` when it is a new deal, shown whole at once.
    virtual void ShowBoard(const BoardView& board, bool dealt) = 0;
    // The rest counter's "00" to "15".
    virtual void ShowRest(const std::string& text) = 0;
    // The clock's "000" to "999".
    virtual void ShowTime(const std::string& text) = 0;
    // The level checked in the menu.
    virtual void ShowLevel(game::Level level) = 0;
    // The clock's timer ticks exactly while this is on.
    virtual void RunClock(bool running) = 0;
    // The one sound.
    virtual void Beep() = 0;
    // The result dialog for `entry`, shown until closed; the name in its
    // box then (an entry without a place has none to give).
    virtual std::string AskName(const ResultEntry& entry) = 0;
    // The name in the open result dialog's box as it stands.
    virtual std::string NameSoFar() const = 0;
    // The standard error box, returning once it is answered.
    virtual void ShowError(const platform::Exception& error) = 0;
    // The high-score window, open at `level`'s tab, until closed.
    virtual void ShowScores(const scores::RankingTable& ranking, game::Level level) = 0;
    // The About box, until closed.
    virtual void ShowAbout() = 0;
    // The Read Me window, shown or brought up.
    virtual void ShowReadMe() = 0;
};

}  // namespace session
