#include <cstdio>
#include <cstdlib>
#include <new>

#include <QApplication>

#include "forms/AppIcon.h"
#include "forms/main/Zelumo_U.h"
#include "platform/Display.h"
#include "platform/ErrorBox.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/Signals.h"
#include "platform/Style.h"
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

}  // namespace

int main(int argc, char* argv[]) {
    platform::FontListPreload fontList;
    // An ssh session or a mistyped DISPLAY: say so in one line, instead of
    // Qt's abort (a page about plugins and a core file).
    if (const std::string missing = platform::NoDisplayMessage(argc, argv); !missing.empty()) {
        std::fprintf(stderr, "Zelumo: %s\n", missing.c_str());
        return 1;
    }
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelumo"));
    // Lets the desktop (Wayland above all) match the window to its menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZELUMO_APP_ID));
    QApplication::setWindowIcon(ProgramIconSet());
    platform::InstallStyle();
    platform::InstallFontSubstitutions();
    platform::IgnoreFileSizeSignal();
    // When the display goes away, Qt ends the process with exit(): the
    // results of the run still reach the file.
    std::atexit([] {
        if (MainForm) MainForm->SaveUnsavedQuietly();
    });
    fontList.Wait();
    // An error escaping start-up or the message loop is shown, and the
    // program still ends normally.
    platform::Guarded([&app] {
        MainForm = new TMainForm();
        platform::OnEndSignals(MainForm, [] { MainForm->EndSession(); });
        // Logging out: the session manager asks us to save before it ends us.
        QObject::connect(&app, &QGuiApplication::commitDataRequest, MainForm,
                         [] { platform::Guarded([] { MainForm->FormClose(); }); });
        platform::CenterOnScreen(MainForm);
        MainForm->show();
        app.exec();
    });
    const int status = MainForm ? MainForm->ExitStatus() : 0;
    delete MainForm;
    MainForm = nullptr;
    return status;
}
