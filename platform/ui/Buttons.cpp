/*
 * Builds OK buttons that share one check mark icon, painted in code when the first button is made.
 */
#include "platform/ui/Buttons.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace platform {

namespace {

QIcon CheckMarkIcon() {
    // A green check mark, drawn once.
    static const QIcon icon = [] {
        QPixmap pm(18, 18);
        // A new pixmap holds undefined pixels, so it is cleared before painting; whatever the mark
        // leaves uncovered stays see-through on the button.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(QColor(0, 128, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        const QPointF pts[] = {{3, 9}, {7, 14}, {15, 4}};
        p.drawPolyline(pts, 3);
        return QIcon(pm);
    }();
    return icon;
}

}  // namespace

QPushButton* MakeOKButton(QWidget* parent) {
    auto* button = new QPushButton(CheckMarkIcon(), QStringLiteral("OK"), parent);
    button->setDefault(true);
    button->setAutoDefault(true);
    return button;
}

}  // namespace platform
