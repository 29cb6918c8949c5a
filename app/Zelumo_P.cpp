#include <cstdio>
#include <cstdlib>
#include <new>

#include <QApplication>

#include "forms/main/Zelumo_U.h"
#include "platform/core/Display.h"
#include "platform/core/Files.h"
#include "platform/core/Signals.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Style.h"
#include "platform/ui/WindowPlacement.h"
#include "session/Session.h"

namespace {

// The session of the run, while the main window holds it.
session::Session* Running() { return MainForm ? &MainForm->Session() : nullptr; }

// Every handler catches its own errors and shows them (Guarded). One that
// still crosses Qt's frames leaves Qt in no state to go on: it is told on
// standard error, and the loop ends with the save or rescue of a signal.
class TApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const platform::Exception& e) {
            Fault(e.Message().c_str());
        } catch (const std::bad_alloc&) {
            Fault(platform::OutOfMemory().what());
        } catch (const std::exception& e) {
            Fault(e.what());
        } catch (...) {
            Fault("unknown error");
        }
        return false;
    }

    static void Fault(const char* message) noexcept {
        std::fprintf(stderr, "Zelumo: %s\n", message);
        if (session::Session* run = Running()) run->Faulted();
        QCoreApplication::exit(1);
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    platform::IgnoreBrokenPipeSignal();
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
    platform::InstallStyle();
    platform::InstallFontSubstitutions();
    platform::IgnoreFileSizeSignal();
    // When the display goes away, Qt up to 6.10 ends the process with exit()
    // from inside the loop; later ones end the loop (aboutToQuit, then exec()
    // returns). Either way the session ends as the display's loss: results
    // not saved yet reach the file, or a rescue file.
    std::atexit([] {
        if (session::Session* run = Running()) run->LoopEnded();
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] {
        if (session::Session* run = Running()) run->LoopEnded();
    });
    fontList.Wait();
    // An error escaping start-up is shown, and the program still ends
    // normally.
    platform::Guarded([&app] {
        MainForm = new TMainForm();
        platform::OnEndSignals(MainForm, [] {
            MainForm->Session().End(session::EndCause::Signal, [] { return MainForm->KeepWaiting(); });
        });
        // Logging out: the session manager asks us to save before it ends us.
        QObject::connect(&app, &QGuiApplication::commitDataRequest, MainForm, [] {
            MainForm->Session().End(session::EndCause::Logout, [] { return MainForm->KeepWaiting(); });
        });
        platform::CenterOnScreen(MainForm);
        MainForm->show();
    });
    if (MainForm) {
        // Running out of memory in the loop itself ends the game as an error
        // crossing a handler does.
        try {
            app.exec();
        } catch (const std::bad_alloc&) {
            TApplication::Fault(platform::OutOfMemory().what());
        } catch (const std::exception& e) {
            TApplication::Fault(e.what());
        }
    }
    if (session::Session* run = Running()) run->LoopEnded();
    const int status = MainForm ? MainForm->Session().ExitStatus() : 0;
    delete MainForm;
    MainForm = nullptr;
    return status;
}
