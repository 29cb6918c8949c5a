#include "forms/dialogs/Read.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "forms/dialogs/ReadMeText.h"
#include "platform/Colors.h"
#include "platform/Fonts.h"
#include "platform/Widgets.h"

using namespace platform;

TRdMe* RdMe = nullptr;

TRdMe::TRdMe(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle(QStringLiteral("Read Me"));
    setFont(LayoutFont(kPGothic, 12));
    // Outer 501 x 285 with a sizeable frame and caption.
    resize(493, 258);
    // Closing the main window must still end the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    Memo = new QPlainTextEdit(this);
    QPalette pal = Memo->palette();
    pal.setColor(QPalette::Base, ColorToQColor(RGBColor(234, 234, 255)));
    pal.setColor(QPalette::Text, ColorToQColor(clNavy));
    Memo->setPalette(pal);
    Memo->setReadOnly(true);
    // Read-only still lets the text be selected and copied, by mouse and keys.
    Memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setWordWrapMode(QTextOption::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setUndoRedoEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo);
    setFocusProxy(Memo);
    Memo->setFocus();
}

void TRdMe::LoadText() {
    if (loaded_) return;
    loaded_ = true;
    QFont fixed = LayoutFont(kSystemFixed, 12);
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    Memo->setFont(fixed);
    Memo->setPlainText(ReadMeText());
}

void TRdMe::showEvent(QShowEvent* event) {
    LoadText();
    QWidget::showEvent(event);
}

void TRdMe::ShowOrRaise() {
    if (!placed_) {
        // Centred the first time only; later it keeps where it was left.
        // Its outer size is 501 x 285 with whatever frame the manager gives.
        const QMargins frame = FrameExtents(this);
        if (!frame.isNull()) resize(QSize(501, 285).shrunkBy(frame));
        CenterOnScreen(this);
        placed_ = true;
    }
    show();
    raise();
    activateWindow();
}
