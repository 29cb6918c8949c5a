#include "forms/main/Zelumo_U.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTimer>

#include "forms/dialogs/About_U.h"
#include "forms/dialogs/Msg_U.h"
#include "forms/dialogs/Read.h"
#include "forms/dialogs/Score_U.h"
#include "game/Geometry.h"
#include "game/Shuffle.h"
#include "game/Texts.h"
#include "platform/Beep.h"
#include "platform/ErrorBox.h"
#include "platform/Fonts.h"

#include <cstdio>
#include <ctime>

using namespace platform;

TMainForm* MainForm = nullptr;

TMainFormView& MainFormView() { return *MainForm; }

namespace {

Dealer& OwnDealer() {
    static Dealer dealer;
    return dealer;
}

void SetCaption(TExLabel* label, const std::string& text) { label->SetCaption(QString::fromStdString(text)); }

// The counters and their captions: black relief two pixels right and down.
TExLabel* MakeCounter(QWidget* parent, const QString& caption, TColor color, int pixelHeight, QRect place) {
    auto* label = new TExLabel(parent);
    label->setGeometry(place);
    label->SetBackFont(clBlack);
    label->SetFont3D(true);
    label->SetDrawOutLine(false);
    label->SetFontDepth(2);
    label->SetEdgeDepth(10);
    label->SetOutLineColor(clBlack);
    label->SetAlignment(taCenter);
    label->SetColor(clBtnFace);
    label->SetFontColor(color);
    label->SetFont(LayoutFont(kPGothic, pixelHeight, true));
    label->SetCaption(caption);
    return label;
}

}  // namespace

void SetDealer(Dealer dealer) { OwnDealer() = std::move(dealer); }

TMainForm::TMainForm(QWidget* owner)
    : QMainWindow(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Zelumo"));
    setFont(LayoutFont(kPGothic, 12));

    MainMenu = menuBar();
    Game = MainMenu->addMenu(QStringLiteral("&Game"));
    Reset = Game->addAction(QStringLiteral("&Reset"));
    Reset->setShortcut(QKeySequence(Qt::Key_F3));
    // F3 also works from the Read Me window; a modal dialog still blocks it.
    Reset->setShortcutContext(Qt::ApplicationShortcut);
    Quit = Game->addAction(QStringLiteral("&Quit"));
    Option = MainMenu->addMenu(QStringLiteral("&Option"));
    Easy = Option->addAction(QStringLiteral("&Easy"));
    Normal = Option->addAction(QStringLiteral("&Normal"));
    Hard = Option->addAction(QStringLiteral("&Hard"));
    for (QAction* level : {Easy, Normal, Hard}) level->setCheckable(true);
    Easy->setChecked(true);
    N1 = Option->addSeparator();
    Score = Option->addAction(QStringLiteral("&Score"));
    Help = MainMenu->addMenu(QStringLiteral("&Help"));
    ReadMe = Help->addAction(QStringLiteral("&Read Me"));
    About = Help->addAction(QStringLiteral("&About"));

    auto* client = new QWidget(this);
    client->setFixedSize(209, 233);
    setCentralWidget(client);

    Timer = new TTimer(this);

    Bevel1 = new TBevel(client);
    Bevel1->setGeometry(0, 0, 209, 2);
    RLabel = MakeCounter(client, QStringLiteral("Rest :"), clLime, 16, {4, 10, 46, 16});
    TLabel = MakeCounter(client, QStringLiteral("Time :"), clRed, 16, {109, 10, 47, 16});
    RestLabel = MakeCounter(client, QStringLiteral("00"), clLime, 27, {52, 2, 31, 27});
    TimeLabel = MakeCounter(client, QStringLiteral("000"), clRed, 27, {158, 2, 46, 27});
    // Screen readers read the counters by name, with their numbers as values.
    RestLabel->setAccessibleName(QStringLiteral("Rest"));
    TimeLabel->setAccessibleName(QStringLiteral("Time"));

    Panel = new TPanel(client);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setGeometry(8, 32, 194, 194);
    Panel->SetBevels(TBevelCut::bvLowered, TBevelCut::bvNone);
    Panel->SetColor(clBtnShadow);
    const QFont tileFont = LayoutFont(kPGothic, 32);
    for (int n = 1; n <= 15; ++n) {
        auto* tile = new TPanel(Panel);
        tile->setObjectName(QStringLiteral("Panel%1").arg(n));
        tile->setFont(tileFont);
        tile->SetCaption(QString::number(n));
        const game::Square home = game::HomeOf(n);
        tile->setGeometry(game::PanelLeft(home.col, game::TileSide), game::PanelTop(home.row, game::TileSide),
                          game::TileSide, game::TileSide);
        Tiles[n] = tile;
    }

    connect(Reset, &QAction::triggered, this, &TMainForm::ResetClick);
    connect(Quit, &QAction::triggered, this, &TMainForm::QuitClick);
    connect(Easy, &QAction::triggered, this, &TMainForm::EasyClick);
    connect(Normal, &QAction::triggered, this, &TMainForm::NormalClick);
    connect(Hard, &QAction::triggered, this, &TMainForm::HardClick);
    connect(Score, &QAction::triggered, this, &TMainForm::ScoreClick);
    connect(ReadMe, &QAction::triggered, this, &TMainForm::ReadMeClick);
    connect(About, &QAction::triggered, this, &TMainForm::AboutClick);
    connect(Timer, &TTimer::Timer, this, &TMainForm::TimerTimer);
    void (TMainForm::*const clicks[16])() = {
        nullptr, &TMainForm::Panel1Click, &TMainForm::Panel2Click, &TMainForm::Panel3Click,
        &TMainForm::Panel4Click, &TMainForm::Panel5Click, &TMainForm::Panel6Click, &TMainForm::Panel7Click,
        &TMainForm::Panel8Click, &TMainForm::Panel9Click, &TMainForm::Panel10Click, &TMainForm::Panel11Click,
        &TMainForm::Panel12Click, &TMainForm::Panel13Click, &TMainForm::Panel14Click, &TMainForm::Panel15Click};
    for (int n = 1; n <= 15; ++n) connect(Tiles[n], &TPanel::Click, this, clicks[n]);
    connect(Panel, &TPanel::Click, this, &TMainForm::PanelClick);

    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();

    Guarded([this] { FormCreate(); });
}

