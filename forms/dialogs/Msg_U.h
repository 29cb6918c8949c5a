#pragma once
#include <cstdint>
#include <string>

#include <QDialog>

#include "scores/Ranking.h"
#include "session/View.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The result of a finished game: time-out, solved without a place, or
// solved with a place and a name box. It closes by OK, Enter or the close
// box; the name its box holds then is what a placed result enters.
class TMsgBox : public QDialog {
    Q_OBJECT
public:
    // The entry the session worked out for the game.
    explicit TMsgBox(const session::ResultEntry& entry, QWidget* owner = nullptr);
    ~TMsgBox() override;

    QPushButton* OKButton;
    QLabel* Message1;
    QLineEdit* NameEdit;
    QLabel* Message2;
    QLabel* NameLabel;

    // The name in the box as it goes into the table: an unchanged name
    // with its own bytes.
    std::string TypedName() const;

public Q_SLOTS:
    void FormCreate();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The tall form with the name box under the message, or the short one
    // without it, the OK button moved up.
    void ShowNameBox(bool shown);

    const session::ResultEntry Entry;
    std::int32_t Level = 0;
    std::int32_t RankIndex = 0;
    // The name the box was filled with, as stored, so that an unchanged
    // name goes back with its own bytes.
    std::string PrefilledName;
    QString PrefilledText;
};

extern TMsgBox* MsgBox;
