#include <cstdlib>
#include <new>

#include <QApplication>

#include "forms/AppIcon.h"
#include "forms/dialogs/Read.h"
#include "forms/main/Zelumo_U.h"
#include "platform/ErrorBox.h"
#include "platform/Fonts.h"
#include "platform/Signals.h"
#include "platform/WindowPlacement.h"

namespace {

// As the message loop of the desktop's own programs: an error that leaves a
// handler (running out of memory included) is shown, and the game goes on.
class TApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        bool result = false;
        platform::Guarded([&] { result = QApplication::notify(receiver, event); });
        return result;
    }
};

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
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelumo"));
    // Lets the desktop (Wayland above all) match the window to its menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZELUMO_APP_ID));
    QApplication::setWindowIcon(ProgramIconSet());
    platform::InstallFontSubstitutions();
    // When the display goes away, Qt ends the process with exit(): the
    // results of the run still reach the file.
    std::atexit([] {
        if (MainForm) MainForm->SaveUnsavedQuietly();
    });
    // An error escaping start-up or the message loop is shown, and the
    // program still ends normally.
    platform::Guarded([&app] {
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
    });
    delete RdMe;
    RdMe = nullptr;
    delete MainForm;
    MainForm = nullptr;
    return 0;
}
