#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/Board.h"
#include "session/View.h"

namespace testsupport {

// A view that keeps what the session last showed and logs every call in
// order ("board", "deal", "rest 04", "time 001", "level 1", "clock on",
// "beep", "ask", "error ...", "scores 2", "about", "readme").
class RecordingView : public session::View {
public:
    void ShowBoard(const session::BoardView& shown, bool dealt) override {
        board = shown;
        log.push_back(dealt ? "deal" : "board");
    }
    void ShowRest(const std::string& text) override {
        rest = text;
        log.push_back("rest " + text);
    }
    void ShowTime(const std::string& text) override {
        time = text;
        log.push_back("time " + text);
    }
    void ShowLevel(game::Level shown) override {
        level = shown;
        log.push_back("level " + std::to_string(game::LevelIndex(shown)));
    }
    void RunClock(bool running) override {
        clock = running;
        log.push_back(running ? "clock on" : "clock off");
    }
    void Beep() override { log.push_back("beep"); }
    std::string AskName(const session::ResultEntry& entry) override {
        asked.push_back(entry);
        log.push_back("ask");
        typed = entry.proposedName;
        if (whileAsked) whileAsked(entry);
        return typed;
    }
    std::string NameSoFar() const override { return typed; }
    void ShowError(const platform::Exception& error) override { log.push_back("error " + error.Message()); }
    void ShowScores(const scores::RankingTable& ranking, game::Level shown) override {
        scoresShown = ranking;
        log.push_back("scores " + std::to_string(game::LevelIndex(shown)));
    }
    void ShowAbout() override { log.push_back("about"); }
    void ShowReadMe() override { log.push_back("readme"); }

    // The board as shown, walls around it.
    game::Board Cells() const {
        game::Board cells;
        game::SetSolved(cells);
        for (int i = 0; i < 16; ++i) cells[i % 4 + 1][i / 4 + 1] = board[std::size_t(i)].tile;
        return cells;
    }
    // The log since the last call.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    session::BoardView board{};
    std::string rest, time;
    game::Level level = game::Level::Easy;
    bool clock = false;
    std::vector<session::ResultEntry> asked;
    // The name in the open result dialog's box: the proposed one until a
    // test types another in `whileAsked`, which runs while it is open.
    std::string typed;
    std::function<void(const session::ResultEntry&)> whileAsked;
    scores::RankingTable scoresShown{};
    std::vector<std::string> log;
};

}  // namespace testsupport
