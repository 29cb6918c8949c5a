#include "forms/main/CaptionFit.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>

#include "controls/Exlabl3D.h"
#include "platform/ui/Panels.h"

using namespace platform;

namespace captionfit {

namespace {

// Room around the probe for ink that leaves the control. Even, so that
// centring in the larger probe lands on the same pixel.
constexpr int kMargin = 32;
// Less than this would no longer read as the same face.
constexpr int kNarrowest = 50;

// Ink: whatever is not white, in the probe's picture less its margin.
QRect InkOf(const QImage& img, QRect inside) {
    int left = img.width(), right = -1, top = img.height(), bottom = -1;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if ((line[x] & 0xFFFFFF) == 0xFFFFFF) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom)).translated(-kMargin, -kMargin);
}

// Paints without QWidget::render's rounds of events and styling.
class PaintableLabel : public TExLabel {
public:
    using TExLabel::Paint;
};

// The label as `label` paints, kMargin larger all round, black on white.
struct LabelProbe {
    PaintableLabel probe;
    explicit LabelProbe(const TExLabel& label) {
        probe.SetAutoSize(false);
        probe.setGeometry(0, 0, label.width() + 2 * kMargin, label.height() + 2 * kMargin);
        probe.SetColor(clWhite);
        probe.SetFontColor(clBlack);
        probe.SetBackFont(clBlack);
        probe.SetFont3D(label.Font3D());
        probe.SetStyle3D(label.Style3D());
        probe.SetFontDepth(label.FontDepth());
        probe.SetAlignment(label.Alignment());
        probe.SetWordWrap(label.WordWrap());
        probe.SetShowAccelChar(label.ShowAccelChar());
        probe.SetEnabled(label.Enabled());
    }
    QRect Ink(const QFont& font, const QString& caption) {
        probe.SetFont(font);
        probe.SetCaption(caption);
        QImage img(probe.size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter painter(&img);
            probe.Paint(painter);
        }
        return InkOf(img, img.rect());
    }
    // Where the text's glyph boxes lie, centred as the paint centres them,
    // the back copy's shift included: no painting at all.
    QRect Boxes(const QFont& font, const QString& caption) const {
        const QFontMetrics fm(font);
        const int x = (probe.width() - 2 * kMargin - fm.horizontalAdvance(caption)) / 2;
        const int shift = !probe.Enabled()               ? 1
                          : !probe.Font3D()              ? 0
                          : probe.Style3D() == bsLowered ? probe.FontDepth()
                                                         : -probe.FontDepth();
        const QRect box = fm.boundingRect(caption);
        return QRect(QPoint(x + box.left() + std::min(0, shift), 0), QPoint(x + box.right() + std::max(0, shift), 0));
    }
};

// A tile as `tile` paints its caption, kMargin larger all round; its bevel
// is not ink.
struct TileProbe {
    TPanel probe;
    explicit TileProbe(const TPanel& tile) {
        probe.setGeometry(0, 0, tile.width() + 2 * kMargin, tile.height() + 2 * kMargin);
        probe.SetColor(clWhite);
        QPalette pal = probe.palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        probe.setPalette(pal);
    }
    QRect Ink(const QFont& font, const QString& caption) {
        probe.setFont(font);
        probe.SetCaption(caption);
        QImage img(probe.size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        probe.render(&img);
        return InkOf(img, probe.rect().adjusted(2, 2, -2, -2));
    }
    QRect Boxes(const QFont& font, const QString& caption) const {
        const QFontMetrics fm(font);
        const int x = 1 + (probe.width() - 2 * kMargin - 2 - fm.horizontalAdvance(caption)) / 2;
        const QRect box = fm.boundingRect(caption);
        return QRect(QPoint(x + box.left(), 0), QPoint(x + box.right(), 0));
    }
};

// The font as it is where every caption's ink lies within columns first to
// last, else condensed to the widest stretch at which it does.
QFont Fit(QFont font, int first, int last, const QStringList& captions,
          const std::function<QRect(const QFont&, const QString&)>& ink,
          const std::function<QRect(const QFont&, const QString&)>& boxes) {
    // Painted only where the glyph boxes come near an edge: a synthetic
    // bold or smoothing may ink a pixel beyond them.
    constexpr int kSlack = 2;
    const auto span = [&](const QFont& f) {
        int left = first, right = last;
        for (const QString& caption : captions) {
            QRect r = boxes(f, caption);
            if (r.left() < first + kSlack || r.right() > last - kSlack) r = ink(f, caption);
            if (r.isEmpty()) continue;
            left = std::min(left, r.left());
            right = std::max(right, r.right());
        }
        return std::pair{left, right};
    };
    auto [left, right] = span(font);
    if (left >= first && right <= last) return font;
    // Condensing shrinks the ink about the centre; start a little wider
    // than that estimate, then step down to the first stretch that fits.
    int stretch = std::min(99, 100 * (last - first + 1) / (right - left + 1) + 2);
    for (; stretch > kNarrowest; --stretch) {
        font.setStretch(stretch);
        std::tie(left, right) = span(font);
        if (left >= first && right <= last) break;
    }
    font.setStretch(std::max(stretch, kNarrowest));
    return font;
}

}  // namespace

QStringList Runs(int digits) {
    QStringList out;
    for (char16_t d = u'0'; d <= u'9'; ++d) out << QString(digits, QChar(d));
    return out;
}

QRect LabelInk(const TExLabel& label, const QFont& font, const QString& caption) {
    return LabelProbe(label).Ink(font, caption);
}

QRect TileInk(const TPanel& tile, const QFont& font, const QString& caption) {
    return TileProbe(tile).Ink(font, caption);
}

QFont FitLabel(const TExLabel& label, const QStringList& captions) {
    LabelProbe probe(label);
    return Fit(
        label.Font(), 0, label.width() - 1, captions,
        [&probe](const QFont& f, const QString& caption) { return probe.Ink(f, caption); },
        [&probe](const QFont& f, const QString& caption) { return probe.Boxes(f, caption); });
}

QFont FitTile(const TPanel& tile, const QStringList& captions) {
    TileProbe probe(tile);
    // Inside the tile's bevel.
    return Fit(
        tile.font(), 1, tile.width() - 2, captions,
        [&probe](const QFont& f, const QString& caption) { return probe.Ink(f, caption); },
        [&probe](const QFont& f, const QString& caption) { return probe.Boxes(f, caption); });
}

}  // namespace captionfit
