/*
 * Runs one game between the puzzle, the ranking table with its store, and the view. Start must
 * come first, since it sets the view pointer and creates the puzzle that play and display
 * dereference. Clicks and ticks go to the puzzle and the new state is then pushed to the view;
 * either can finish the game, which leads through GameOver to the name question, the table entry
 * and a new deal. The result being asked about sits in open_, and whichever of GameOver and
 * EnterOpenResult takes it first enters it.
 */
#include "session/Session.h"

#include <new>
#include <utility>

#include "game/Texts.h"

namespace session {

Session::Session(scores::RankingStore store, scores::DateSource today)
    : store_(std::move(store)), today_(std::move(today)) {}

void Session::Start(View& view, game::Dealer deal) {
    view_ = &view;
    // A damaged ranking file is reported, but the player still gets a board.
    try {
        store_.Load(ranking_, today_);
    } catch (const platform::Exception& e) {
        view_->ShowError(e);
    } catch (const std::bad_alloc&) {
        view_->ShowError(platform::OutOfMemory());
    }
    puzzle_.emplace(std::move(deal));
    UpdateProgress(true);
    ShowClock();
}

void Session::UpdateProgress(bool dealt) {
    BoardView board;
    // Tiles 1 to 15 fill fifteen squares; the one left over keeps the SquareView defaults, blank
    // and without a caption. A tile at column 2, row 3 lands at index (3 - 1) * 4 + 2 - 1 = 9.
    for (int n = 1; n <= 15; ++n)
        board[std::size_t(SquareIndex(puzzle_->Where(n)))] = {n, puzzle_->Caption(n), puzzle_->AtHome(n)};
    view_->ShowBoard(board, dealt);
    view_->ShowRest(game::RestText(puzzle_->Rest()));
}

void Session::ShowClock() {
    view_->ShowLevel(puzzle_->CurrentLevel());
    view_->RunClock(puzzle_->ClockRunning());
    view_->ShowTime(game::TimeText(puzzle_->Elapsed()));
}

void Session::ShuffleBoard(game::Level level) {
    puzzle_->ChooseLevel(level);
    UpdateProgress(true);
}

void Session::NewGame(game::Level level) {
    ShuffleBoard(level);
    ShowClock();
}

void Session::NewGame() { NewGame(puzzle_->CurrentLevel()); }

void Session::Click(int n) {
    // The empty square only beeps, also while a game's result is shown.
    if (n == game::Blank) {
        view_->Beep();
        return;
    }
    if (puzzle_->Over()) return;
    const game::ClickOutcome outcome = puzzle_->Click(n);
    view_->RunClock(puzzle_->ClockRunning());
    // Drawn before GameOver, so the finishing move is on the board while the result is asked for.
    UpdateProgress(false);
    if (outcome.over) GameOver(*outcome.over);
}

void Session::Tick() {
    // Ticks that arrive while the clock is held are dropped, not made up later.
    if (clockHeld_ || !puzzle_->ClockRunning()) return;
    if (const std::optional<game::Result> over = puzzle_->Tick()) {
        GameOver(*over);
        return;
    }
    view_->ShowTime(game::TimeText(puzzle_->Elapsed()));
}

void Session::GameOver(const game::Result& result) {
    view_->RunClock(false);
    const ResultEntry entry = ResultFor(result);
    // A stored time that is no number: said so, and the result placed
    // where the search stopped.
    if (entry.error) view_->ShowError(*entry.error);
    view_->Beep();
    open_ = entry;
    std::string name = view_->AskName(entry);
    // EnterOpenResult may have run while AskName was waiting and emptied open_; without this test
    // the result would go in twice.
    if (open_) Enter(*std::exchange(open_, std::nullopt), std::move(name));
    NewGame();
}

void Session::EnterOpenResult() {
    if (!open_) return;
    std::string name = view_->NameSoFar();
    Enter(*std::exchange(open_, std::nullopt), std::move(name));
}

void Session::ShowScores() {
    view_->Beep();
    view_->ShowScores(ranking_, puzzle_->CurrentLevel());
}

void Session::ShowAbout() {
    view_->Beep();
    view_->ShowAbout();
}

void Session::ShowReadMe() {
    view_->Beep();
    view_->ShowReadMe();
}

ResultEntry Session::ResultFor(const game::Result& result) const {
    ResultEntry entry;
    entry.result = result;
    entry.timeText = game::TimeText(result.seconds);
    if (result.timedOut) return entry;
    const int level = game::LevelIndex(result.level);
    int reached = 0;
    try {
        // If a stored time does not convert, nothing is returned, so the handler takes the place
        // from reached.
        entry.place = scores::FindRankIndex(ranking_, level, result.seconds, &reached);
    } catch (const platform::EConvertError& e) {
        entry.place = reached;
        entry.error = e;
    }
    // Without a place there is no row to read, and the proposed name stays empty.
    if (entry.place < scores::kNoPlace) entry.proposedName = ranking_[level][entry.place].Name;
    return entry;
}

void Session::Enter(const ResultEntry& entry, std::string name) {
    if (entry.place < 0 || entry.place >= scores::kNoPlace) return;
    store_.Enter(ranking_, game::LevelIndex(entry.result.level), entry.place, entry.timeText, std::move(name),
                 today_());
}

bool Session::TrySave(bool giveUp) { return store_.TrySave(ranking_, giveUp); }

std::string Session::Rescue() const { return store_.Rescue(ranking_); }

}  // namespace session
