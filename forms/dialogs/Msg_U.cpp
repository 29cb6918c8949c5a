#include "forms/dialogs/Msg_U.h"

#include <utility>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/core/Ansi.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/WindowPlacement.h"
#include "scores/Ranking.h"

using namespace platform;

TMsgBox* MsgBox = nullptr;

namespace {

constexpr int kClientWidth = 272;
// The client area with the name box and without it; the manager's frame
// comes around it.
constexpr int kNameBoxHeight = 143;
constexpr int kNoNameBoxHeight = 101;

QLabel* MakeLabel(QWidget* parent, const QString& caption, int pixelHeight, QRect place, Qt::Alignment align) {
    auto* label = new QLabel(caption, parent);
    label->setFont(LayoutFont(kPGothic, pixelHeight));
    label->setAlignment(align | Qt::AlignTop);
    label->setGeometry(place);
    return label;
}

}  // namespace

TMsgBox::TMsgBox(const session::ResultEntry& entry, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      Entry(entry) {
    setWindowTitle(QStringLiteral("(^v^)/ Congratulations!"));
    setFont(LayoutFont(kPGothic, 12));
    setFixedSize(kClientWidth, kNameBoxHeight);

    OKButton = MakeOKButton(this);
    OKButton->setFont(LayoutFont(kPGothic, 21, true));
    OKButton->setGeometry(98, 114, 76, 25);
    Message1 = MakeLabel(this, QStringLiteral("クリア所要時間 ： 050sec"), 16, {0, 10, 272, 16}, Qt::AlignHCenter);
    NameEdit = new QLineEdit(this);
    // Room for any name a player types; a longer stored name is cut here,
    // so that a win never copies it whole.
    NameEdit->setMaxLength(scores::kMaxNameLength);
    NameEdit->setGeometry(10, 88, 252, 20);
    Message2 = MakeLabel(this, QStringLiteral("あなたの順位はランク外です。"), 16, {0, 40, 272, 16}, Qt::AlignHCenter);
    NameLabel = MakeLabel(this, QStringLiteral("◇あなたの名前は？◇"), 15, {4, 70, 147, 15}, Qt::AlignLeft);
    // The question names the name box for screen readers.
    NameLabel->setBuddy(NameEdit);
    setTabOrder(OKButton, NameEdit);
    OKButton->setFocus();
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    FormCreate();
    CenterOnScreen(this);
}

TMsgBox::~TMsgBox() = default;

void TMsgBox::ShowNameBox(bool shown) {
    setFixedSize(width(), shown ? kNameBoxHeight : kNoNameBoxHeight);
    OKButton->move(OKButton->x(), shown ? 114 : 72);
    NameLabel->setVisible(shown);
    NameEdit->setVisible(shown);
}

void TMsgBox::FormCreate() {
    RankIndex = 0;
    Level = game::LevelIndex(Entry.result.level);
    const std::int32_t t = Entry.result.seconds;
    if (Entry.result.timedOut) {
        const std::int32_t rest = Entry.result.rest;
        setWindowTitle(QStringLiteral("(T T)  残念無念！"));
        ShowNameBox(false);
        Message1->setText(QStringLiteral("時間切れ！"));
        Message2->setText(QStringLiteral("あと %1個だったのにねぇ。").arg(rest));
        RankIndex = scores::kNoPlace;
        return;
    }

    setWindowTitle(QStringLiteral("(^v^)/ Congratulations!"));
    // Where a stored time that is no number stopped the search, the
    // session has said so already.
    RankIndex = Entry.place;

    QString place;
    if (RankIndex >= scores::kNoPlace) {
        ShowNameBox(false);
        place = QStringLiteral("ランク外");
    } else {
        ShowNameBox(true);
        // After a stored time that is no number the box stays empty: the
        // name there belongs to the entry that failed.
        if (!Entry.error) {
            PrefilledName = Entry.proposedName;
            PrefilledText = AnsiToQString(PrefilledName);
            NameEdit->setText(PrefilledText);
        }
        place = QStringLiteral("%1位").arg(RankIndex + 1);
    }
    Message1->setText(QStringLiteral("♪クリア所要時間：%1 sec♪").arg(t));
    Message2->setText(QStringLiteral("☆あなたの順位は %1です。☆").arg(place));
}

std::string TMsgBox::TypedName() const {
    const QString typed = NameEdit->text();
    return typed == PrefilledText ? PrefilledName : LineToAnsi(typed);
}

void TMsgBox::keyPressEvent(QKeyEvent* event) {
    // No cancel button: Esc does nothing.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
