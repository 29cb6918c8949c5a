#pragma once
#include <string>

#include <QString>

#include "scores/Ranking.h"

// What the dialogs need of the main window, and nothing of its widgets:
// the level, the counters' captions and the ranking table. TMainForm is it.
class TMainFormView {
public:
    // 0 Easy, 1 Normal, 2 Hard.
    virtual int Level() const = 0;
    // The clock's caption is the clear time the result dialog reads.
    virtual QString TimeCaption() const = 0;
    virtual QString RestCaption() const = 0;

    // The high-score window and the result dialog read the table; results
    // go in through EnterResult.
    virtual const scores::RankingTable& RankingTable() const = 0;
    // A result won in this run: into the table, and kept for the save.
    virtual void EnterResult(int level, int place, std::string time, std::string name, std::string date) = 0;

protected:
    ~TMainFormView() = default;
};

// MainForm, as the dialogs see it.
TMainFormView& MainFormView();
