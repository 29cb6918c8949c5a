// The game clock against the monotonic clock: starts a game with one tile
// click and times 30 ticks of the main window's timer.
//
//   ClockAccuracy [TICKS]      (default 30; runs on the offscreen platform)
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "forms/main/Zelumo_U.h"
#include "platform/ui/Fonts.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelumo"));
    platform::InstallFontSubstitutions();
    const int ticks = argc > 1 ? std::atoi(argv[1]) : 30;

    session::Session run;
    TMainForm form(run);
    MainForm = &form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) qFatal("the window was not exposed");

    QElapsedTimer clock;  // monotonic
    std::vector<qint64> at;
    QObject::connect(form.Timer, &platform::TTimer::Timer, [&] {
        at.push_back(clock.nsecsElapsed());
        if (static_cast<int>(at.size()) == ticks) app.quit();
    });
    // The first click of a game starts the clock, whether or not the tile moves.
    clock.start();
    form.Panel1Click();
    app.exec();

    const double total = at.back() / 1e6;
    const double expected = ticks * 1000.0;
    double worst = 0;
    for (size_t i = 0; i < at.size(); ++i) {
        const double late = at[i] / 1e6 - (i + 1) * 1000.0;
        if (std::abs(late) > std::abs(worst)) worst = late;
    }
    const double error = (total - expected) / expected * 100.0;
    std::printf("ticks=%d length_ms=%.2f expected_ms=%.0f error=%+.4f%% worst_tick_offset_ms=%+.2f caption=%s\n", ticks,
                total, expected, error, worst, qPrintable(form.TimeLabel->Caption()));
    std::printf("target |error| <= 0.1%%: %s\n", std::abs(error) <= 0.1 ? "met" : "MISSED");
    MainForm = nullptr;
    return 0;
}
