#include "forms/main/CaptionFit.h"

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/Exlabl3D.h"
#include "platform/ui/DrawText.h"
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

// A caption's advance and glyph box as the font draws it, measured once.
struct Glyphs {
    int width;
    int left, right;
};

class GlyphCache {
public:
    explicit GlyphCache(const QFont& font) : metrics_(font) {}
    // Where the glyph boxes of `caption` lie across a place `room` wide,
    // squeezed to `condense` and placed as the control places them.
    std::pair<int, int> Boxes(const QString& caption, int room, int condense, bool centred) const {
        auto it = known_.find(caption);
        if (it == known_.end()) {
            const QRect box = metrics_.boundingRect(caption);
            it = known_.insert(caption, {metrics_.horizontalAdvance(caption), box.left(), box.right()});
        }
        const Glyphs& g = *it;
        const int x = CondensedLeft(0, room, g.width, condense, centred, false);
        const double k = condense / 100.0;
        return {x + int(std::floor(k * g.left)), x + int(std::ceil(k * (g.right + 1))) - 1};
    }

private:
    QFontMetrics metrics_;
    mutable QHash<QString, Glyphs> known_;
};

// The label as `label` paints, kMargin larger all round, black on white.
struct LabelProbe {
    PaintableLabel probe;
    GlyphCache glyphs;
    explicit LabelProbe(const TExLabel& label) : glyphs(label.Font()) {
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
    // Where the text's glyph boxes lie, placed as the paint places them,
    // the back copy's shift included: no painting at all.
    QRect Boxes(int condense, const QString& caption) const {
        const int shift = !probe.Enabled()               ? 1
                          : !probe.Font3D()              ? 0
                          : probe.Style3D() == bsLowered ? probe.FontDepth()
                                                         : -probe.FontDepth();
        const auto [left, right] =
            glyphs.Boxes(caption, probe.width() - 2 * kMargin, condense, probe.Alignment() == taCenter);
        return QRect(QPoint(left + std::min(0, shift), 0), QPoint(right + std::max(0, shift), 0));
    }
};

// A tile as `tile` paints its caption, kMargin larger all round; its bevel
// is not ink.
struct TileProbe {
    TPanel probe;
    GlyphCache glyphs;
    explicit TileProbe(const TPanel& tile) : glyphs(tile.font()) {
        probe.setGeometry(0, 0, tile.width() + 2 * kMargin, tile.height() + 2 * kMargin);
        probe.SetColor(clWhite);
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
    QRect Boxes(int condense, const QString& caption) const {
        // Inside the one-pixel bevel.
        const auto [left, right] = glyphs.Boxes(caption, probe.width() - 2 * kMargin - 2, condense, true);
        return QRect(QPoint(1 + left, 0), QPoint(1 + right, 0));
    }
};

// 100 where every caption's ink lies within columns first to last, else the
// widest squeeze at which it does.
template <typename Probe>
int Fit(Probe& probe, int first, int last, const QStringList& captions) {
    // A synthetic bold or smoothing may ink a pixel or two beyond a glyph
    // box, alike for every caption: only the captions whose boxes reach
    // furthest, and only near an edge, are painted.
    constexpr int kSlack = 2;
    QList<QRect> boxes(captions.size());
    const auto fits = [&](int condense) {
        int boxLeft = first, boxRight = last;
        for (qsizetype i = 0; i < captions.size(); ++i) {
            boxes[i] = probe.Boxes(condense, captions[i]);
            boxLeft = std::min(boxLeft, boxes[i].left());
            boxRight = std::max(boxRight, boxes[i].right());
        }
        if (boxLeft < first - kSlack || boxRight > last + kSlack) return false;
        for (qsizetype i = 0; i < captions.size(); ++i) {
            const QRect& r = boxes[i];
            const bool nearLeft = r.left() < first + kSlack && r.left() <= boxLeft + 1;
            const bool nearRight = r.right() > last - kSlack && r.right() >= boxRight - 1;
            if (!nearLeft && !nearRight) continue;
            const QRect ink = probe.Ink(condense, captions[i]);
            if (!ink.isEmpty() && (ink.left() < first || ink.right() > last)) return false;
        }
        return true;
    };
    if (fits(100)) return 100;
    // `boxes` holds the glyph boxes at 100. Squeezing shrinks the text about the centre, all but a back copy's
    // shift: the width's share is a close guess. From there, up to the
    // widest that fits, or down to the first that does.
    int wide = 1;
    for (const QRect& r : boxes) wide = std::max(wide, std::max(r.right(), last) - std::min(r.left(), first) + 1);
    int condense = std::clamp(100 * (last - first + 1) / wide, kNarrowest, 99);
    while (condense > kNarrowest && !fits(condense)) --condense;
    // Centring lands on whole pixels, so one step wider may leave where
    // two steps fit.
    for (;;) {
        if (condense + 1 < 100 && fits(condense + 1))
            condense += 1;
        else if (condense + 2 < 100 && fits(condense + 2))
            condense += 2;
        else
            return condense;
    }
}

}  // namespace

QStringList Runs(int digits) {
    QStringList out;
    for (char16_t d = u'0'; d <= u'9'; ++d) out << QString(digits, QChar(d));
    return out;
}

QRect LabelInk(const TExLabel& label, int condense, const QString& caption) {
    return LabelProbe(label).Ink(condense, caption);
}

QRect TileInk(const TPanel& tile, int condense, const QString& caption) {
    return TileProbe(tile).Ink(condense, caption);
}

int FitLabel(const TExLabel& label, const QStringList& captions) {
    LabelProbe probe(label);
    return Fit(probe, 0, label.width() - 1, captions);
}

int FitTile(const TPanel& tile, const QStringList& captions) {
    TileProbe probe(tile);
    // Inside the tile's bevel.
    return Fit(probe, 1, tile.width() - 2, captions);
}

}  // namespace captionfit
