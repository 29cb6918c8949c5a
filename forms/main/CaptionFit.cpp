#include "forms/main/CaptionFit.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>

#include "controls/Exlabl3D.h"
#include "platform/ui/DrawText.h"
#include "platform/ui/Panels.h"

using namespace platform;

namespace captionfit {

namespace {

// Less than this would no longer read as the same face.
constexpr int kNarrowest = 50;

// FreeType places outlines in 64ths of a pixel.
qreal Sixtyfourths(qreal x) { return std::round(x * 64) / 64; }

quint16 BigEndian16(const QByteArray& table, int at) {
    if (table.size() < at + 2) return 0;
    return quint16(quint8(table[at]) << 8 | quint8(table[at + 1]));
}

// Whether Qt draws `raw` bold by widening a regular face's outlines: bold
// asked for, the face not bold itself and not of fixed pitch. The pitch is
// read from the face's PANOSE: its "post" table, where FreeType reads it,
// holds thousands of glyph names in a Japanese face.
bool SyntheticBold(const QFont& font, const QRawFont& raw) {
    if (font.weight() < QFont::Bold) return false;
    const QByteArray os2 = raw.fontTable("OS/2");
    if (os2.size() < 64) return (BigEndian16(raw.fontTable("head"), 44) & 1) == 0;  // macStyle
    const bool boldFace = (BigEndian16(os2, 62) & 0x20) != 0;                       // fsSelection
    const bool fixedPitch = quint8(os2[35]) == 9;                                   // bProportion
    return !boldFace && !fixedPitch;
}

// One glyph along a caption's line: its origin, and how far its outline
// reaches left and right of it, in pixels, unsqueezed.
struct Glyph {
    qreal origin, left, right;
};

// A caption laid out once; every width tried after is arithmetic.
struct Laid {
    int width = 0;      // in whole pixels, as the controls measure it
    qreal natural = 0;  // as Qt centres a line
    int boxLeft = 0;    // the font's whole-pixel glyph box
    int boxRight = -1;
    QList<Glyph> glyphs;
};

class Outlines {
public:
    explicit Outlines(const QFont& font) : font_(font), metrics_(font) {}

    const Laid& Lay(const QString& text) {
        auto it = laid_.find(text);
        if (it != laid_.end()) return *it;
        Laid laid;
        laid.width = metrics_.horizontalAdvance(text);
        laid.natural = QFontMetricsF(font_).horizontalAdvance(text);
        const QRect box = metrics_.boundingRect(text);
        laid.boxLeft = box.left();
        laid.boxRight = box.right();
        QTextLayout layout(text, font_);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns()) {
            const QRawFont raw = run.rawFont();
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            Learn(raw, indexes);
            for (qsizetype i = 0; i < indexes.size(); ++i) {
                const QRectF outline = OutlineBox(raw, indexes[i]);
                if (outline.isEmpty()) continue;
                // The outline Qt hands out is already widened; the raster
                // engine widens it after the squeeze.
                laid.glyphs.append({positions[i].x(), outline.left(), outline.right() - embolden_});
            }
        }
        return *laid_.insert(text, laid);
    }

    // The columns `laid` reaches with its line starting at `x`, squeezed
    // by `k`, as the raster engine draws it: each glyph's origin snapped to
    // a quarter pixel where the face is hinted lightly (its advances are
    // its design's), to a whole one where fully; a synthetic bold widened
    // to the right by a 24th of the pixel size, after the squeeze.
    std::pair<int, int> Reach(const Laid& laid, qreal x, qreal k) const {
        int left = INT_MAX, right = INT_MIN;
        for (const Glyph& g : laid.glyphs) {
            const qreal at = Sixtyfourths(x + k * g.origin);
            const qreal origin = quarters_ ? std::floor(at * 4) / 4 : std::floor(at);
            const qreal l = Sixtyfourths(origin + k * g.left);
            const qreal r = Sixtyfourths(origin + k * g.right) + embolden_;
            left = std::min(left, int(std::floor(l)));
            right = std::max(right, int(std::ceil(r)) - 1);
        }
        return {left, right};
    }

private:
    // Captions share their digits: each outline is loaded once.
    QRectF OutlineBox(const QRawFont& raw, quint32 index) {
        const QString key = raw.familyName() + u'/' + raw.styleName() + u'/' + QString::number(index);
        auto it = boxes_.find(key);
        if (it == boxes_.end()) it = boxes_.insert(key, raw.pathForGlyph(index).boundingRect());
        return *it;
    }

    void Learn(const QRawFont& raw, const QList<quint32>& indexes) {
        if (learnt_) return;
        learnt_ = true;
        const QList<QPointF> hinted = raw.advancesForGlyphIndexes(indexes);
        const QList<QPointF> design = raw.advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics);
        for (qsizetype i = 0; i < hinted.size() && i < design.size(); ++i)
            if (std::abs(hinted[i].x() - design[i].x()) > 1.0 / 128) quarters_ = false;
        if (SyntheticBold(font_, raw)) embolden_ = (int(raw.pixelSize()) * 64 / 24) / 64.0;
    }

