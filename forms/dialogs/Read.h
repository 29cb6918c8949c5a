#pragma once
#include <QWidget>

class QPlainTextEdit;

// Help > Read Me: the game's fixed text in a resizable window that lives
// for the whole run. Closing only hides it.
class TRdMe : public QWidget {
    Q_OBJECT
public:
    explicit TRdMe(QWidget* owner = nullptr);

    QPlainTextEdit* Memo;

    // Shows the window, or brings it to the front when already shown.
    void ShowOrRaise();

private:
    bool placed_ = false;
};

extern TRdMe* RdMe;
