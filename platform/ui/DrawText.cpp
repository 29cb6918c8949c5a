/*
 * Lays out and draws label text in three passes: strip the accelerator marks, split at hard and
 * soft breaks, then measure or paint line by line. Underline positions travel along as character
 * indices, rebased each time the text is cut. The drawing and the measuring take widths from the
 * same Measure, so a rectangle sized with DT_CALCRECT matches what is painted later. The condensed
 * variant measures at full width, lets SqueezeInto scale the painter, and runs the ordinary
 * DrawText in the rectangle that returns.
 */
#include "platform/ui/DrawText.h"

#include <QFontMetrics>
#include <QList>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

struct Line {
    QString text;
    QList<int> underlined;  // indices into text
};

// Tab stops count from the start of the line, not from the rectangle's edge, so they move with an
// aligned line. The stop width is kept at 1 or more because Width() divides by it.
class Measure {
public:
    Measure(const QFont& font, bool tabs)
        : fm_(font), tabs_(tabs), tabWidth_(std::max(1, 8 * fm_.averageCharWidth())) {}

    // Advance of s drawn from a line start, tabs at their stops.
    int Width(QStringView s) const {
        if (!tabs_) return fm_.horizontalAdvance(s.toString());
        int x = 0;
        qsizetype from = 0;
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (s[i] != u'\t') continue;
            x += fm_.horizontalAdvance(s.mid(from, i - from).toString());
            // Moves to the next stop even when x is already on one: with stops 56 apart, 60 goes
            // to 112 and 56 goes to 112 as well.
            x = (x / tabWidth_ + 1) * tabWidth_;
            from = i + 1;
        }
        return x + fm_.horizontalAdvance(s.mid(from).toString());
    }

    void Draw(QPainter& p, int x0, int baseline, const QString& s) const {
        if (!tabs_) {
            p.drawText(QPoint(x0, baseline), s);
            return;
        }
        qsizetype from = 0;
        for (qsizetype i = 0; i <= s.size(); ++i) {
            // The pass at i == s.size() draws the piece after the last tab.
            if (i < s.size() && s[i] != u'\t') continue;
            const QString part = s.mid(from, i - from);
            if (!part.isEmpty()) p.drawText(QPoint(x0 + Width(QStringView(s).left(from)), baseline), part);
            from = i + 1;
        }
    }

    const QFontMetrics& Metrics() const { return fm_; }

private:
    QFontMetrics fm_;
    bool tabs_;
    int tabWidth_;
};

// Trailing tabs stay, since they have width of their own; other trailing space is dropped so that
// it neither forces a break nor shifts aligned text.
QStringView TrimRight(QStringView s) {
    while (!s.isEmpty() && s.back().isSpace() && s.back() != u'\t') s.chop(1);
    return s;
}

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

// A character the code page writes in two bytes: everything past ASCII but
// the half-width katakana.
bool IsDoubleByte(QChar c) {
    const char16_t u = c.unicode();
    return u >= 0x80 && !(u >= 0xFF61 && u <= 0xFF9F);
}

}  // namespace

// Marks are indices into the result, not the input: "a&&b&c" gives "a&bc" with index 3 for the c.
QString StripAccelerator(const QString& text, QList<int>* underlined) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == u'&') {
            out += u'&';
            ++i;
        } else if (i + 1 < text.size() && underlined) {
            *underlined << int(out.size());
        }
    }
    return out;
}

QList<qsizetype> WordBreaks(const QString& text) {
    // Where a line may end: after a run of blanks, and between two
    // double-byte characters. Not at "-" or "/", unlike Unicode's rules.
    QList<qsizetype> breaks;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar before = text[i - 1], at = text[i];
        // A low surrogate may not start a line, or a character stored as a pair would be cut in
        // half.
        if ((IsBlank(before) && !IsBlank(at)) || (IsDoubleByte(before) && IsDoubleByte(at) && !at.isLowSurrogate()))
            breaks << i;
    }
    breaks << text.size();
    return breaks;
}

namespace {

// Greedy word breaking at the line-break opportunities of the text; a word
// wider than the rectangle stays whole and runs past the edge.
void BreakLine(const Measure& m, const QString& text, const QList<int>& underlined, int maxWidth, QList<Line>& out) {
    auto push = [&](qsizetype from, qsizetype to) {
        Line line;
        line.text = TrimRight(QStringView(text).mid(from, to - from)).toString();
        // Marks are rebased to the new line; one that fell on trimmed blanks is dropped.
        for (int u : underlined)
            if (u >= from && u < from + line.text.size()) line.underlined << int(u - from);
        out << line;
    };
    QList<qsizetype> breaks = WordBreaks(text);
    if (breaks.isEmpty() || breaks.back() != text.size()) breaks << text.size();

    // start is where the current line begins, fit the furthest break that still fits, or -1. With
    // room for "aa bb", the text "aa bb cc" has breaks 3, 6 and 8: fit reaches 6, 8 is too wide,
    // "aa bb" is pushed, and 8 is tried again for "cc".
    qsizetype start = 0;
    qsizetype fit = -1;
    for (qsizetype i = 0; i < breaks.size(); ++i) {
        const qsizetype pos = breaks[i];
        if (pos <= start) continue;
        if (m.Width(TrimRight(QStringView(text).mid(start, pos - start))) <= maxWidth) {
            fit = pos;
            continue;
        }
        if (fit > start) {
            push(start, fit);
            start = fit;
            fit = -1;
            --i;  // try this break again on the new line
        } else {
            push(start, pos);
            start = pos;
            fit = -1;
        }
    }
    // Empty text still gives one empty line, so a blank line between hard breaks keeps its height.
    if (start < text.size() || start == 0) push(start, text.size());
}

}  // namespace

