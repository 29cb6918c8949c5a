#include "controls/Exlabl3D.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

#include "platform/ui/DrawText.h"

using namespace platform;

namespace {

// A fixed face colour on the scheme's fill (red or lime on the button face)
// reads by its back copy in a light scheme; where neither face nor back copy
// stands out from the fill, the face is lightened or darkened until it does.
QColor ReadableFace(TColor face, TColor back, int shift, TColor fill, bool enabled) {
    const QColor faceColor = ColorToQColor(face);
    if (!enabled || IsSchemeColor(face) == IsSchemeColor(fill)) return faceColor;
    const QColor fillColor = ColorToQColor(fill);
    if (shift != 0 && ContrastRatio(ColorToQColor(back), fillColor) >= kReadableContrast) return faceColor;
    return ReadableOn(faceColor, fillColor, true);
}

}  // namespace

TExLabel::TExLabel(QWidget* owner) : TCustomLabel(owner) {}

namespace {

// The rectangle with its corners rounded by an edge x edge ellipse, pixel by
// pixel, so that all four corners mirror each other exactly. An ellipse larger
// than the rectangle is cut to it, which leaves the rectangle's own ellipse,
// touching every edge column and row.
void PaintRoundRect(QPainter& canvas, int width, int height, int edge, const QColor& fill, const QColor& outline) {
    if (width <= 0 || height <= 0) return;
    const double a = std::min(edge, width) / 2.0;
    const double b = std::min(edge, height) / 2.0;
    // Whether pixel (x, y) is in the shape: its centre lies in the corner's
    // ellipse; the middle row and column always reach the edges.
    auto inside = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        // Work in the top-left quadrant; the others mirror it.
        const int mx = std::min(x, width - 1 - x);
        const int my = std::min(y, height - 1 - y);
        if (mx + 0.5 >= a || my + 0.5 >= b) return true;
        if (2 * mx + 2 >= width || 2 * my + 2 >= height) return true;
        const double dx = (a - (mx + 0.5)) / a;
        const double dy = (b - (my + 0.5)) / b;
        return dx * dx + dy * dy <= 1.0;
    };
    QImage img(width, height, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!inside(x, y)) continue;
            const bool rim = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            img.setPixelColor(x, y, rim ? outline : fill);
        }
    canvas.drawImage(0, 0, img);
}

}  // namespace

void TExLabel::SetBackFont(TColor value) {
    if (value == FBackFont) return;
    FBackFont = value;
    if (FFont3D) EraseRepaint();
    Repaint();
}

void TExLabel::SetStyle3D(TStyle3D value) {
    if (value == FStyle3D) return;
    FStyle3D = value;
    EraseRepaint();
    Repaint();
}

void TExLabel::SetFont3D(bool value) {
    if (value == FFont3D) return;
    FFont3D = value;
    EraseRepaint();
    Repaint();
}

void TExLabel::SetLabelType(TLabelType value) {
    if (value == FLabelType) return;
    FLabelType = value;
    EraseRepaint();
    Repaint();
}

void TExLabel::SetFontDepth(std::uint8_t value) {
    if (value == FFontDepth) return;
    FFontDepth = value;
    if (FFont3D) EraseRepaint();
    Repaint();
}

void TExLabel::SetEdgeDepth(std::uint8_t value) {
    if (value == FEdgeDepth) return;
    FEdgeDepth = value;
    if (FLabelType == lbRoundRect) EraseRepaint();
    Repaint();
}

void TExLabel::SetOutLineColor(TColor value) {
    if (value == FOutLineColor) return;
    FOutLineColor = value;
    if (FDrawOutLine) Repaint();
}

void TExLabel::SetDrawOutLine(bool value) {
    if (value == FDrawOutLine) return;
    FDrawOutLine = value;
    Repaint();
}

void TExLabel::SetCondense(int percent) {
    percent = std::clamp(percent, 1, 100);
    if (percent == FCondense) return;
    FCondense = percent;
    EraseRepaint();
    Repaint();
}

void TExLabel::Paint(QPainter& canvas) {
    const int width = contentsRect().width();
    const int height = contentsRect().height();
    canvas.setClipRect(QRect(0, 0, width, height), Qt::IntersectClip);
    canvas.setRenderHint(QPainter::Antialiasing, false);

    const QString labelText = LabelText();
    const unsigned flags = DrawFlags();

    if (!Transparent()) {
        const QColor fill = ColorToQColor(Color());
        QPen pen(ColorToQColor(FDrawOutLine ? FOutLineColor : Color()));
        pen.setWidth(0);  // one pixel, whatever the transform
        canvas.setPen(pen);
        canvas.setBrush(fill);
        // A stroked shape covers its rectangle plus one pixel.
        const QRect shape(0, 0, width - 1, height - 1);
        switch (FLabelType) {
        case lbRectangle: canvas.drawRect(shape); break;
        case lbCircle: canvas.drawEllipse(shape); break;
        case lbRoundRect: PaintRoundRect(canvas, width, height, FEdgeDepth, fill, pen.color()); break;
        }
        canvas.setBrush(Qt::NoBrush);
    }

    struct Copy {
        TColor color;
        int shift;
    };
    QString text = labelText;
    Copy first{FontColor(), 0};
    bool second = false;
    if (!Enabled()) {
        first = {clWhite, 1};
        second = true;
    } else if (!FFont3D) {
        first = {FontColor(), 0};
    } else {
        text = Caption();
        const int depth = FFontDepth;
        first = {FBackFont, FStyle3D == bsLowered ? depth : -depth};
        second = true;
    }
    const TColor face = Enabled() ? FontColor() : clGray;

    QRect r(first.shift, first.shift, width, height);
    QRect measured = r;
    const int h = DrawText(nullptr, font(), text, measured, flags | DT_CALCRECT);
    const int top = (r.top() + r.top() + height - h) / 2;  // truncates toward zero
    r.setTop(top);
    r.setHeight(h);

    // A back copy right under the face is hidden by it; drawn anyway, it
    // would darken the face's smoothed edges.
    if (!second || first.shift != 0) {
        canvas.setPen(ColorToQColor(first.color));
        DrawTextCondensed(&canvas, font(), text, r, flags, FCondense);
    }
    if (second) {
        r.translate(-first.shift, -first.shift);
        canvas.setPen(ReadableFace(face, first.color, first.shift, Transparent() ? clBtnFace : Color(), isEnabled()));
        DrawTextCondensed(&canvas, font(), text, r, flags, FCondense);
    }
}
