#include "forms/main/CaptionFit.h"

#include <QImage>

#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>

#include "controls/Exlabl3D.h"
#include "platform/Panels.h"

using namespace platform;

namespace captionfit {

namespace {

// Room around the probe for ink that leaves the control. Even, so that
// centring in the larger probe lands on the same pixel.
constexpr int kMargin = 32;
// Less than this would no longer read as the same face.
constexpr int kNarrowest = 50;

// Ink: whatever is not white, in the probe's picture less its margin.
QRect InkOf(QWidget& probe, QRect inside) {
    QImage img(probe.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    probe.render(&img);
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

// The label as `label` paints, kMargin larger all round, black on white.
struct LabelProbe {
    TExLabel probe;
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
        return InkOf(probe, probe.rect());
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
        return InkOf(probe, probe.rect().adjusted(2, 2, -2, -2));
    }
};

// The font as it is where every caption's ink lies within columns first to
// last, else condensed to the widest stretch at which it does.
QFont Fit(QFont font, int first, int last, const QStringList& captions,
          const std::function<QRect(const QFont&, const QString&)>& ink) {
    const auto span = [&](const QFont& f) {
        int left = first, right = last;
        for (const QString& caption : captions) {
            const QRect r = ink(f, caption);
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
    return Fit(label.Font(), 0, label.width() - 1, captions,
               [&probe](const QFont& f, const QString& caption) { return probe.Ink(f, caption); });
}

QFont FitTile(const TPanel& tile, const QStringList& captions) {
    TileProbe probe(tile);
    // Inside the tile's bevel.
    return Fit(tile.font(), 1, tile.width() - 2, captions,
               [&probe](const QFont& f, const QString& caption) { return probe.Ink(f, caption); });
}

}  // namespace captionfit
