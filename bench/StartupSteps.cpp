// Where start-up time goes: times each step of the program's start on the
// current platform (run it on an X display) until the main window is shown.
#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QTest>

#include <cstdio>

#include "forms/AppIcon.h"
#include "forms/dialogs/Read.h"
#include "forms/main/Zelumo_U.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/WindowPlacement.h"

int main(int argc, char** argv) {
    QElapsedTimer t;
    t.start();
    qint64 last = 0;
    auto step = [&](const char* what) {
        const qint64 now = t.nsecsElapsed();
        std::printf("%-28s %8.2f ms\n", what, (now - last) / 1e6);
        last = now;
    };
    QApplication app(argc, argv);
    step("QApplication");
    QApplication::setApplicationName(QStringLiteral("Zelumo"));
    QApplication::setWindowIcon(ProgramIconSet());
    step("icon");
    platform::InstallFontSubstitutions();
    step("font substitutions");
    {
        // What the first Japanese text costs: face lookup and glyph loading.
        QFontMetrics fm(platform::LayoutFont(platform::kPGothic, 12));
        fm.horizontalAdvance(QStringLiteral("あ"));
    }
    step("first Japanese face");
    session::Session run;
    auto* form = new TMainForm(run);
    MainForm = form;
    step("TMainForm");
    platform::CenterOnScreen(form);
    form->show();
    step("show");
    if (!QTest::qWaitForWindowExposed(form)) qFatal("the window was not exposed");
    step("exposed");
    QCoreApplication::processEvents();
    step("first paint");
    std::printf("%-28s %8.2f ms\n", "on screen", t.nsecsElapsed() / 1e6);
    // As the program does, once the main window is on screen.
    RdMe = new TRdMe();
    step("TRdMe (hidden), after");
    delete RdMe;
    RdMe = nullptr;
    delete form;
    MainForm = nullptr;
    return 0;
}
