#pragma once
#include <cstdint>
#include <string>

#include <QDialog>

#include "scores/Ranking.h"
#include "session/Session.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The result of a finished game: time-out, solved without a place, or
// solved with a place and a name box. Closing it (OK, Enter or the close
// box) enters a placed result into the ranking.
class TMsgBox : public QDialog {
    Q_OBJECT
public:
    // The entry the session worked out for the game, and the session a
    // placed result goes into.
    TMsgBox(const session::ResultEntry& entry, session::Session& run, QWidget* owner = nullptr);
    ~TMsgBox() override;

    // However its loop ends (closed, or ended under it when the display
    // goes), a placed result is entered.
    int exec() override;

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

private:
    // The name as it goes into the table: an unchanged name with its own
    // bytes.
    std::string TypedName() const;
    // The tall form with the name box under the message, or the short one
    // without it, the OK button moved up.
    void ShowNameBox(bool shown);

    const session::ResultEntry Entry;
    session::Session& Run;
    std::int32_t Level = 0;
    std::int32_t RankIndex = 0;
    // The name the box was filled with, as stored, so that an unchanged
    // name goes back with its own bytes.
    std::string PrefilledName;
    QString PrefilledText;
};

extern TMsgBox* MsgBox;
