#include <QApplication>

#include "forms/main/Zelumo_U.h"
#include "platform/ErrorBox.h"
#include "platform/Fonts.h"
#include "platform/Widgets.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelumo"));
    platform::InstallFontSubstitutions();
    try {
        MainForm = new TMainForm();
        platform::CenterOnScreen(MainForm);
        MainForm->show();
        app.exec();
    } catch (const platform::Exception& e) {
        platform::ShowException(e);
    }
    delete MainForm;
    MainForm = nullptr;
    return 0;
}
