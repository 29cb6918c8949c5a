/*
 * Builds the puzzle's window in code and stands between Qt and the session, which holds the game.
 * Menu actions, tile clicks and timer ticks go to the session as calls such as NewGame, Click and
 * Tick; the session answers through ShowBoard, ShowRest, ShowTime, ShowLevel and the dialog
 * methods, which only display what they are given. The last board shown is kept in shown_, where
 * the screen readers' table looks up which tile is on a square. Widgets must exist before their
 * signals are connected, and both before the session starts, since it is handed this window to
 * draw on.
 */
#include "forms/main/Zelumo_U.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>
#include <QTimer>

#include "forms/AppIcon.h"
#include "forms/dialogs/About_U.h"
#include "forms/dialogs/Msg_U.h"
#include "forms/dialogs/Read.h"
#include "forms/dialogs/RunModal.h"
#include "forms/dialogs/Score_U.h"
#include "forms/main/BoardAccessible.h"
#include "forms/main/BoardKeys.h"
#include "forms/main/CaptionFit.h"
#include "forms/main/TilePlaces.h"
#include "game/Shuffle.h"
#include "platform/ui/Fonts.h"

#include <ctime>

using namespace platform;

TMainForm* MainForm = nullptr;

namespace {

// The session's texts are standard strings, which fromStdString reads as UTF-8.
void SetCaption(TExLabel* label, const std::string& text) { label->SetCaption(QString::fromStdString(text)); }

// The counters and their captions: black relief two pixels right and down,
// kept whole inside the layout's place for every caption they show.
TExLabel* MakeCounter(QWidget* parent, const QString& caption, TColor color, int pixelHeight, QRect place,
                      const QStringList& captions) {
    auto* label = new TExLabel(parent);
    label->SetAutoSize(false);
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
    // Comes last because the fit reads the label's font, width, alignment and relief depth set
    // above. It measures the whole list, not the caption of the moment, so the squeeze stays the
    // same as the numbers change. For a label 31 pixels wide whose widest glyph box spans 40
    // columns, the first guess is 100 * 31 / 40, or 77 percent, corrected from there by trial.
    label->SetCondense(captionfit::FitLabel(*label, captions));
    return label;
}

}  // namespace

TMainForm::TMainForm(session::Session& session, game::Dealer deal, Outlets outlets, QWidget* owner)
    : QMainWindow(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      session_(session),
      deal_(std::move(deal)),
      outlets_(std::move(outlets)) {
    // Beep and ShowError call their outlets without testing them, so an empty one has to be filled
    // here, before the session can reach either.
    if (!outlets_.beep) outlets_.beep = [] { MessageBeep(MB_OK); };
    if (!outlets_.showError) outlets_.showError = [](const Exception& error) { ShowException(error); };
    setWindowTitle(QStringLiteral("Zelumo"));
    setFont(LayoutFont(kPGothic, 12));

    BuildMenu();
    auto* client = new QWidget(this);
    client->setFixedSize(209, 233);
    setCentralWidget(client);
    Timer = new TTimer(this);
    BuildCounters(client);
    BuildBoard(client);
    ConnectHandlers();

    // The layout now holds the window to its size hint, the fixed client area plus the menu bar,
    // so the player cannot resize it. Activating it applies that at once instead of waiting for
    // the event loop.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();

    // Must stay last: the session gets this window here and may call back straight away, which
    // needs the tiles, the counters and the level actions in place.
    FormCreate();
}

TMainForm::~TMainForm() {
    // Compared before the reset, while readMe_ still holds the address; the global is cleared only
    // if it points at this window's own Read Me.
    if (RdMe == readMe_.get()) RdMe = nullptr;
    readMe_.reset();
}

void TMainForm::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    // Only the first paint queues the work below. The zero timer fires once control is back in the
    // event loop, and with this window as its context it is dropped if the window is destroyed
    // first.
    if (painted_) return;
    painted_ = true;
    // The Read Me, hidden until Help > Read Me, is made once this window is
    // on screen: its text control alone would load a font this window does
    // not use, and start-up would wait for it. The icon's pictures are
    // decoded then too; every window, this one and those to come, takes it.
    QTimer::singleShot(0, this, [this] {
        QApplication::setWindowIcon(ProgramIconSet());
        // Called for its side effect; if the Read Me was already asked for, nothing more is made.
        ReadMeWindow();
    });
}

