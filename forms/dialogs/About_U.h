#pragma once
#include <QDialog>

#include "platform/ui/CustomLabel.h"
#include "platform/ui/Panels.h"

class QLabel;
class QPushButton;

// Help > About: icon, name, version, maker and copyright. A new box for
// every showing.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* owner = nullptr);

    platform::TPanel* Panel1;
    QLabel* ProgramIcon;
    platform::TCustomLabel* ProductName;
    platform::TCustomLabel* Version;
    platform::TCustomLabel* Copyright;
    platform::TCustomLabel* Comments;
    QPushButton* OKButton;

protected:
    // There is no cancel button, so Escape does nothing.
    void keyPressEvent(QKeyEvent* event) override;
};

extern TAboutBox* AboutBox;
