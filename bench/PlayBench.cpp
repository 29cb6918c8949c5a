// The cost of play on the offscreen platform: one tile click (handler,
// progress, repaint of what changed) and one new deal.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QTest>

#include "forms/main/Zelumo_U.h"
#include "platform/ui/Fonts.h"

namespace {

// Paints whatever the last action left dirty, as the event loop would.
void Flush() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The board as the window shows it, from where its tiles stand.
game::Board Cells(const TMainForm& form) {
    game::Board b;
    game::SetSolved(b);
    for (int col = 1; col <= 4; ++col)
        for (int row = 1; row <= 4; ++row) b[col][row] = game::Blank;
    for (int n = 1; n <= 15; ++n) {
        const QPoint at = form.Tile(n)->pos();
        b[(at.x() - 1) / 48 + 1][(at.y() - 1) / 48 + 1] = n;
    }
    return b;
}

// A tile next to the blank: clicking it twice slides it there and back.
int MovableTile(const TMainForm& form) {
    const game::Board b = Cells(form);
    for (int col = 1; col <= 4; ++col)
        for (int row = 1; row <= 4; ++row)
            if (b[col][row] == game::Blank) {
                for (auto [dc, dr] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                    const int v = b[col + dc][row + dr];
                    if (v >= 1 && v <= 15) return v;
                }
            }
    return 0;
}

// Counts the paint events a widget receives, to show the repaint is measured.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

struct Window {
    session::Session run;
    TMainForm form{run};
    Window() {
        MainForm = &form;
        form.show();
        if (!QTest::qWaitForWindowExposed(&form)) qFatal("the window was not exposed");
        // A deal far from solved, so that no click can end the game.
        while (game::CountNotHome(Cells(form)) < 8) form.ResetClick();
        Flush();
    }
    ~Window() { MainForm = nullptr; }
};

void BM_TileClick(benchmark::State& state) {
    Window w;
    const int n = MovableTile(w.form);
    if (n == 0) {
        state.SkipWithError("no movable tile");
        return;
    }
    platform::TPanel* tile = w.form.Tile(n);
    PaintCounter counter;
    tile->installEventFilter(&counter);
    for (auto _ : state) {
        const QPoint before = tile->pos();
        switch (n) {  // the handler the panel's click calls
        case 1: w.form.Panel1Click(); break;
        case 2: w.form.Panel2Click(); break;
        case 3: w.form.Panel3Click(); break;
        case 4: w.form.Panel4Click(); break;
        case 5: w.form.Panel5Click(); break;
        case 6: w.form.Panel6Click(); break;
        case 7: w.form.Panel7Click(); break;
        case 8: w.form.Panel8Click(); break;
        case 9: w.form.Panel9Click(); break;
        case 10: w.form.Panel10Click(); break;
        case 11: w.form.Panel11Click(); break;
        case 12: w.form.Panel12Click(); break;
        case 13: w.form.Panel13Click(); break;
        case 14: w.form.Panel14Click(); break;
        case 15: w.form.Panel15Click(); break;
        }
        Flush();
        if (tile->pos() == before) {
            state.SkipWithError("the tile did not move");
            break;
        }
    }
    state.counters["tile_paints"] = benchmark::Counter(counter.paints, benchmark::Counter::kAvgIterations);
    tile->removeEventFilter(&counter);
    w.form.ResetClick();
}
BENCHMARK(BM_TileClick)->Unit(benchmark::kMicrosecond);

// The same click delivered as a mouse press and release through the window.
void BM_TileClickThroughWindow(benchmark::State& state) {
    Window w;
    const int n = MovableTile(w.form);
    platform::TPanel* tile = w.form.Tile(n);
    for (auto _ : state) {
        const QPoint before = tile->pos();
        QTest::mouseClick(w.form.windowHandle(), Qt::LeftButton, {}, tile->mapTo(&w.form, tile->rect().center()));
        Flush();
        if (tile->pos() == before) {
            state.SkipWithError("the tile did not move");
            break;
        }
    }
    w.form.ResetClick();
}
BENCHMARK(BM_TileClickThroughWindow)->Unit(benchmark::kMicrosecond);

void BM_NewGame(benchmark::State& state) {
    Window w;
    for (auto _ : state) {
        w.form.ResetClick();
        Flush();
    }
}
BENCHMARK(BM_NewGame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelumo"));
    platform::InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
