#include <QApplication>

#include "forms/AppIcon.h"
#include "forms/dialogs/Read.h"
#include "forms/main/Zelumo_U.h"
#include "platform/ErrorBox.h"
#include "platform/Fonts.h"
#include "platform/Widgets.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelumo"));
    // Lets the desktop (Wayland above all) match the window to its menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZELUMO_APP_ID));
    QApplication::setWindowIcon(ProgramIconSet());
    platform::InstallFontSubstitutions();
    try {
        MainForm = new TMainForm();
        // Hidden until Help > Read Me.
        RdMe = new TRdMe();
        platform::CenterOnScreen(MainForm);
        MainForm->show();
        app.exec();
    } catch (const platform::Exception& e) {
        platform::ShowException(e);
    }
    delete RdMe;
    RdMe = nullptr;
    delete MainForm;
    MainForm = nullptr;
    return 0;
}
