#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QMainWindow>

#include "controls/Exlabl3D.h"
#include "game/Board.h"
#include "game/Puzzle.h"
#include "platform/ui/Panels.h"
#include "platform/ui/Timer.h"
#include "scores/Ranking.h"
#include "session/Session.h"

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class TRdMe;

// The main window: menu, counters, board and clock, painted from the game's
// model. It owns everything that lasts for the whole run and hands the
// dialogs what they show.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    using rnk = scores::rnk;

    // Every new game's board comes from `deal`; by default game::Deal with
    // the shared generator, seeded from the clock at start.
    explicit TMainForm(QWidget* owner = nullptr, game::Dealer deal = {});
    ~TMainForm() override;

    // Controls, named as in the layout.
    QMenuBar* MainMenu;
    QMenu* Game;
    QAction* Reset;
    QAction* Quit;
    QMenu* Option;
    QAction* Easy;
    QAction* Normal;
    QAction* Hard;
    // Easy, Normal and Hard, one checked: the game's level.
    QActionGroup* Levels;
    QAction* N1;
    QAction* Score;
    QMenu* Help;
    QAction* ReadMe;
    QAction* About;
    platform::TTimer* Timer;
    TExLabel* RLabel;
    TExLabel* TLabel;
    TExLabel* RestLabel;
    TExLabel* TimeLabel;
    platform::TBevel* Bevel1;
    platform::TPanel* Panel;

    // Panel1 to Panel15; index 0 is unused.
    platform::TPanel* Tile(int n) const { return Tiles[n]; }

    // 0 Easy, 1 Normal, 2 Hard, as the Option menu's check marks show it.
    int Level() const { return game::LevelIndex(session_.Game().CurrentLevel()); }
    // The clock's caption is the clear time the result dialog reads.
    QString TimeCaption() const { return TimeLabel->Caption(); }
    QString RestCaption() const { return RestLabel->Caption(); }

    // The run without its windows: the game, the ranking, the end. The
    // program's hooks (a signal, logging out, a lost display) reach it here.
    session::Session& Session() { return session_; }
    const session::Session& Session() const { return session_; }
    // The table results go into; the dialogs read it.
    scores::RankingTable& RankingTable() { return session_.Ranking(); }
    const scores::RankingTable& RankingTable() const { return session_.Ranking(); }
    // What a save waiting for another copy's lock does meanwhile; false
    // gives the wait up.
    bool KeepWaiting();

    const game::Board& Cells() const { return session_.Game().Cells(); }
    int ElapsedSeconds() const { return session_.Game().Elapsed(); }
    int IsStarted() const { return session_.Game().Started() ? 1 : 0; }

public Q_SLOTS:
    void FormCreate();
    void ResetClick();
    void QuitClick();
    void EasyClick();
    void NormalClick();
    void HardClick();
    void ScoreClick();
    void ReadMeClick();
    void AboutClick();
    void TimerTimer();
    void Panel1Click() { TileClick(1); }
    void Panel2Click() { TileClick(2); }
    void Panel3Click() { TileClick(3); }
    void Panel4Click() { TileClick(4); }
    void Panel5Click() { TileClick(5); }
    void Panel6Click() { TileClick(6); }
    void Panel7Click() { TileClick(7); }
    void Panel8Click() { TileClick(8); }
    void Panel9Click() { TileClick(9); }
    void Panel10Click() { TileClick(10); }
    void Panel11Click() { TileClick(11); }
    void Panel12Click() { TileClick(12); }
    void Panel13Click() { TileClick(13); }
    void Panel14Click() { TileClick(14); }
    void Panel15Click() { TileClick(15); }
    void PanelClick();
    // The window closes: the session's end, as by the player or by the
    // signal that closes it. False keeps the window open.
    bool FormClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The constructor's steps.
    void BuildMenu();
    void BuildCounters(QWidget* client);
    void BuildBoard(QWidget* client);
    void ConnectHandlers();

    // A new game at `level`: a new deal, the clock stopped at 000.
    void NewGame(game::Level level);
    void NewGame() { NewGame(session_.Game().CurrentLevel()); }
    // The model deals; the board is painted anew.
    void ShuffleBoard(game::Level level);
    void ShowBoard();
    // Colours, captions and the rest counter, as the model has them.
    void UpdateProgress();
    void TileClick(int n);
    void PlacePanels();
    // The level's check mark, as the model has it.
    void ShowLevel();
    // Solved or out of time: clock stopped, result shown, new deal.
    void GameOver(const game::Result& result);
    // The timer runs exactly while the session's clock does.
    void FollowClock();

    std::array<platform::TPanel*, 16> Tiles{};

    // The Read Me window, made on first need; RdMe names it while it lives.
    TRdMe& ReadMeWindow();
    // Until this window goes: closing it closes the Read Me too.
    std::unique_ptr<TRdMe> readMe_;
    bool painted_ = false;

    // The dealer given, or made by FormCreate once the generator is seeded.
    game::Dealer deal_;
    // The ranking file in the folder the game started in.
    session::Session session_;

    // A signal ended the session: every open box closes as by its close
    // box, a result dialog entering its result, then this window closes.
    void FinishEnding();
};

extern TMainForm* MainForm;
