#include <cstdio>
#include <cstdlib>
#include <new>

#include <QApplication>

#include "app/Shell.h"
#include "platform/core/Display.h"
#include "platform/core/Files.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Style.h"
#include "platform/ui/WindowPlacement.h"

namespace {

// The run, once made. Not destroyed at exit(): when the display goes, Qt up
// to 6.10 exits from inside the loop, and the windows outlive it.
app::Shell* shell = nullptr;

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
        if (shell) shell->Faulted();
        QCoreApplication::exit(1);
    }
};

// Qt's handler of its messages before the application object is made.
QtMessageHandler qtMessages = nullptr;

// A display that goes away before Qt has connected to it leaves Qt no
// platform to start, and Qt would abort: no window or table exists yet, so
// the game ends as it does where no display answers.
void StartUpMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (qtMessages) qtMessages(type, context, message);
    if (type == QtFatalMsg) std::_Exit(1);
}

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
    qtMessages = qInstallMessageHandler(StartUpMessages);
    TApplication app(argc, argv);
    qInstallMessageHandler(qtMessages);
    QApplication::setApplicationName(QStringLiteral("Zelumo"));
    // Lets the desktop (Wayland above all) match the window to its menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZELUMO_APP_ID));
    platform::InstallStyle();
    platform::InstallFontSubstitutions();
    platform::IgnoreFileSizeSignal();
    // When the display goes away, Qt up to 6.10 ends the process with exit()
    // from inside the loop; later ones end the loop (aboutToQuit, then exec()
    // returns). Either way the run ends as the display's loss: results not
    // saved yet reach the file, or a rescue file.
    std::atexit([] {
        if (shell) shell->LoopEnded();
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] {
        if (shell) shell->LoopEnded();
    });
    fontList.Wait();
    // An error escaping start-up is shown, and the program still ends
    // normally.
    platform::Guarded(platform::ShowException, [&app] {
        shell = new app::Shell();
        shell->HearEnds(app);
        platform::CenterOnScreen(&shell->Window());
        shell->Window().show();
    });
    if (shell) {
        // Running out of memory in the loop itself ends the game as an error
        // crossing a handler does.
        try {
            app.exec();
        } catch (const std::bad_alloc&) {
            TApplication::Fault(platform::OutOfMemory().what());
        } catch (const std::exception& e) {
            TApplication::Fault(e.what());
        }
        shell->LoopEnded();
    }
    const int status = shell ? shell->ExitStatus() : 0;
    delete shell;
    shell = nullptr;
    return status;
}
