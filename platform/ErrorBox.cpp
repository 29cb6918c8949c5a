/*
 * Reports an exception's text through the sink if one is set, otherwise in a message box.
 */
#include "platform/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

namespace {
ErrorSink& Sink() {
    static ErrorSink sink;
    return sink;
}
}  // namespace

void SetErrorSink(ErrorSink sink) { Sink() = std::move(sink); }

void ShowException(const Exception& error) {
    const std::string text = ErrorBoxText(error.Message());
    if (Sink()) {
        Sink()(text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(),
                    QString::fromStdString(text), QMessageBox::Ok);
    // Runs modally: ShowException returns only once the box is closed.
    box.exec();
}

}  // namespace platform
