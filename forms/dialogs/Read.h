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

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The text and its fixed-pitch face are loaded when the window is first
    // shown: nobody sees them before, and start-up stays quick.
    void LoadText();

    bool placed_ = false;
    bool loaded_ = false;
};

extern TRdMe* RdMe;
