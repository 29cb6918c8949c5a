#include "platform/ui/ErrorBox.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QShortcut>

#include "platform/ui/WindowPlacement.h"

namespace platform {

void ShowException(const Exception& error) {
    const std::string text = ErrorBoxText(error.Message());
    const QString title = QApplication::applicationName();
    const QString message = QString::fromStdString(text);
    // A message can carry a stored field of megabytes; the box shows as much
    // as a screen holds (laying out all of it would freeze the game), and
    // its copy command still gives all of it.
    constexpr qsizetype kShown = 4096;
    QString shown = message;
    if (shown.size() > kShown) {
        shown.truncate(shown[kShown - 1].isHighSurrogate() ? kShown - 1 : kShown);
        shown += QChar(0x2026);
    }
    QMessageBox box(QMessageBox::Critical, title, shown, QMessageBox::Ok);
    // Ctrl+C copies the box as the desktop's standard box does, so that a
    // player can paste the message into a report.
    auto* copy = new QShortcut(QKeySequence::Copy, &box);
    QObject::connect(copy, &QShortcut::activated, &box, [title, message] {
        const QString rule = QStringLiteral("---------------------------\n");
        QGuiApplication::clipboard()->setText(rule + title + u'\n' + rule + message + u'\n' + rule +
                                              QStringLiteral("OK\n") + rule);
    });
    OverMainWindow(&box);
    box.exec();
}

}  // namespace platform
