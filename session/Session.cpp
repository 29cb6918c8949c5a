#include "session/Session.h"

#include <chrono>
#include <cstdio>
#include <new>
#include <utility>

#include "game/Texts.h"

namespace session {

namespace {

constexpr bool Ends = true, Stays = false;
constexpr bool Box = true, NoBox = false;
constexpr bool Rescue = true, NoRescue = false;

// clang-format off
// The end of the game. A row is how the end came; its four cells are
// [nothing unsaved, save works], [nothing unsaved, save fails],
// [results unsaved, save works], [results unsaved, save fails].
// - The player's close tells a failed save, and stays open only for
//   results it would lose.
// - Logging out saves and tells a failure; the session manager ends the
//   game afterwards (a signal, or the display going).
// - A signal, a lost display or a fault: nobody answers a box, so a failed
//   save keeps unsaved results in a rescue file. A lost display saves only
//   what is unsaved, and always ends with 1, as Qt ends a process that lost
//   its display; so does a fault.
constexpr struct {
    EndCause cause;
    EndRule cells[4];
} kEndTable[] = {
    {EndCause::Close,       {{Ends, NoBox, NoRescue, 0}, {Ends, Box, NoRescue, 0},   {Ends, NoBox, NoRescue, 0}, {Stays, Box, NoRescue, 0}}},
    {EndCause::Logout,      {{Stays, NoBox, NoRescue, 0}, {Stays, Box, NoRescue, 0}, {Stays, NoBox, NoRescue, 0}, {Stays, Box, NoRescue, 0}}},
    {EndCause::Signal,      {{Ends, NoBox, NoRescue, 0}, {Ends, NoBox, NoRescue, 1}, {Ends, NoBox, NoRescue, 0}, {Ends, NoBox, Rescue, 1}}},
    {EndCause::DisplayLost, {{Ends, NoBox, NoRescue, 1}, {Ends, NoBox, NoRescue, 1}, {Ends, NoBox, NoRescue, 1}, {Ends, NoBox, Rescue, 1}}},
    {EndCause::Fault,       {{Ends, NoBox, NoRescue, 1}, {Ends, NoBox, NoRescue, 1}, {Ends, NoBox, NoRescue, 1}, {Ends, NoBox, Rescue, 1}}},
};
// clang-format on

// Ends that come whatever the player would answer.
bool Certain(EndCause cause) {
    return cause == EndCause::Signal || cause == EndCause::DisplayLost || cause == EndCause::Fault;
}

}  // namespace

EndRule RuleFor(EndCause cause, bool unsaved, bool saveWorks) {
    for (const auto& row : kEndTable)
        if (row.cause == cause) return row.cells[(unsaved ? 2 : 0) + (saveWorks ? 0 : 1)];
    return {};
}

Session::Session(scores::RankingStore store, scores::DateSource today)
    : store_(std::move(store)), today_(std::move(today)) {}

void Session::LoadRanking() { store_.Load(ranking_, today_); }

void Session::Begin(game::Dealer deal) { puzzle_.emplace(std::move(deal)); }

void Session::NewGame(game::Level level) { puzzle_->ChooseLevel(level); }

ClickAnswer Session::Click(int n) {
    ClickAnswer answer;
    // The empty square only beeps, also while a game's result is shown.
    answer.beep = n == game::Blank;
    if (puzzle_->Over()) return answer;
    const game::ClickOutcome outcome = puzzle_->Click(n);
    answer.step = outcome.step;
    answer.over = outcome.over;
    return answer;
}

std::optional<game::Result> Session::Tick() {
    if (saving_) return std::nullopt;
    return puzzle_->Tick();
}

ResultEntry Session::ResultFor(const game::Result& result) const {
    ResultEntry entry;
    entry.result = result;
    entry.timeText = game::TimeText(result.seconds);
    if (result.timedOut) return entry;
    const int level = game::LevelIndex(result.level);
    int reached = 0;
    try {
        entry.place = scores::FindRankIndex(ranking_, level, result.seconds, &reached);
    } catch (const platform::EConvertError& e) {
        // A stored time that is no number: the result goes where the search stopped.
        entry.place = reached;
        entry.error = e;
    }
    if (entry.place < scores::kNoPlace) entry.proposedName = ranking_[level][entry.place].Name;
    return entry;
}

void Session::Enter(const ResultEntry& entry, std::string name) {
    if (entry.place < 0 || entry.place >= scores::kNoPlace) return;
    store_.Enter(ranking_, game::LevelIndex(entry.result.level), entry.place, entry.timeText, std::move(name),
                 today_());
}

void Session::Hold(const ResultEntry& entry, std::function<std::string()> typedName) {
    if (entry.place < 0 || entry.place >= scores::kNoPlace) return;
    held_ = entry;
    typedName_ = std::move(typedName);
}

void Session::EnterHeld() {
    if (!held_) return;
    std::string name = typedName_ ? typedName_() : held_->proposedName;
    const ResultEntry entry = *std::exchange(held_, std::nullopt);
    typedName_ = nullptr;
    Enter(entry, std::move(name));
}

void Session::Release() {
    held_.reset();
    typedName_ = nullptr;
}

std::optional<platform::Exception> Session::TrySave(const KeepWaiting& keepWaiting) {
    saving_ = true;
    std::optional<platform::Exception> error;
    try {
        store_.Save(ranking_, keepWaiting);
    } catch (const platform::Exception& e) {
        error = e;
    } catch (const std::bad_alloc&) {
        error = platform::OutOfMemory();
    } catch (const std::exception& e) {
        error = platform::Exception(e.what());
    }
    saving_ = false;
    return error;
}

void Session::Report(const platform::Exception& error, bool rescue) noexcept {
    try {
        std::string line = "Zelumo: " + error.Message();
        if (rescue) {
            const std::string file = store_.Rescue(ranking_);
            line += file.empty() ? "; this run's results are lost" : "; the table is kept in " + file;
        }
        std::fprintf(stderr, "%s\n", line.c_str());
    } catch (...) {
        // Nobody is left to tell.
    }
}

EndRule Session::End(EndCause cause, const KeepWaiting& keepWaiting) {
    if (over_) return ended_;
    if (saving_) {
        // A save of this run is waiting for another copy: a close waits too,
        // and an end that must come is taken up once the save is done.
        if (Certain(cause)) {
            ending_ = true;
            pending_ = cause;
        }
        return {};
    }
    if (Certain(cause)) {
        ending_ = true;
        // The name typed into an open result dialog is entered first.
        try {
            EnterHeld();
        } catch (...) {
            Release();
        }
    }
    const bool unsaved = store_.Unsaved();
    std::optional<platform::Exception> error;
    if (cause != EndCause::DisplayLost || unsaved) {
        if (Certain(cause)) {
            // Nobody waits long at the end: a copy still saving after a few
            // seconds leaves this run's results to the rescue file. The
            // window still paints meanwhile, but the end is not given up.
            const auto until = std::chrono::steady_clock::now() + kEndWait;
            error = TrySave([&keepWaiting, until] {
                if (keepWaiting) keepWaiting();
                return std::chrono::steady_clock::now() < until;
            });
        } else {
            error = TrySave(keepWaiting);
        }
    }
    if (pending_) return End(*std::exchange(pending_, std::nullopt), keepWaiting);

    const EndRule rule = RuleFor(cause, unsaved, !error);
    if (error && rule.errorBox) {
        if (errorBox_) errorBox_(*error);
        // A signal ended the game while the box was open.
        if (over_) return ended_;
    } else if (error && rule.gameEnds) {
        Report(*error, rule.rescueFile);
    }
    if (rule.gameEnds) {
        over_ = true;
        ended_ = rule;
        if (cause == EndCause::Signal && closer_) closer_();
    }
    return rule;
}

}  // namespace session
