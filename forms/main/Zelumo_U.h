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
#include "platform/Panels.h"
#include "platform/Timer.h"
#include "scores/Ranking.h"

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
    int Level() const { return game::LevelIndex(puzzle_->CurrentLevel()); }
    // The clock's caption is the clear time the result dialog reads.
    QString TimeCaption() const { return TimeLabel->Caption(); }
    QString RestCaption() const { return RestLabel->Caption(); }

    // The table results go into (EnterResult); the dialogs read it.
    scores::RankingTable& RankingTable() { return Ranking; }
    const scores::RankingTable& RankingTable() const { return Ranking; }
    // A result won in this run: into the table, and kept for the save.
    void EnterResult(int level, int place, std::string time, std::string name, std::string date);
    // For an end that runs no close handler (the display going away): an
    // open result dialog enters its result, then results not yet saved are
    // written, or kept in a rescue file. Raises nothing.
    void SaveUnsavedQuietly() noexcept;
    // The session is ending (a signal): every open box closes as by its
    // close box, a result dialog entering its result, then the window closes
    // and saves. Nobody is there to answer an error box: a failed save
    // keeps the results in a rescue file and the run ends with status 1.
    void EndSession();
    // What the program returns: 0, or 1 when results could not be saved at
    // the end.
    int ExitStatus() const { return exitStatus_; }

    const game::Board& Cells() const { return puzzle_->Cells(); }
    int ElapsedSeconds() const { return puzzle_->Elapsed(); }
    int IsStarted() const { return puzzle_->Started() ? 1 : 0; }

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
    void FormClose();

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
    void NewGame() { NewGame(puzzle_->CurrentLevel()); }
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

    std::array<platform::TPanel*, 16> Tiles{};

    // The Read Me window, made on first need; RdMe names it while it lives.
    TRdMe& ReadMeWindow();
    // Until this window goes: closing it closes the Read Me too.
    std::unique_ptr<TRdMe> readMe_;
    bool painted_ = false;

    // Made by FormCreate, once the generator is seeded.
    game::Dealer deal_;
    std::optional<game::Puzzle> puzzle_;
    scores::RankingTable Ranking{};
    // The file in the folder the game started in.
    scores::RankingStore Store;

    // A save at the end, when no error box can be answered.
    bool SaveForEnd() noexcept;
    void FinishEnding();
    bool ending_ = false;
    bool closing_ = false;
    bool saving_ = false;
    int exitStatus_ = 0;
};

extern TMainForm* MainForm;