TRdMe& TMainForm::ReadMeWindow() {
    if (!readMe_) {
        readMe_ = std::make_unique<TRdMe>();
        RdMe = readMe_.get();
    }
    return *readMe_;
}

void TMainForm::BuildMenu() {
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
    // Exclusive: choosing the checked level again leaves it checked.
    Levels = new QActionGroup(this);
    for (QAction* level : {Easy, Normal, Hard}) {
        level->setCheckable(true);
        Levels->addAction(level);
    }
    Easy->setChecked(true);
    N1 = Option->addSeparator();
    Score = Option->addAction(QStringLiteral("&Score"));
    Help = MainMenu->addMenu(QStringLiteral("&Help"));
    ReadMe = Help->addAction(QStringLiteral("&Read Me"));
    About = Help->addAction(QStringLiteral("&About"));
}

void TMainForm::BuildCounters(QWidget* client) {
    Bevel1 = new TBevel(client);
    Bevel1->setGeometry(0, 0, 209, 2);
    RLabel = MakeCounter(client, QStringLiteral("Rest :"), clLime, 16, {4, 10, 46, 16}, {QStringLiteral("Rest :")});
    TLabel = MakeCounter(client, QStringLiteral("Time :"), clRed, 16, {109, 10, 47, 16}, {QStringLiteral("Time :")});
    RestLabel = MakeCounter(client, QStringLiteral("00"), clLime, 27, {52, 2, 31, 27}, captionfit::Runs(2));
    TimeLabel = MakeCounter(client, QStringLiteral("000"), clRed, 27, {158, 2, 46, 27}, captionfit::Runs(3));
    // Screen readers read the counters by name, with their numbers as values.
    RestLabel->setAccessibleName(QStringLiteral("Rest"));
    TimeLabel->setAccessibleName(QStringLiteral("Time"));
}

void TMainForm::BuildBoard(QWidget* client) {
    Panel = new TPanel(client);
    Panel->setObjectName(QStringLiteral("Panel"));
    // 194 is four tiles of 48 pixels plus the one-pixel bevel on either side.
    Panel->setGeometry(8, 32, 194, 194);
    Panel->SetBevels(TBevelCut::bvLowered, TBevelCut::bvNone);
    Panel->SetColor(clBtnShadow);
    boardaccessible::Attach(Panel, [this](game::Square at) -> TPanel* {
        // Looked up at each call, so the answer follows the latest ShowBoard. The range test below
        // keeps the blank's value from being used as an index into Tiles, whose panels are
        // numbered from 1.
        const int n = shown_[std::size_t(session::SquareIndex(at))].tile;
        return n >= 1 && n <= 15 ? Tiles[n] : nullptr;
    });
    const QFont tileFont = LayoutFont(kPGothic, 32);
    for (int n = 1; n <= 15; ++n) {
        auto* tile = new TPanel(Panel);
        tile->setObjectName(QStringLiteral("Panel%1").arg(n));
        tile->setFont(tileFont);
        tile->SetCaption(QString::number(n));
        tile->setGeometry(
            QRect(tileplaces::PlaceOf(game::HomeOf(n)), QSize(tileplaces::TileSide, tileplaces::TileSide)));
        Tiles[n] = tile;
    }
    // The tiles share one font and size, so measuring one serves for all. The two-digit runs stand
    // for the numbers up to 15, and the two signs are captions a tile can also be given.
    const int condense =
        captionfit::FitTile(*Tiles[15], captionfit::Runs(2) << QStringLiteral("!") << QStringLiteral("?"));
    for (int n = 1; n <= 15; ++n) Tiles[n]->SetCondense(condense);
    // Made after the tiles because its constructor collects the panel's children as they are then.
    // The panel is its parent and deletes it.
    new BoardKeys(Panel, tileplaces::TileSide);
}