TMainForm::~TMainForm() = default;

int TMainForm::Level() const {
    if (Easy->isChecked()) return 0;
    if (Normal->isChecked()) return 1;
    return 2;
}

void TMainForm::FormCreate() {
    // A damaged ranking file is reported, but the player still gets a board.
    Guarded([this] { Store.Load(Ranking); });
    game::srand(static_cast<std::uint32_t>(std::time(nullptr)));
    ShuffleBoard();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // A second close while the first waits for another copy's lock.
    if (saving_) {
        event->ignore();
        return;
    }
    closing_ = true;
    bool saved = ending_ ? SaveForEnd() : Guarded([this] { FormClose(); });
    // The session ended while the error box was open: once more, quietly.
    if (!saved && ending_ && exitStatus_ == 0) saved = SaveForEnd();
    closing_ = false;
    // A failed save keeps the window open only for results it would lose.
    if (saved || ending_ || !Store.Unsaved())
        event->accept();
    else
        event->ignore();
}

void TMainForm::FormClose() {
    // Waiting for another copy's save, the window still paints; the clock
    // and the player wait.
    saving_ = true;
    const auto done = qScopeGuard([this] { saving_ = false; });
    Store.Save(Ranking, [] {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    });
}

void TMainForm::EnterResult(int level, int place, std::string time, std::string name, std::string date) {
    Store.Enter(Ranking, level, place, std::move(time), std::move(name), std::move(date));
}

bool TMainForm::SaveForEnd() noexcept {
    std::string error;
    try {
        Store.Save(Ranking);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
    }
    exitStatus_ = 1;
    try {
        std::string line = "Zelumo: " + error;
        if (Store.Unsaved()) {
            const std::string rescue = Store.Rescue(Ranking);
            line += rescue.empty() ? "; this run's results are lost" : "; the table is kept in " + rescue;
        }
        std::fprintf(stderr, "%s\n", line.c_str());
    } catch (...) {
        // Nobody is left to tell.
    }
    return false;
}

void TMainForm::SaveUnsavedQuietly() noexcept {
    try {
        if (MsgBox) MsgBox->FormClose();
    } catch (...) {
    }
    if (Store.Unsaved()) SaveForEnd();
}

void TMainForm::EndSession() {
    ending_ = true;
    FinishEnding();
}

