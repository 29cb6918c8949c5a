// Beeps COUNT times through platform::MessageBeep, a quarter second apart,
// then stays a while so that the last sound can finish playing.
#include <QApplication>
#include <QTest>

#include "platform/ui/Beep.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelumo"));
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 1;
    for (int i = 0; i < count; ++i) {
        platform::MessageBeep(platform::MB_OK);
        QTest::qWait(250);
    }
    QTest::qWait(1500);
    return 0;
}