int DrawText(QPainter* painter, const QFont& font, const QString& text, QRect& rect, unsigned flags) {
    const Measure m(font, flags & DT_EXPANDTABS);
    const QFontMetrics& fm = m.Metrics();

    QList<int> underlined;
    // Stripped before splitting, so the marks index the same string the line loop walks.
    const QString plain = (flags & DT_NOPREFIX) ? text : StripAccelerator(text, &underlined);

    // Hard line breaks: CR LF, LF or CR.
    QList<Line> lines;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= plain.size(); ++i) {
        const bool end = i == plain.size();
        if (!end && plain[i] != u'\n' && plain[i] != u'\r') continue;
        const QString logical = plain.mid(from, i - from);
        QList<int> marks;
        for (int u : underlined)
            if (u >= from && u < i) marks << int(u - from);
        if (flags & DT_WORDBREAK) {
            // The width passed in is the wrapping limit even with DT_CALCRECT, so callers must set
            // it before measuring.
            BreakLine(m, logical, marks, rect.width(), lines);
        } else {
            lines << Line{logical, marks};
        }
        if (!end && plain[i] == u'\r' && i + 1 < plain.size() && plain[i + 1] == u'\n') ++i;
        from = i + 1;
    }

    const int lineHeight = fm.height();
    const int height = int(lines.size()) * lineHeight;

    if (flags & DT_CALCRECT) {
        int widest = 0;
        for (const Line& line : lines) widest = std::max(widest, m.Width(line.text));
        rect.setWidth(widest);
        rect.setHeight(height);
        return height;
    }
    if (!painter) return height;

    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->setFont(font);
    const QColor ink = painter->pen().color();
    int top = rect.top();
    for (const Line& line : lines) {
        const int w = m.Width(line.text);
        int x = rect.left();
        if (flags & DT_RIGHT)
            x = rect.left() + rect.width() - w;
        else if (flags & DT_CENTER)
            x = rect.left() + (rect.width() - w) / 2;
        const int baseline = top + fm.ascent();
        m.Draw(*painter, x, baseline, line.text);
        for (int u : line.underlined) {
            // Measured as the difference of two prefixes, so the underline sits under its
            // character after tabs too.
            const int ux = m.Width(QStringView(line.text).left(u));
            const int uw = m.Width(QStringView(line.text).left(u + 1)) - ux;
            painter->fillRect(x + ux, baseline + std::max(1, fm.underlinePos()), uw, std::max(1, fm.lineWidth()), ink);
        }
        top += lineHeight;
    }
    painter->restore();
    return height;
}

int CondensedLeft(int left, int room, int width, int percent, bool centred, bool right) {
    // Rounded to the nearest pixel: 33 at 90 percent is 29.7, so 30. DrawTextCondensed rounds its
    // measured width the same way.
    const int squeezed = (width * percent + 50) / 100;
    if (right) return left + room - squeezed;
    // Rounded down either way, so that a place 2n wider lands n further on.
    if (centred) return left + int(std::floor((room - squeezed) / 2.0));
    return left;
}

QRect SqueezeInto(QPainter& painter, const QRect& place, int width, int percent, bool centred, bool right) {
    painter.setClipRect(place, Qt::IntersectClip);
    // The clip is set before the transform, in the caller's coordinates, and the shift before the
    // scale, so it counts in unsqueezed pixels. percent must be above zero, as it divides below.
    painter.translate(CondensedLeft(place.left(), place.width(), width, percent, centred, right), 0);
    painter.scale(percent / 100.0, 1.0);
    // Unsqueezed, the block starts at 0 in a place that reaches past the
    // place on the sides the alignment leaves open, so that nothing is cut
    // there that would not be cut at full width.
    const int reach = place.width() * 100 / percent + width;
    QRect inner(0, place.top(), width, place.height());
    // Moves only the left edge; the right one, which right alignment works from, stays at the
    // block's end.
    if (right)
        inner.setLeft(-reach);
    else if (centred)
        inner.adjust(-reach, 0, reach, 0);
    else
        inner.setRight(reach);
    return inner;
}

int DrawTextCondensed(QPainter* painter, const QFont& font, const QString& text, QRect& rect, unsigned flags,
                      int percent) {
    if (percent >= 100 || (flags & DT_WORDBREAK)) return DrawText(painter, font, text, rect, flags);
    // A copy, so that measuring leaves the caller's rectangle alone when drawing.
    QRect block = rect;
    const int height = DrawText(nullptr, font, text, block, flags | DT_CALCRECT);
    if (flags & DT_CALCRECT) {
        rect.setWidth((block.width() * percent + 50) / 100);
        rect.setHeight(height);
        return height;
    }
    if (!painter) return height;
    painter->save();
    QRect inner = SqueezeInto(*painter, rect, block.width(), percent, flags & DT_CENTER, flags & DT_RIGHT);
    DrawText(painter, font, text, inner, flags);
    painter->restore();
    return height;
}

}  // namespace platform
