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
#include "platform/ui/Beep.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/Panels.h"
#include "platform/ui/Timer.h"
#include "session/Session.h"
#include "session/View.h"

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class TRdMe;

// The main window: menu, counters, board and clock, as the session shows
// them; its handlers hand each command to the session. The session asks
// it for the dialogs, the sound and the error boxes.
class TMainForm : public QMainWindow, public session::View {
    Q_OBJECT
public:
    // Where the window's sounds and error boxes go; the program's own
    // (MessageBeep, ShowException) where none is given.
    struct Outlets {
        platform::Beeper beep;
        platform::ErrorShower showError;
    };

    // The window of `session`, which it starts. Every new game's board
    // comes from `deal`; by default game::Deal with the shared generator,
    // seeded from the clock at start.
    explicit TMainForm(session::Session& session, game::Dealer deal = {}, Outlets outlets = {},
                       QWidget* owner = nullptr);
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

    // What the session shows and asks.
    void ShowBoard(const session::BoardView& board, bool dealt) override;
    void ShowRest(const std::string& text) override;
    void ShowTime(const std::string& text) override;
    void ShowLevel(game::Level level) override;
    void RunClock(bool running) override;
    void Beep() override;
    std::string AskName(const session::ResultEntry& entry) override;
    std::string NameSoFar() const override;
    void ShowError(const platform::Exception& error) override;
    void ShowScores(const scores::RankingTable& ranking, game::Level level) override;
    void ShowAbout() override;
    void ShowReadMe() override;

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
    void Panel1Click() { session_.Click(1); }
    void Panel2Click() { session_.Click(2); }
    void Panel3Click() { session_.Click(3); }
    void Panel4Click() { session_.Click(4); }
    void Panel5Click() { session_.Click(5); }
    void Panel6Click() { session_.Click(6); }
    void Panel7Click() { session_.Click(7); }
    void Panel8Click() { session_.Click(8); }
    void Panel9Click() { session_.Click(9); }
    void Panel10Click() { session_.Click(10); }
    void Panel11Click() { session_.Click(11); }
    void Panel12Click() { session_.Click(12); }
    void Panel13Click() { session_.Click(13); }
    void Panel14Click() { session_.Click(14); }
    void Panel15Click() { session_.Click(15); }
    void PanelClick();
    // The window closes, and the Read Me with it.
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

    std::array<platform::TPanel*, 16> Tiles{};

    // The Read Me window, made on first need; RdMe names it while it lives.
    TRdMe& ReadMeWindow();
    // Until this window goes: closing it closes the Read Me too.
    std::unique_ptr<TRdMe> readMe_;
    bool painted_ = false;

    session::Session& session_;
    // The board as last shown, square by square.
    session::BoardView shown_{};
    // The dealer given, or made by FormCreate once the generator is seeded.
    game::Dealer deal_;
    Outlets outlets_;
};

extern TMainForm* MainForm;
