#pragma once
// What the controls' paint inks, found by painting them: the measure the
// caption fit's arithmetic must agree with. Each probe is the control
// kMargin larger all round, black on white, so that ink leaving the control
// shows; the search is the fit's own, with the painted ink deciding.
#include <QFontMetrics>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QStringList>

#include <algorithm>
#include <utility>

#include "controls/Exlabl3D.h"
#include "platform/ui/DrawText.h"
#include "platform/ui/Panels.h"

namespace testsupport {

namespace painted {

// Even, so that centring in the larger probe lands on the same pixel.
constexpr int kMargin = 32;

// Whatever is not white in `inside`, in the control's coordinates.
inline QRect InkOf(const QImage& img, QRect inside) {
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

struct LabelProbe {
    PaintableLabel probe;
    explicit LabelProbe(const TExLabel& label) {
        probe.SetAutoSize(false);
        probe.setGeometry(0, 0, label.width() + 2 * kMargin, label.height() + 2 * kMargin);
        probe.SetColor(platform::clWhite);
        probe.SetFontColor(platform::clBlack);
        probe.SetBackFont(platform::clBlack);
        probe.SetFont3D(label.Font3D());
        probe.SetStyle3D(label.Style3D());
        probe.SetFontDepth(label.FontDepth());
        probe.SetAlignment(label.Alignment());
        probe.SetWordWrap(label.WordWrap());
        probe.SetShowAccelChar(label.ShowAccelChar());
        probe.SetEnabled(label.Enabled());
        probe.SetFont(label.Font());
    }
    QRect Ink(int condense, const QString& caption) {
        probe.SetCondense(condense);
        probe.SetCaption(caption);
        QImage img(probe.size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter painter(&img);
            probe.Paint(painter);
        }
        return InkOf(img, img.rect());
    }
};

// The tile's bevel is not ink.
struct TileProbe {
    platform::TPanel probe;
    explicit TileProbe(const platform::TPanel& tile) {
        probe.setGeometry(0, 0, tile.width() + 2 * kMargin, tile.height() + 2 * kMargin);
        probe.SetColor(platform::clWhite);
        QPalette pal = probe.palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        probe.setPalette(pal);
        probe.setFont(tile.font());
    }
    QRect Ink(int condense, const QString& caption) {
        probe.SetCondense(condense);
        probe.SetCaption(caption);
        QImage img(probe.size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        probe.render(&img);
        return InkOf(img, probe.rect().adjusted(2, 2, -2, -2));
    }
};

// The fit's search with painted ink: 100 where every caption's ink lies
// within columns first to last, else the widest squeeze near the width's
// share at which it does, the share taken from the font's whole-pixel
// glyph boxes (`boxes`, caption to its first and last column unsqueezed).
template <typename Probe, typename Boxes>
int Fit(Probe& probe, Boxes boxes, int first, int last, const QStringList& captions) {
    constexpr int kNarrowest = 50;
    const auto fits = [&](int condense) {
        for (const QString& caption : captions) {
            const QRect ink = probe.Ink(condense, caption);
            if (!ink.isEmpty() && (ink.left() < first || ink.right() > last)) return false;
        }
        return true;
    };
    if (fits(100)) return 100;
    int wide = 1;
    for (const QString& caption : captions) {
        const auto [left, right] = boxes(caption);
        wide = std::max(wide, std::max(right, last) - std::min(left, first) + 1);
    }
    int condense = std::clamp(100 * (last - first + 1) / wide, kNarrowest, 99);
    while (condense > kNarrowest && !fits(condense)) --condense;
    for (;;) {
        if (condense + 1 < 100 && fits(condense + 1))
            condense += 1;
        else if (condense + 2 < 100 && fits(condense + 2))
            condense += 2;
        else
            return condense;
    }
}

}  // namespace painted

// What the control's paint inks for `caption` squeezed to `condense`
// percent, in the control's coordinates, not cut at its edges: face and
// back copy, smoothed edges included. Empty when nothing is inked.
inline QRect PaintedLabelInk(const TExLabel& label, int condense, const QString& caption) {
    return painted::LabelProbe(label).Ink(condense, caption);
}
inline QRect PaintedTileInk(const platform::TPanel& tile, int condense, const QString& caption) {
    return painted::TileProbe(tile).Ink(condense, caption);
}

// The squeeze found by painting at every width tried.
inline int PaintedFitLabel(const TExLabel& label, const QStringList& captions) {
    painted::LabelProbe probe(label);
    const QFontMetrics metrics(label.Font());
    const int shift = !label.Enabled()               ? 1
                      : !label.Font3D()              ? 0
                      : label.Style3D() == bsLowered ? label.FontDepth()
                                                     : -label.FontDepth();
    const auto boxes = [&](const QString& caption) {
        const QRect box = metrics.boundingRect(caption);
        const int x = platform::CondensedLeft(0, label.width(), metrics.horizontalAdvance(caption), 100,
                                              label.Alignment() == platform::taCenter, false);
        return std::pair{x + box.left() + std::min(0, shift), x + box.right() + std::max(0, shift)};
    };
    return painted::Fit(probe, boxes, 0, label.width() - 1, captions);
}
inline int PaintedFitTile(const platform::TPanel& tile, const QStringList& captions) {
    painted::TileProbe probe(tile);
    const QFontMetrics metrics(tile.font());
    const auto boxes = [&](const QString& caption) {
        const QRect box = metrics.boundingRect(caption);
        const int x =
            1 + platform::CondensedLeft(0, tile.width() - 2, metrics.horizontalAdvance(caption), 100, true, false);
        return std::pair{x + box.left(), x + box.right()};
    };
    return painted::Fit(probe, boxes, 1, tile.width() - 2, captions);
}

}  // namespace testsupport
