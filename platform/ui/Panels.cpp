/*
 * Paints the flat panels and etched lines of the layouts and turns mouse input on a panel into
 * clicks. The setters store state and ask for a repaint, and paintEvent draws from that state
 * alone. It works from the outside in: each bevel shrinks the rectangle left for the fill and
 * caption, and the focus frame goes on last, over both.
 */
#include "platform/ui/Panels.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>

#include "platform/ui/Accessible.h"
#include "platform/ui/DrawText.h"

namespace platform {

namespace {

// Draws a one-pixel ring just inside r, then shrinks r past it, so calls nest: two bevels on a 100
// by 40 panel leave 96 by 36. With bvNone, r stays whole. The bottom and right edges come last and
// own the two shared corners.
void DrawBevel(QPainter& p, QRect& r, TBevelCut cut) {
    if (cut == TBevelCut::bvNone) return;
    const QColor light = ColorToQColor(clBtnHighlight);
    const QColor dark = ColorToQColor(clBtnShadow);
    const QColor topLeft = cut == TBevelCut::bvRaised ? light : dark;
    const QColor bottomRight = cut == TBevelCut::bvRaised ? dark : light;
    p.fillRect(r.left(), r.top(), r.width(), 1, topLeft);
    p.fillRect(r.left(), r.top(), 1, r.height(), topLeft);
    p.fillRect(r.left(), r.bottom(), r.width(), 1, bottomRight);
    p.fillRect(r.right(), r.top(), 1, r.height(), bottomRight);
    r.adjust(1, 1, -1, -1);
}

}  // namespace

TPanel::TPanel(QWidget* parent) : QWidget(parent) { InstallAccessible(); }

void TPanel::SetCaption(const QString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    update();
    NotifyCaptionChanged(this);
}

void TPanel::SetColor(TColor color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void TPanel::SetBevels(TBevelCut outer, TBevelCut inner) {
    outer_ = outer;
    inner_ = inner;
    update();
}

// Repaints the old place to erase the frame there, then the new one to draw it.
void TPanel::SetFocusFrame(const QRect& frame) {
    if (frame == focusFrame_) return;
    update(focusFrame_);
    focusFrame_ = frame;
    update(focusFrame_);
}

// Clamped before the comparison, so 0 becomes 1, and 150 on an uncondensed panel changes nothing.
void TPanel::SetCondense(int percent) {
    percent = std::clamp(percent, 1, 100);
    if (percent == condense_) return;
    condense_ = percent;
    update();
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect r = rect();
    DrawBevel(p, r, outer_);
    DrawBevel(p, r, inner_);
    const QColor fill = ColorToQColor(color_);
    p.fillRect(r, fill);
    if (!caption_.isEmpty()) {
        p.setFont(font());
        // The scheme's text on a fixed colour (a yellow tile) may not read
        // in a dark scheme.
        QColor text = palette().color(QPalette::WindowText);
        if (!IsSchemeColor(color_)) text = ReadableOn(text, fill);
        p.setPen(text);
        if (condense_ >= 100) {
            p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, caption_);
        } else {
            // The focus frame below is in the panel's own coordinates, so whatever SqueezeInto
            // changes on the painter must be undone first.
            p.save();
            const int width = p.fontMetrics().horizontalAdvance(caption_);
            p.drawText(SqueezeInto(p, r, width, condense_, true, false), Qt::AlignCenter | Qt::TextSingleLine,
                       caption_);
            p.restore();
        }
    }
    if (!focusFrame_.isEmpty()) {
        // Two pixels in the highlight colour, inside a light ring, so that
        // it shows on a yellow tile, a grey one and the dark empty square.
        const QRect f = focusFrame_;
        // Both strokes must stay inside f, as SetFocusFrame repaints no more than that: in a
        // 40-pixel width the ring takes columns 0 and 39, the highlight 1–2 and 37–38.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ColorToQColor(clBtnHighlight), 1));
        p.drawRect(f.adjusted(0, 0, -1, -1));
        p.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawRect(QRectF(f).adjusted(2, 2, -2, -2));
    }
}

// Pressing another button while the left is held clears pressed_ and so cancels the click.
void TPanel::mousePressEvent(QMouseEvent* e) { pressed_ = e->button() == Qt::LeftButton; }

void TPanel::mouseReleaseEvent(QMouseEvent* e) {
    // A click is a left press and release over the same panel.
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    if (click) Q_EMIT Click();
}

TBevel::TBevel(QWidget* parent) : QWidget(parent) { InstallAccessible(); }

void TBevel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(0, 0, width(), 1, ColorToQColor(clBtnShadow));
    p.fillRect(0, 1, width(), 1, ColorToQColor(clBtnHighlight));
}

}  // namespace platform
