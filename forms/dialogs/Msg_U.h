#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include <QDialog>

#include "game/Puzzle.h"
#include "scores/Ranking.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The result of a finished game: time-out, solved without a place, or
// solved with a place and a name box. Closing it (OK, Enter or the close
// box) enters a placed result into the ranking.
class TMsgBox : public QDialog {
    Q_OBJECT
public:
    // A placed result goes in through this: level, place, time, name, date.
    using EnterResult = std::function<void(int, int, std::string, std::string, std::string)>;

    // The game's outcome, the table it is placed in, and where a placed
    // result goes.
    TMsgBox(const game::Result& result, const scores::RankingTable& ranking, EnterResult enter,
            QWidget* owner = nullptr);
    ~TMsgBox() override;

    QPushButton* OKButton;
    QLabel* Message1;
    QLineEdit* NameEdit;
    QLabel* Message2;
    QLabel* NameLabel;

    int RankPlace() const { return RankIndex; }

public Q_SLOTS:
    void FormCreate();
    // Enters a placed result, with the name in the box; once only, however
    // the dialog ends (closed, or the session ending under it).
    void FormClose();

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Heights as the layout gives them, with the dialog frame.
    void SetOuterHeight(int height);
    // The tall form with the name box under the message, or the short one
    // without it, the OK button moved up.
    void ShowNameBox(bool shown);

    const game::Result Outcome;
    const scores::RankingTable& Ranking;
    const EnterResult Enter;
    std::int32_t Level = 0;
    std::int32_t RankIndex = 0;
    // The name the box was filled with, as stored, so that an unchanged
    // name goes back with its own bytes.
    std::string PrefilledName;
    QString PrefilledText;
    bool Entered = false;
};

extern TMsgBox* MsgBox;
