#include "forms/dialogs/Score_U.h"

#include <algorithm>

#include <QPushButton>
#include <QResizeEvent>
#include <QTabBar>

#include "platform/core/Ansi.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Grids.h"
#include "platform/ui/WindowPlacement.h"
#include "scores/Ranking.h"

using namespace platform;

TScoreboard* Scoreboard = nullptr;

namespace {

// The client area as laid out: no narrower, and no other height; the
// manager's frame comes around it.
constexpr int kClientWidth = 242;
constexpr int kClientHeight = 273;
// The OK button is centred on the width of the frame the layout was drawn
// for, 4 px a side.
constexpr int kLayoutFrameWidth = 4 + 4;
// The designed tab sheet: the page control less 4 px a side, 213 high.
constexpr int kPageBorder = 4;
constexpr int kGridHeight = 213;

// Indexed by level and by tab index alike, so the order must match the tabs.
const char* const kCaptions[scores::kLevels] = {"High Score [Level Easy]", "High Score [Level Normal]",
                                                "High Score [Level Hard]"};

}  // namespace

TScoreboard::TScoreboard(const scores::RankingTable& ranking, int level, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), Ranking(ranking), Level(level) {
    setFont(LayoutFont(kPGothic, 12));
    resize(kClientWidth, kClientHeight);
    WMGetMinMaxInfo();

    ScorePage = new TPageControl(this);
    ScorePage->setGeometry(0, 0, width(), 240);
    // All three tabs side by side at the design width.
    ScorePage->tabBar()->setUsesScrollButtons(false);
    ScorePage->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 4px; }"));
    TStringGrid** grids[scores::kLevels] = {&ScoreGrid1, &ScoreGrid2, &ScoreGrid3};
    QWidget** sheets[scores::kLevels] = {&lvEasy, &lvNormal, &lvHard};
    const char* const tabs[scores::kLevels] = {"Level [Easy]", "Level [Normal]", "Level [Hard]"};
    for (int level = 0; level < scores::kLevels; ++level) {
        auto* sheet = new QWidget;
        ScorePage->addTab(sheet, QString::fromLatin1(tabs[level]));
        // A header row above the places.
        auto* grid = new TStringGrid(4, scores::kPlaces + 1, 18, sheet);
        grid->setEnabled(false);
        // Each row is read by its rank.
        grid->SetFirstColumnNamesRows(true);
        *sheets[level] = sheet;
        *grids[level] = grid;
    }

    OKButton = MakeOKButton(this);
    OKButton->setFont(LayoutFont(kPGothic, 21, true));
    OKButton->setGeometry(85, 245, 80, 25);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    setTabOrder(ScorePage, OKButton);
    ScorePage->setFocus();

    FormCreate();
    connect(ScorePage, &QTabWidget::currentChanged, this, &TScoreboard::ScorePageChange);
    FormResize();
    CenterOnScreen(this);
}

TScoreboard::~TScoreboard() = default;

void TScoreboard::WMGetMinMaxInfo() {
    setMinimumSize(kClientWidth, kClientHeight);
    setMaximumHeight(kClientHeight);
}

void TScoreboard::FormCreate() {
    static const char* const suffix[4] = {"st", "nd", "rd", "th"};
    static const char* const header[4] = {"Rank", "Time", "Name", "Date"};
    TStringGrid* const grids[scores::kLevels] = {ScoreGrid1, ScoreGrid2, ScoreGrid3};
    for (int place = 0; place < scores::kPlaces; ++place) {
        // Ranks below 10 get a leading blank to line up with two digits: place 0 gives " 1st",
        // place 3 " 4th", place 9 "10th".
        const QString rank = QString::fromLatin1(place < 9 ? " " : "") + QString::number(place + 1) +
                             QString::fromLatin1(suffix[place < 3 ? place : 3]);
        for (TStringGrid* grid : grids) grid->SetCells(0, place + 1, rank);
    }
    for (TStringGrid* grid : grids)
        for (int col = 0; col < 4; ++col) grid->SetCells(col, 0, QString::fromLatin1(header[col]));
    // The cells take a copy of the table as it is now; a later change to it does not show in an
    // open box.
    const scores::RankingTable& ranking = Ranking;
    for (int place = 0; place < scores::kPlaces; ++place) {
        for (int level = 0; level < scores::kLevels; ++level) {
            const scores::rnk& entry = ranking[level][place];
            grids[level]->SetCells(1, place + 1, AnsiToQString(entry.Time));
            grids[level]->SetCells(2, place + 1, AnsiToQString(entry.Name));
            grids[level]->SetCells(3, place + 1, AnsiToQString(entry.Date));
        }
    }
    const int level = Level;
    QWidget* const sheets[scores::kLevels] = {lvEasy, lvNormal, lvHard};
    // The level is used as an index unchecked, so it must be from 0 to kLevels - 1.
    ScorePage->setCurrentWidget(sheets[level]);
    setWindowTitle(QString::fromLatin1(kCaptions[level]));
}

void TScoreboard::SetColumnWidths() {
    // The grid keeps the designed sheet, 4 px inside the page control's sides
    // and 213 high, whatever border and tab height the style gives the sheet;
    // it is centred on the style's sheet. Sheets other than the shown one get
    // their size only when shown, so the sheet is asked of the page control.
    const QSize sheet = ScorePage->SheetRect().size();
    const QSize size(ScorePage->width() - kPageBorder * 2, kGridHeight);
    // A style's sheet lower than 213 would give a negative top, so that is held at 0 and the
    // header row stays in view; the left may go negative, to stay centred.
    const QPoint at((sheet.width() - size.width()) / 2, std::max(0, (sheet.height() - size.height()) / 2));
    for (TStringGrid* grid : {ScoreGrid1, ScoreGrid2, ScoreGrid3}) {
        grid->setGeometry(QRect(at, size));
        grid->SetColWidths(0, 30);
        grid->SetColWidths(1, 30);
        // The name column takes all the extra width. At the design width the grid is 234 wide and
        // this one 94, so the four add up to 226.
        grid->SetColWidths(2, grid->width() - 140);
        grid->SetColWidths(3, 72);
    }
}

void TScoreboard::FormResize() {
    ScorePage->setGeometry(0, 0, width(), ScorePage->height());
    SetColumnWidths();
    const int outerWidth = width() + kLayoutFrameWidth;
    OKButton->move(outerWidth / 2 - OKButton->width() / 2, OKButton->y());
}

void TScoreboard::ScorePageChange() {
    SetColumnWidths();
    // One tab a level, in level order.
    setWindowTitle(QString::fromLatin1(kCaptions[ScorePage->currentIndex()]));
}

void TScoreboard::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}
