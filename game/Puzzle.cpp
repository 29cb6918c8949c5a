/*
 * Runs one fifteen-puzzle game after another, keeping the board, an index from tile to square, the
 * home marks and the clock in step. A deal or a slide changes the board first, then the index, and
 * then Evaluate updates the marks and detects a solved board. Click and Tick hand back a Result on
 * the call that ends the game; after that a click aborts the program until NewGame, while a tick
 * is ignored. State changes end by rechecking the rules, so a mismatch stops the program close to
 * its cause.
 */
#include "game/Puzzle.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "game/Clock.h"

namespace game {

namespace {

// Checked in every build: a broken rule here would show a wrong board or
// enter a wrong time, so it stops the program instead.
void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "Zelumo: puzzle rule broken: %s\n", what);
    std::abort();
}

bool IsTile(int n) { return n >= 1 && n <= 15; }

}  // namespace

Puzzle::Puzzle(Dealer deal, Level level) : deal_(std::move(deal)), level_(level) {
    Require(static_cast<bool>(deal_), "a puzzle needs a dealer");
    Deal();
    CheckInvariants();
}

// The old game's flags and time stay until the deal is done, so the rules hold again only at the
// end, where they are checked.
void Puzzle::NewGame() {
    Deal();
    started_ = false;
    over_ = false;
    elapsed_ = 0;
    CheckInvariants();
}

void Puzzle::ChooseLevel(Level level) {
    level_ = level;
    NewGame();
}

void Puzzle::Deal() {
    deal_(board_);
    Require(IsValid(board_), "a deal holds walls around 0 to 15 once each");
    for (int col = 1; col <= 4; ++col)
        for (int row = 1; row <= 4; ++row) where_[board_[col][row]] = {col, row};
    // Cleared before Evaluate, which marks tiles dealt onto their home squares; in Normal those
    // show "!" from the start.
    beenHome_.fill(false);
    Require(!Evaluate(), "a deal is not solved");
}

ClickOutcome Puzzle::Click(int n) {
    Require(n == Blank || IsTile(n), "a click lands on tile 1 to 15 or the empty square");
    Require(!over_, "a game that is over takes no clicks");
    ClickOutcome outcome;
    if (n == Blank) return outcome;
    if (!started_) {
        started_ = true;
        outcome.startedClock = true;
    }
    const Square at = where_[n];
    outcome.step = SlideTile(board_, at, n);
    // SlideTile changes only the board, so the index follows here: tile 12 stepping (0, 1) from
    // (4, 3) goes to (4, 4), and the blank takes (4, 3).
    if (outcome.step) {
        where_[n] = {at.col + outcome.step->col, at.row + outcome.step->row};
        where_[Blank] = at;
    }
    outcome.over = Evaluate();
    CheckInvariants();
    return outcome;
}

std::optional<Result> Puzzle::Tick() {
    if (!ClockRunning()) return std::nullopt;
    ++elapsed_;
    std::optional<Result> over;
    if (elapsed_ >= TimeLimit) {
        over_ = true;
        over = Outcome();
    }
    CheckInvariants();
    return over;
}

// Marks are only added here, so a tile that leaves home keeps its own until the next deal.
std::optional<Result> Puzzle::Evaluate() {
    for (int n = 1; n <= 15; ++n)
        if (AtHome(n)) beenHome_[n] = true;
    if (Rest() != 0) return std::nullopt;
    over_ = true;
    return Outcome();
}

Result Puzzle::Outcome() const {
    // The clock never shows 1000: a game that runs out reads 999, and so
    // does one solved in its last second, which is lost too.
    const int seconds = elapsed_ < TimeOutTime ? elapsed_ : TimeOutTime;
    return {level_, seconds, Rest(), seconds == TimeOutTime};
}

Square Puzzle::Where(int n) const {
    Require(IsTile(n), "tiles are 1 to 15");
    return where_[n];
}

bool Puzzle::AtHome(int n) const { return Where(n) == HomeOf(n); }

bool Puzzle::HasBeenHome(int n) const {
    Require(IsTile(n), "tiles are 1 to 15");
    return beenHome_[n];
}

int Puzzle::Rest() const { return CountNotHome(board_); }

std::string Puzzle::Caption(int n) const {
    Require(IsTile(n), "tiles are 1 to 15");
    switch (level_) {
    case Level::Easy: break;
    case Level::Normal:
        if (beenHome_[n]) return "!";
        break;
    case Level::Hard: return "?";
    }
    return std::to_string(n);
}

void Puzzle::CheckInvariants() const {
    Require(IsValid(board_), "walls around 0 to 15 once each");
    for (int n = 0; n <= 15; ++n) {
        const Square at = where_[n];
        Require(board_[at.col][at.row] == n, "every tile is where the puzzle thinks it is");
        // IsTile comes first because AtHome aborts on the blank, index 0.
        if (IsTile(n) && AtHome(n)) Require(beenHome_[n], "a tile at home has been home");
    }
    Require(elapsed_ >= 0 && elapsed_ <= TimeLimit, "the clock counts 0 to 1000");
    Require(started_ || elapsed_ == 0, "the clock counts only once started");
    Require(elapsed_ < TimeLimit || over_, "time running out ends the game");
    Require(over_ == (Rest() == 0 || elapsed_ >= TimeLimit), "a game is over when solved or out of time");
}

}  // namespace game
