#pragma once
#include <QList>
#include <QObject>
#include <QPoint>

#include "platform/ui/Panels.h"

// The board from the keyboard. The board is one tab stop; inside it the
// focus is on a square, tile or empty, and the arrow keys move it square by
// square (never a tile). Space or Enter clicks what is on the square through
// its Click signal, exactly as the mouse does. The focus stays on its square
// when the tile there slides away, as the mouse pointer would. A frame shows
// the focused square once the keyboard has been used, so a mouse player
// sees the window as ever.
class BoardKeys : public QObject {
    Q_OBJECT
public:
    // Takes the tile panels that are the board's children now; squares of
    // `side` pixels inside the board's one-pixel bevel.
    BoardKeys(platform::TPanel* board, int side);

    // The focused square, column and row from 1 to 4.
    QPoint Square() const { return square_; }
    // Whether the frame is shown when the board has the focus.
    bool KeyboardUsed() const { return keyboard_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Key(QKeyEvent* key);
    // The tile on the square, or the board itself for the empty square.
    QWidget* At(QPoint square) const;
    bool HasFocus() const;
    void FocusSquare(QPoint square, Qt::FocusReason reason);
    void Activate();
    // Out of the board to the next tab stop of the window, if there is one.
    void Leave(bool forward);
    void ShowFrame();
    void SetTabStop();

    platform::TPanel* board_;
    QList<platform::TPanel*> tiles_;
    int side_;
    QPoint square_{1, 1};
    bool keyboard_ = false;
    bool hadFocus_ = false;
    platform::TPanel* framed_ = nullptr;
};