void TMainForm::ConnectHandlers() {
    connect(Reset, &QAction::triggered, this, [this] { ResetClick(); });
    connect(Quit, &QAction::triggered, this, [this] { QuitClick(); });
    connect(Easy, &QAction::triggered, this, [this] { EasyClick(); });
    connect(Normal, &QAction::triggered, this, [this] { NormalClick(); });
    connect(Hard, &QAction::triggered, this, [this] { HardClick(); });
    connect(Score, &QAction::triggered, this, [this] { ScoreClick(); });
    connect(ReadMe, &QAction::triggered, this, [this] { ReadMeClick(); });
    connect(About, &QAction::triggered, this, [this] { AboutClick(); });
    // Ticks arrive only while RunClock has given the timer an interval.
    connect(Timer, &TTimer::Timer, this, [this] { TimerTimer(); });
    // BoardKeys sends this same signal for Space and Enter, so keyboard and mouse share these
    // handlers.
    connect(Tiles[1], &TPanel::Click, this, [this] { Panel1Click(); });
    connect(Tiles[2], &TPanel::Click, this, [this] { Panel2Click(); });
    connect(Tiles[3], &TPanel::Click, this, [this] { Panel3Click(); });
    connect(Tiles[4], &TPanel::Click, this, [this] { Panel4Click(); });
    connect(Tiles[5], &TPanel::Click, this, [this] { Panel5Click(); });
    connect(Tiles[6], &TPanel::Click, this, [this] { Panel6Click(); });
    connect(Tiles[7], &TPanel::Click, this, [this] { Panel7Click(); });
    connect(Tiles[8], &TPanel::Click, this, [this] { Panel8Click(); });
    connect(Tiles[9], &TPanel::Click, this, [this] { Panel9Click(); });
    connect(Tiles[10], &TPanel::Click, this, [this] { Panel10Click(); });
    connect(Tiles[11], &TPanel::Click, this, [this] { Panel11Click(); });
    connect(Tiles[12], &TPanel::Click, this, [this] { Panel12Click(); });
    connect(Tiles[13], &TPanel::Click, this, [this] { Panel13Click(); });
    connect(Tiles[14], &TPanel::Click, this, [this] { Panel14Click(); });
    connect(Tiles[15], &TPanel::Click, this, [this] { Panel15Click(); });
    // The board's own click stands for the empty square, since a click on a tile goes to the tile.
    connect(Panel, &TPanel::Click, this, [this] { PanelClick(); });
}

void TMainForm::FormCreate() {
    // The program's own deals come from the shared generator, seeded from
    // the clock; a dealer given deals from its own.
    if (!deal_) {
        game::srand(static_cast<std::uint32_t>(std::time(nullptr)));
        deal_ = [](game::Board& board) { game::Deal(board, game::SharedRandom()); };
    }
    session_.Start(*this, deal_);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    event->accept();
    FormClose();
}

void TMainForm::FormClose() {
    // Null if the window closes before the Read Me was ever made. It is not handed this window as
    // a parent, so it has to be closed explicitly.
    if (readMe_) readMe_->close();
}

// Goes through closeEvent, as the title bar's close button does, so the Read Me is closed either
// way.
void TMainForm::QuitClick() { close(); }

void TMainForm::ResetClick() { session_.NewGame(); }

void TMainForm::EasyClick() { session_.NewGame(game::Level::Easy); }

void TMainForm::NormalClick() { session_.NewGame(game::Level::Normal); }

void TMainForm::HardClick() { session_.NewGame(game::Level::Hard); }

void TMainForm::TimerTimer() { session_.Tick(); }

void TMainForm::PanelClick() { session_.Click(game::Blank); }

