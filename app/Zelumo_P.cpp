#include <cstdlib>
#include <new>

#include <QApplication>

#include "forms/AppIcon.h"
#include "forms/dialogs/Read.h"
#include "forms/main/Zelumo_U.h"
#include "platform/ErrorBox.h"
#include "platform/Fonts.h"
#include "platform/Signals.h"
#include "platform/Widgets.h"

namespace {

// The session is ending (a signal): open boxes close as by their close box,
// so a result dialog enters its result, then the main window closes the
// usual way, which saves, or stays open if the save fails.
void CloseForSignal() {
    for (int i = 0; i < 16; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == MainForm) break;
        modal->close();
        if (QApplication::activeModalWidget() == modal) break;
    }
    if (MainForm) MainForm->close();
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelumo"));
    QApplication::setWindowIcon(ProgramIconSet());
    platform::InstallFontSubstitutions();
    // When the display goes away, Qt ends the process with exit(): the
    // results of the run still reach the file.
    std::atexit([] {
        if (MainForm) MainForm->SaveUnsavedQuietly();
    });
    try {
        MainForm = new TMainForm();
        platform::OnEndSignals(MainForm, CloseForSignal);
        // Logging out: the session manager asks us to save before it ends us.
        QObject::connect(&app, &QGuiApplication::commitDataRequest, MainForm,
                         [] { platform::Guarded([] { MainForm->FormClose(); }); });
        // Hidden until Help > Read Me.
        RdMe = new TRdMe();
        platform::CenterOnScreen(MainForm);
        MainForm->show();
        app.exec();
    } catch (const platform::Exception& e) {
        platform::ShowException(e);
    } catch (const std::bad_alloc&) {
        platform::ShowException(platform::OutOfMemory());
    }
    delete RdMe;
    RdMe = nullptr;
    delete MainForm;
    MainForm = nullptr;
    return 0;
}
