/*
 * A label that paints its own caption and, with auto size on, fits its bounds to it. The setters
 * for stored values return early when nothing changes; otherwise they store the value first, since
 * measuring and painting read the fields. Both go through LabelText and DrawFlags, so the box is
 * measured for the same text and wrapping that are drawn.
 */
#include "platform/ui/CustomLabel.h"

#include <QEvent>
#include <QPainter>

#include "platform/ui/Accessible.h"
#include "platform/ui/DrawText.h"

namespace platform {

TCustomLabel::TCustomLabel(QWidget* owner) : QWidget(owner) {
    // Painted over the parent: whatever the label leaves unpainted shows
    // the parent's background.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAutoFillBackground(false);
    resize(65, 17);
    InstallAccessible();
}

void TCustomLabel::SetCaption(const QString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    AdjustBounds();
    Repaint();
    // Sent last, so a screen reader that asks back finds the new caption.
    NotifyCaptionChanged(this);
}

void TCustomLabel::SetFont(const QFont& f) {
    setFont(f);  // changeEvent adjusts and repaints
}

void TCustomLabel::SetFontColor(TColor color) {
    if (color == fontColor_) return;
    fontColor_ = color;
    // Mirrored in the palette for whoever reads a label's text colour there.
    QPalette pal = palette();
    // A scheme colour is resolved here once for the palette, while Paint resolves fontColor_ again
    // at each painting and does not read this entry.
    pal.setColor(QPalette::WindowText, ColorToQColor(color));
    setPalette(pal);
    Repaint();
}

void TCustomLabel::SetColor(TColor color) {
    if (color == color_) return;
    color_ = color;
    Repaint();
}

void TCustomLabel::SetAlignment(TAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    Repaint();
}

void TCustomLabel::SetWordWrap(bool on) {
    if (on == wordWrap_) return;
    wordWrap_ = on;
    AdjustBounds();
    Repaint();
}

void TCustomLabel::SetShowAccelChar(bool on) {
    if (on == showAccelChar_) return;
    showAccelChar_ = on;
    Repaint();
}

void TCustomLabel::SetTransparent(bool on) {
    if (on == transparent_) return;
    transparent_ = on;
    Repaint();
}

void TCustomLabel::SetAutoSize(bool on) {
    if (on == autoSize_) return;
    autoSize_ = on;
    // Turning it on fits the label at once; turning it off keeps the size it has.
    AdjustBounds();
}

QString TCustomLabel::LabelText() const {
    // A space is added where the caption alone would show nothing, so there is still text to
    // measure.
    if (caption_.isEmpty() || (showAccelChar_ && caption_ == QStringLiteral("&"))) return caption_ + u' ';
    return caption_;
}

unsigned TCustomLabel::DrawFlags() const {
    unsigned flags = DT_EXPANDTABS;
    if (alignment_ == taRightJustify) flags |= DT_RIGHT;
    if (alignment_ == taCenter) flags |= DT_CENTER;
    if (wordWrap_) flags |= DT_WORDBREAK;
    if (!showAccelChar_) flags |= DT_NOPREFIX;
    return flags;
}

QSize TCustomLabel::MeasuredSize() const {
    // The present content width goes in as the limit for word wrap; with DT_CALCRECT the call
    // draws nothing, hence the null painter, and leaves the needed size in r. Alignment is masked
    // out because only the size matters. The margins are added back at the end: text of 60 by 17
    // with margins of 2 gives 64 by 21.
    QRect r(0, 0, contentsRect().width(), contentsRect().height());
    const unsigned alignMask = DT_CENTER | DT_RIGHT;
    DrawText(nullptr, font(), LabelText(), r, (DrawFlags() & ~alignMask) | DT_CALCRECT);
    const QMargins m = contentsMargins();
    return {r.width() + m.left() + m.right(), r.height() + m.top() + m.bottom()};
}

void TCustomLabel::AdjustBounds() {
    if (!autoSize_) return;
    const QSize size = MeasuredSize();
    if (size == this->size()) return;
    // The left edge stays, or the right one for right-aligned text.
    const int right = x() + width();
    QRect g(pos(), size);
    // With x 100 and width 65 the right edge is 165; a new width of 40 moves the left edge to 125.
    if (alignment_ == taRightJustify) g.moveLeft(right - size.width());
    setGeometry(g);
    updateGeometry();
}

QSize TCustomLabel::sizeHint() const { return autoSize_ ? MeasuredSize() : size(); }

void TCustomLabel::Repaint() { update(); }

void TCustomLabel::EraseRepaint() {
    if (transparent_) return;
    // Our widgets never skip the parent's background, so asking the parent
    // to repaint our rectangle is the erase.
    if (QWidget* parent = parentWidget())
        parent->update(geometry());
    else
        update();
}

void TCustomLabel::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    // The clip is set before the origin moves; after the translation the same rectangle would be
    // shifted by the margins twice. Paint can then work from (0, 0).
    canvas.setClipRect(contentsRect());
    canvas.translate(contentsRect().topLeft());
    Paint(canvas);
}

void TCustomLabel::Paint(QPainter& canvas) {
    const QRect r(QPoint(0, 0), contentsRect().size());
    if (!transparent_) canvas.fillRect(r, ColorToQColor(color_));
    canvas.setPen(ColorToQColor(Enabled() ? fontColor_ : clGray));
    // DrawText takes the rectangle by reference and may change it, so it gets a copy.
    QRect text = r;
    DrawText(&canvas, font(), LabelText(), text, DrawFlags());
}

void TCustomLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // SetFont relies on this branch for its resize and repaint, and a font inherited from the
    // parent arrives here too.
    if (event->type() == QEvent::FontChange) {
        AdjustBounds();
        Repaint();
    } else if (event->type() == QEvent::EnabledChange) {
        Repaint();
    }
}

}  // namespace platform
