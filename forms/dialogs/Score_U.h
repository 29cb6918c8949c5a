#pragma once
#include <QDialog>

#include "scores/Ranking.h"

class QPushButton;
class QWidget;

namespace platform {
class TPageControl;
class TStringGrid;
}  // namespace platform

// The three ranking tables, one level a tab. It only reads the table, can
// be widened but not narrowed, keeps its height, and closes by OK only.
class TScoreboard : public QDialog {
    Q_OBJECT
public:
    // The table to show, opened at `level`'s tab (0 Easy, 1 Normal, 2 Hard).
    TScoreboard(const scores::RankingTable& ranking, int level, QWidget* owner = nullptr);
    ~TScoreboard() override;

    platform::TPageControl* ScorePage;
    QWidget* lvEasy;
    QWidget* lvNormal;
    QWidget* lvHard;
    QPushButton* OKButton;
    platform::TStringGrid* ScoreGrid1;
    platform::TStringGrid* ScoreGrid2;
    platform::TStringGrid* ScoreGrid3;

public Q_SLOTS:
    void FormCreate();
    void FormResize();
    void ScorePageChange();

public:
    // Neither Esc nor the window manager's close closes it.
    void reject() override {}

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetColumnWidths();
    // The size limits a sizeable frame would ask for: no narrower than the
    // design, no other height.
    void WMGetMinMaxInfo();

    const scores::RankingTable& Ranking;
    const int Level;
};

extern TScoreboard* Scoreboard;