void TMainForm::ScoreClick() { session_.ShowScores(); }

void TMainForm::ReadMeClick() { session_.ShowReadMe(); }

void TMainForm::AboutClick() { session_.ShowAbout(); }

void TMainForm::ShowBoard(const session::BoardView& board, bool dealt) {
    // Stored before anything moves, because TilesMoved can make screen readers ask at once who
    // stands where.
    shown_ = board;
    // A new deal is laid out while the board is hidden, and shown whole.
    if (dealt) Panel->hide();
    bool moved = false;
    for (std::size_t i = 0; i < board.size(); ++i) {
        const int n = board[i].tile;
        if (n == game::Blank) continue;
        // Squares run row by row from index 0: index 6 is column 3, row 2, whose tile stands at
        // (97, 49).
        const QPoint to = tileplaces::PlaceOf({int(i % 4) + 1, int(i / 4) + 1});
        // Tiles already in place are left alone, so `moved` is set only by a real change. Each
        // move also reaches BoardKeys, which keeps the focus on its square.
        if (Tiles[n]->pos() == to) continue;
        Tiles[n]->move(to);
        moved = true;
    }
    if (moved && !dealt) boardaccessible::TilesMoved(Panel);
    for (const session::SquareView& square : board) {
        if (square.tile == game::Blank) continue;
        TPanel* tile = Tiles[square.tile];
        // What the yellow tells the eye, told to screen readers (Qt
        // announces every setting, so only a change is set).
        const QString said = square.home ? QStringLiteral("home") : QString();
        if (tile->accessibleDescription() != said) tile->setAccessibleDescription(said);
        tile->SetColor(square.home ? clYellow : clBtnFace);
        // The session chooses the caption, which need not be the tile's number; clicks still go by
        // the panel.
        tile->SetCaption(QString::fromStdString(square.caption));
    }
    if (dealt) {
        // Shown before the announcement, so that screen readers find the finished board. Showing
        // it also lets BoardKeys restore the focus it noted when the panel was hidden.
        Panel->show();
        boardaccessible::TilesMoved(Panel);
    }
}

void TMainForm::ShowRest(const std::string& text) { SetCaption(RestLabel, text); }

void TMainForm::ShowTime(const std::string& text) { SetCaption(TimeLabel, text); }

void TMainForm::ShowLevel(game::Level level) {
    QAction* const marks[] = {Easy, Normal, Hard};
    // The array's order must match LevelIndex: 0 Easy, 1 Normal, 2 Hard. Checking an action from
    // code does not emit triggered, so marking the level here starts no new game.
    marks[game::LevelIndex(level)]->setChecked(true);
}

// An interval of 0 stands for the stopped clock; 1000 milliseconds gives one Tick a second.
void TMainForm::RunClock(bool running) { Timer->SetInterval(running ? 1000 : 0); }

void TMainForm::Beep() { outlets_.beep(); }

std::string TMainForm::AskName(const session::ResultEntry& entry) {
    std::string name;
    // The lambda copies the typed name out while the box still exists. If it is not run, the name
    // stays empty.
    RunModalThen(
        MsgBox, [&name](TMsgBox& box) { name = box.TypedName(); }, entry);
    return name;
}

// Can be asked at any time: with no result dialog there is no box to read, and the answer is an
// empty string.
std::string TMainForm::NameSoFar() const { return MsgBox ? MsgBox->TypedName() : std::string(); }

void TMainForm::ShowError(const Exception& error) { outlets_.showError(error); }

void TMainForm::ShowScores(const scores::RankingTable& ranking, game::Level level) {
    RunModal(Scoreboard, ranking, game::LevelIndex(level));
}

void TMainForm::ShowAbout() { RunModal(AboutBox); }

void TMainForm::ShowReadMe() {
    // Made once this window is first drawn; asked for sooner (through a
    // screen reader, say), it is made now.
    ReadMeWindow().ShowOrRaise();
}
