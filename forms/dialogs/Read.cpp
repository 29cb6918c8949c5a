#include "forms/dialogs/Read.h"

#include <QPlainTextEdit>
#include <QShortcut>
#include <QVBoxLayout>

#include "forms/dialogs/ReadMeText.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/WindowPlacement.h"

using namespace platform;

TRdMe* RdMe = nullptr;

namespace {

// The client area at the first showing; the manager's frame comes around
// it.
constexpr QSize kClientSize(493, 258);

}  // namespace

TRdMe::TRdMe(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle(QStringLiteral("Read Me"));
    setFont(LayoutFont(kPGothic, 12));
    resize(kClientSize);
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
    // Escape closes it, as the close box does, as in the desktop's viewers.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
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
        // The text is in first, so that the window is shown as soon as
        // the manager has it.
        LoadText();
        CenterOnScreen(this);
        placed_ = true;
    }
    // A window shown anew comes up on top. Raising it too would hand
    // Mutter (48) a stacking request that carries the native window's size
    // from before the manager applied the placed one, and Mutter takes it.
    const bool shown = isVisible();
    show();
    if (shown) raise();
    activateWindow();
}