void TMainForm::FinishEnding() {
    // Each box's own loop ends once this returns; the window closes after.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(QDialog::Rejected);
        else
            modal->close();
        QTimer::singleShot(0, this, [this] { FinishEnding(); });
        return;
    }
    // Inside the close already (its error box was open): it goes on there.
    if (!closing_) close();
}

void TMainForm::QuitClick() { close(); }

void TMainForm::ShuffleBoard() {
    Panel->hide();
    if (const Dealer& deal = OwnDealer())
        deal(Board);
    else
        game::Deal(Board, game::SharedRandom());
    PlacePanels();
    UpdateProgress();
    Panel->show();
}

void TMainForm::PlacePanels() {
    for (int col = 1; col <= 4; ++col) {
        for (int row = 1; row <= 4; ++row) {
            const int v = Board[col][row];
            if (v < 1 || v > 15) continue;
            TPanel* tile = Tiles[v];
            tile->move(game::PanelLeft(col, tile->width()), game::PanelTop(row, tile->height()));
        }
    }
}

void TMainForm::UpdateProgress() {
    int rest = 15;
    for (int n = 1; n <= 15; ++n) {
        TPanel* tile = Tiles[n];
        const bool home = game::AtHome(Board, n);
        // What the yellow tells the eye, told to screen readers (Qt
        // announces every setting, so only a change is set).
        const QString said = home ? QStringLiteral("home") : QString();
        if (tile->accessibleDescription() != said) tile->setAccessibleDescription(said);
        if (home) {
            tile->SetColor(clYellow);
            if (Normal->isChecked()) tile->SetCaption(QStringLiteral("!"));
            --rest;
        } else {
            tile->SetColor(clBtnFace);
        }
    }
    SetCaption(RestLabel, game::RestText(rest));
    if (rest == 0) GameOver();
}

void TMainForm::TileClick(int n) {
    if (Started == 0) {
        Timer->SetInterval(1000);
        Started = 1;
    }
    TPanel* tile = Tiles[n];
    const game::Square at = game::SquareAt(tile->x(), tile->y(), tile->width(), tile->height());
    if (const auto step = game::SlideTile(Board, at, n))
        tile->move(tile->x() + step->col * tile->width(), tile->y() + step->row * tile->height());
    UpdateProgress();
}

void TMainForm::PanelClick() { MessageBeep(MB_OK); }

void TMainForm::GameOver() {
    Timer->SetInterval(0);
    MsgBox = new TMsgBox();
    MessageBeep(MB_OK);
    MsgBox->exec();
    delete MsgBox;
    MsgBox = nullptr;
    NewGame();
}

void TMainForm::ScoreClick() {
    Scoreboard = new TScoreboard();
    MessageBeep(MB_OK);
    Scoreboard->exec();
    delete Scoreboard;
    Scoreboard = nullptr;
}

void TMainForm::NewGame() {
    const bool hard = Hard->isChecked();
    for (int n = 1; n <= 15; ++n) Tiles[n]->SetCaption(hard ? QStringLiteral("?") : QString::number(n));
    ShuffleBoard();
    Timer->SetInterval(0);
    Started = 0;
    Elapsed = 0;
    SetCaption(TimeLabel, "000");
}

void TMainForm::ResetClick() { NewGame(); }

void TMainForm::EasyClick() {
    if (Normal->isChecked())
        Normal->setChecked(false);
    else if (Hard->isChecked())
        Hard->setChecked(false);
    Easy->setChecked(true);
    NewGame();
}

void TMainForm::NormalClick() {
    if (Easy->isChecked())
        Easy->setChecked(false);
    else if (Hard->isChecked())
        Hard->setChecked(false);
    Normal->setChecked(true);
    NewGame();
}

void TMainForm::HardClick() {
    if (Normal->isChecked())
        Normal->setChecked(false);
    else if (Easy->isChecked())
        Easy->setChecked(false);
    Hard->setChecked(true);
    NewGame();
}

void TMainForm::TimerTimer() {
    if (saving_) return;
    ++Elapsed;
    if (Elapsed >= game::TimeLimit) GameOver();
    SetCaption(TimeLabel, game::TimeText(Elapsed));
}

void TMainForm::ReadMeClick() {
    MessageBeep(MB_OK);
    RdMe->ShowOrRaise();
}

void TMainForm::AboutClick() {
    AboutBox = new TAboutBox();
    MessageBeep(MB_OK);
    AboutBox->exec();
    delete AboutBox;
    AboutBox = nullptr;
}