    QFont font_;
    QFontMetrics metrics_;
    bool learnt_ = false;
    bool quarters_ = true;
    qreal embolden_ = 0;
    QHash<QString, Laid> laid_;
    QHash<QString, QRectF> boxes_;
};

// What a label draws for `caption`: a relief's back copy draws the caption
// itself, a flat label its text.
QString DrawnText(const TExLabel& label, const QString& caption) {
    QString text = caption;
    if (!(label.Enabled() && label.Font3D()) && (caption.isEmpty() || (label.ShowAccelChar() && caption == u"&")))
        text += u' ';
    return label.ShowAccelChar() ? StripAccelerator(text) : text;
}

// How far the second copy of a label's text lies from the face: the white
// one of a disabled label, or the relief's back copy.
int CopyShift(const TExLabel& label) {
    return !label.Enabled()               ? 1
           : !label.Font3D()              ? 0
           : label.Style3D() == bsLowered ? label.FontDepth()
                                          : -label.FontDepth();
}

class LabelModel {
public:
    explicit LabelModel(const TExLabel& label)
        : label_(label),
          outlines_(label.Font()),
          shift_(CopyShift(label)),
          centred_(label.Alignment() == taCenter),
          right_(label.Alignment() == taRightJustify) {}

    std::pair<int, int> Reach(int condense, const QString& caption) {
        const Laid& laid = outlines_.Lay(DrawnText(label_, caption));
        const auto at = [&](int shift) {
            return outlines_.Reach(laid, CondensedLeft(shift, label_.width(), laid.width, condense, centred_, right_),
                                   condense / 100.0);
        };
        const auto face = at(0);
        if (shift_ == 0) return face;
        const auto copy = at(shift_);
        return {std::min(face.first, copy.first), std::max(face.second, copy.second)};
    }

    // The font's whole-pixel glyph boxes, unsqueezed, with the copy's shift:
    // where the first guess starts from.
    std::pair<int, int> Boxes(const QString& caption) {
        const Laid& laid = outlines_.Lay(DrawnText(label_, caption));
        const int x = CondensedLeft(0, label_.width(), laid.width, 100, centred_, false);
        return {x + laid.boxLeft + std::min(0, shift_), x + laid.boxRight + std::max(0, shift_)};
    }

private:
    const TExLabel& label_;
    Outlines outlines_;
    int shift_;
    bool centred_, right_;
};

// A tile draws its caption centred inside its one-pixel bevel, through
// Qt's own text drawing: a line centred by its exact advance.
class TileModel {
public:
    explicit TileModel(const TPanel& tile) : outlines_(tile.font()), room_(tile.width() - 2) {}

    std::pair<int, int> Reach(int condense, const QString& caption) {
        const Laid& laid = outlines_.Lay(caption);
        if (condense >= 100) return outlines_.Reach(laid, 1 + (room_ - laid.natural) / 2, 1);
        const qreal k = condense / 100.0;
        return outlines_.Reach(
            laid, CondensedLeft(1, room_, laid.width, condense, true, false) + k * (laid.width - laid.natural) / 2, k);
    }

    std::pair<int, int> Boxes(const QString& caption) {
        const Laid& laid = outlines_.Lay(caption);
        const int x = 1 + CondensedLeft(0, room_, laid.width, 100, true, false);
        return {x + laid.boxLeft, x + laid.boxRight};
    }

private:
    Outlines outlines_;
    int room_;
};

// 100 where every caption's ink lies within columns first to last, else the
// widest squeeze near the width's share at which it does.
template <typename Model>
int Fit(Model& model, int first, int last, const QStringList& captions) {
    const auto fits = [&](int condense) {
        for (const QString& caption : captions) {
            const auto [left, right] = model.Reach(condense, caption);
            if (left <= right && (left < first || right > last)) return false;
        }
        return true;
    };
    if (fits(100)) return 100;
    // Squeezing shrinks the text about the centre, all but a back copy's
    // shift: the width's share is a close guess. From there, up to the
    // widest that fits, or down to the first that does.
    int wide = 1;
    for (const QString& caption : captions) {
        const auto [left, right] = model.Boxes(caption);
        wide = std::max(wide, std::max(right, last) - std::min(left, first) + 1);
    }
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

int FitLabel(const TExLabel& label, const QStringList& captions) {
    LabelModel model(label);
    return Fit(model, 0, label.width() - 1, captions);
}

int FitTile(const TPanel& tile, const QStringList& captions) {
    TileModel model(tile);
    // Inside the tile's bevel.
    return Fit(model, 1, tile.width() - 2, captions);
}

}  // namespace captionfit
