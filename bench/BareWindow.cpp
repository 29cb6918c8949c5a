// The floor for start-up figures: one empty top-level widget and nothing else.
// With --text it also gets a menu bar and a label, which is what any window
// with text pays on top (font database, font engines, menu style).
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

#include <cstring>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc > 1 && !std::strcmp(argv[1], "--text")) {
        QMainWindow w;
        w.setWindowTitle(QStringLiteral("Bare"));
        w.menuBar()->addMenu(QStringLiteral("&Game"))->addAction(QStringLiteral("&Quit"));
        w.setCentralWidget(new QLabel(QStringLiteral("000")));
        w.show();
        return app.exec();
    }
    QWidget w;
    w.setWindowTitle(QStringLiteral("Bare"));
    w.show();
    return app.exec();
}
