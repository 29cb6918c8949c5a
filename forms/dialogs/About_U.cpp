/*
 * Builds a small fixed-size dialog in code: a pink panel with a picture and four captions on a
 * green box, and an OK button below. The constructor places everything at fixed pixel positions
 * and centres the box last, once its size is set. The children belong to the dialog or its panel,
 * so Qt deletes them with it. The OK button closes the box through accept(), while a plain Escape
 * is swallowed.
 */
#include "forms/dialogs/About_U.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "forms/AppIcon.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/WindowPlacement.h"

using namespace platform;

// Null at start; the constructor does not store itself here, so whoever creates the box must set
// it.
TAboutBox* AboutBox = nullptr;

namespace {

constexpr TColor kBoxColor = RGBColor(182, 254, 198);
constexpr TColor kPanelColor = RGBColor(255, 217, 236);

// The font goes in before the caption, because the caption sizes the label and must be measured in
// its final face.
TCustomLabel* MakeLabel(QWidget* parent, const QString& caption, TColor color, int pixelHeight, bool bold, bool italic,
                        QRect place) {
    auto* label = new TCustomLabel(parent);
    label->setGeometry(place);
    label->SetColor(kPanelColor);
    label->SetFontColor(color);
    label->SetFont(LayoutFont(kPGothic, pixelHeight, bold, italic));
    label->SetCaption(caption);
    return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    // The panel ends at 4 + 84 = 88 and the button spans 92 to 117, which leaves 4 pixels below
    // it. Moving either means changing this size too.
    setFixedSize(157, 121);
    setFont(LayoutFont(kPGothic, 12));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColorToQColor(kBoxColor));
    // The scheme's text colour on the box's fixed green.
    pal.setColor(QPalette::WindowText, ReadableOn(ColorToQColor(clWindowText), ColorToQColor(kBoxColor)));
    setPalette(pal);
    // Without this the green set in the palette might not be painted behind the children.
    setAutoFillBackground(true);

    Panel1 = new TPanel(this);
    Panel1->setGeometry(4, 4, 150, 84);
    Panel1->SetBevels(TBevelCut::bvLowered, TBevelCut::bvRaised);
    Panel1->SetColor(kPanelColor);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setGeometry(8, 8, 32, 32);
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(ProgramPixmap());

    ProductName = MakeLabel(Panel1, QStringLiteral("Zelumo"), clRed, 20, true, false, {50, 10, 58, 20});
    Version = MakeLabel(Panel1, QStringLiteral("Version 1.00"), clBlack, 12, false, false, {72, 30, 63, 12});
    Copyright = MakeLabel(Panel1, QStringLiteral("Copyright (C) 1998"), clBlack, 12, false, true, {8, 64, 132, 12});
    Comments = MakeLabel(Panel1, QStringLiteral("Nuvrak Software"), clBlack, 12, false, true, {8, 48, 66, 12});
    // Wrapping goes on last: the caption has sized the label by then, so it
    // stays on one line even in a face wider than the layout's.
    Comments->SetWordWrap(true);

    OKButton = MakeOKButton(this);
    OKButton->setGeometry(42, 92, 75, 25);
    OKButton->setFont(LayoutFont(kPGothic, 21, true));
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    CenterOnScreen(this);
}

// QDialog would reject the box on Escape. Accepting the event here keeps the box open and stops
// the key from reaching the parent; other keys, such as Enter for the default button, keep
// QDialog's handling.
void TAboutBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
