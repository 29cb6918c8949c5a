#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/Board.h"

// One player's puzzle across games: the board, the level, the clock and
// what the tiles show. No windows here; a window renders what it reports.
namespace game {

// The order is the ranking table's: Easy 0, Normal 1, Hard 2.
enum class Level : std::uint8_t { Easy, Normal, Hard };

constexpr int LevelIndex(Level level) { return static_cast<int>(level); }

// How a game ended, for the result dialog.
struct Result {
    Level level;
    // What the clock read: the clear time, or 999 when time ran out.
    int seconds;
    // Tiles not on their home squares.
    int rest;
    // Lost: the clock ran out, or the board was solved as it read 999.
    bool timedOut;

    bool operator==(const Result&) const = default;
};

// What a click did.
struct ClickOutcome {
    // The first click of a game starts the clock, whether the tile moves or not.
    bool startedClock = false;
    // The way the tile slid, one square; nothing when it could not move.
    std::optional<Square> step;
    // Solved: the clock has stopped and the game is over.
    std::optional<Result> over;

    bool operator==(const ClickOutcome&) const = default;
};

// Fills a board with a new deal: valid, and not already solved.
using Dealer = std::function<void(Board& board)>;

class Puzzle {
public:
    // The first game at `level`, dealt by `deal`, which deals every game after it too.
    explicit Puzzle(Dealer deal, Level level = Level::Easy);

    // A new game: a new deal, the clock stopped at 0, the "!" marks forgotten.
    void NewGame();
    // A level command: that level, and always a new game.
    void ChooseLevel(Level level);

    // A click on tile n (1 to 15), or on the empty square (Blank), which
    // changes nothing and does not start the clock. Not while a game is over.
    ClickOutcome Click(int n);
    // One second of a running clock; the 1000th ends the game as lost. A
    // tick that finds the clock stopped counts for nothing.
    std::optional<Result> Tick();

    Level CurrentLevel() const { return level_; }
    const Board& Cells() const { return board_; }
    // The square tile n (1 to 15) stands on.
    Square Where(int n) const;
    bool AtHome(int n) const;
    // Normal's memory: tile n has stood on its home square in this game.
    bool HasBeenHome(int n) const;
    // Tiles not on their home squares, 0 to 15.
    int Rest() const;
    // Ticks counted in this game, 0 to 1000 (1000 only once time has run out).
    int Elapsed() const { return elapsed_; }
    // The first click of this game has been made.
    bool Started() const { return started_; }
    // Started and not over: ticks count.
    bool ClockRunning() const { return started_ && !over_; }
    // Solved or out of time, until the next NewGame.
    bool Over() const { return over_; }

    // What tile n shows: its number, "!" once it has been home in Normal,
    // "?" in Hard.
    std::string Caption(int n) const;

private:
    void Deal();
    // Notes the tiles now home; the end of the game when none is away.
    std::optional<Result> Evaluate();
    Result Outcome() const;
    void CheckInvariants() const;

    Dealer deal_;
    Level level_;
    Board board_{};
    std::array<Square, 16> where_{};
    std::array<bool, 16> beenHome_{};
    int elapsed_ = 0;
    bool started_ = false;
    bool over_ = false;
};

}  // namespace game
