// DrawText on its own: prefixes, tabs, alignment and where lines break.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <utility>

#include "platform/ui/DrawText.h"
#include "platform/ui/Fonts.h"

using namespace platform;

namespace {

// Aliased glyphs, so that pixels are either ink or not.
QFont CrispFont(int pixelHeight) {
    // This font measures as well as paints: the tests build their QFontMetrics from it, so
    // expected widths and drawn pixels come from the same face and size.
    QFont f = LayoutFont(kPGothic, pixelHeight, true);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// The match is exact, alpha included. QImage::pixel gives an RGB32 image an alpha of 0xFF, as qRgb
// does, so qRgb(0, 0, 0) counts pure black pixels only.
int CountInk(const QImage& img, QRgb colour) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == colour;
    return n;
}

}  // namespace

TEST(DrawText, PrefixesTabsAndAlignment) {
    const QFont font = CrispFont(16);
    const QFontMetrics fm(font);
    auto render = [&](const QString& text, unsigned flags) {
        QImage img(200, 40, QImage::Format_RGB32);
        // A new QImage holds undefined pixels. Without the fill, two renders of the same text
        // could differ.
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(Qt::black);
        // The rectangle is a fresh local each time because DrawText takes it by reference and may
        // change it.
        QRect r(0, 0, 200, 40);
        DrawText(&p, font, text, r, flags);
        return img;
    };
    // "&&" draws one "&".
    EXPECT_EQ(render(QStringLiteral("a&&b"), 0), render(QStringLiteral("a&b"), DT_NOPREFIX));
    // "&b" underlines b: the same glyphs plus a line below the baseline.
    const QImage plain = render(QStringLiteral("ab"), DT_NOPREFIX);
    const QImage marked = render(QStringLiteral("a&b"), 0);
    EXPECT_NE(plain, marked);
    // Every row above the baseline must match, so the "&" neither shifts the glyphs nor leaves a
    // gap. The underline may differ only further down.
    EXPECT_EQ(plain.copy(0, 0, 200, fm.ascent()), marked.copy(0, 0, 200, fm.ascent()));
    const int bx = fm.horizontalAdvance(u'a');
    // The strip starts where b starts and is as wide as b, from the baseline down, so the extra
    // ink there is the underline.
    EXPECT_GT(CountInk(marked.copy(bx, fm.ascent(), fm.horizontalAdvance(u'b'), fm.descent()), qRgb(0, 0, 0)),
              CountInk(plain.copy(bx, fm.ascent(), fm.horizontalAdvance(u'b'), fm.descent()), qRgb(0, 0, 0)));
    // The letter a has no descender, so any ink in its strip would mean that the underline begins
    // too far left.
    EXPECT_EQ(CountInk(marked.copy(0, fm.ascent(), bx, fm.descent()), qRgb(0, 0, 0)), 0);

    // Tabs stop every eight average character widths.
    QRect r(0, 0, 500, 50);
    // No painter is needed, since DT_CALCRECT measures and writes the size back into r. The a ends
    // before the first tab stop, so b begins at eight average widths, and its own advance
    // completes the total.
    DrawText(nullptr, font, QStringLiteral("a\tb"), r, DT_EXPANDTABS | DT_CALCRECT);
    EXPECT_EQ(r.width(), 8 * fm.averageCharWidth() + fm.horizontalAdvance(u'b'));

    // Right and centred lines sit at their edges.
    auto inkSpan = [](const QImage& img) {
        // These starting values make the first inked pixel replace both. An image with no ink
        // returns its width and -1.
        int lo = img.width(), hi = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != qRgb(255, 255, 255)) lo = std::min(lo, x), hi = std::max(hi, x);
        return std::pair{lo, hi};
    };
    const auto left = inkSpan(render(QStringLiteral("MM"), DT_LEFT));
    const auto right = inkSpan(render(QStringLiteral("MM"), DT_RIGHT));
    const auto centre = inkSpan(render(QStringLiteral("MM"), DT_CENTER));
    const int w = fm.horizontalAdvance(QStringLiteral("MM"));
    // Ink need not begin at the edge of a glyph's advance. Comparing with the left-aligned render
    // cancels that offset: with w = 30 the ink would move by 170, and by 85 when centred.
    EXPECT_EQ(right.first - left.first, 200 - w);
    EXPECT_EQ(centre.first - left.first, (200 - w) / 2);
}

// What accelerator marks leave: the text drawn and the characters underlined,
// the same glyphs DrawText paints for the marked text.
TEST(DrawText, StripAccelerator) {
    // The indexes in underlined count characters of shown, not of text. In "&&&x" the first two
    // marks leave one "&", the third marks x, and x is then at index 1.
    struct Case {
        QString text;
        QString shown;
        QList<int> underlined;
    } cases[] = {
        {QString(), QString(), {}},
        {QStringLiteral("&"), QString(), {}},
        {QStringLiteral("Rest&"), QStringLiteral("Rest"), {}},
        {QStringLiteral("&&"), QStringLiteral("&"), {}},
        {QStringLiteral("&&&"), QStringLiteral("&"), {}},
        {QStringLiteral("&&&&"), QStringLiteral("&&"), {}},
        {QStringLiteral("R&&D"), QStringLiteral("R&D"), {}},
        {QStringLiteral("&Rest"), QStringLiteral("Rest"), {0}},
        {QStringLiteral("&&&x"), QStringLiteral("&x"), {1}},
        {QStringLiteral("&a&b&"), QStringLiteral("ab"), {0, 1}},
    };
    const QFont font = CrispFont(16);
    const QFontMetrics fm(font);
    auto render = [&](const QString& text, unsigned flags) {
        QImage img(120, fm.height(), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(Qt::black);
        QRect r(0, 0, img.width(), img.height());
        DrawText(&p, font, text, r, flags);
        return img;
    };
    for (const Case& c : cases) {
        // A new list for each case keeps indexes from an earlier one out of the comparison.
        QList<int> underlined;
        EXPECT_EQ(StripAccelerator(c.text, &underlined), c.shown) << c.text.toStdString();
        EXPECT_EQ(underlined, c.underlined) << c.text.toStdString();
        // The list is optional, and leaving it out must not change the stripped text.
        EXPECT_EQ(StripAccelerator(c.text), c.shown) << c.text.toStdString();
        // Painted: the shown text's glyphs, plus any underlines below the baseline.
        const QImage marked = render(c.text, 0);
        // DT_NOPREFIX paints an "&" that survived stripping as it stands; otherwise it would be
        // read as a mark again.
        const QImage shown = render(c.shown, DT_NOPREFIX);
        EXPECT_EQ(marked.copy(0, 0, marked.width(), fm.ascent()), shown.copy(0, 0, shown.width(), fm.ascent()))
            << c.text.toStdString();
        // With nothing underlined the whole images must agree, the rows below the baseline
        // included.
        if (c.underlined.isEmpty()) {
            EXPECT_EQ(marked, shown) << c.text.toStdString();
        }
    }
}

// Lines break after blanks and between double-byte characters only.
TEST(DrawText, WordBreaksAtBlanksAndBetweenDoubleByteCharacters) {
    // A break is the index at which the next line would start, and the end of the text counts as
    // one. "ab  cd" gives 4 and 6: the run of blanks stays with the first line and offers no break
    // at 3. "ab山田" gives 3 and 4, with none between b and 山.
    struct Case {
        QString text;
        QList<qsizetype> breaks;
    } cases[] = {
        {QStringLiteral("foo-bar"), {7}},
        {QStringLiteral("a/b"), {3}},
        {QStringLiteral("Rest :"), {5, 6}},
        {QStringLiteral("ab  cd"), {4, 6}},
        {QStringLiteral("a\tb"), {2, 3}},
        {QStringLiteral("山田太郎"), {1, 2, 3, 4}},
        {QStringLiteral("ab山田"), {3, 4}},
        {QStringLiteral("山a"), {2}},
        {QStringLiteral("ｱｲｳ"), {3}},  // half-width katakana take one byte
        {QStringLiteral("時間切れ！"), {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) EXPECT_EQ(WordBreaks(c.text), c.breaks) << c.text.toStdString();

    // Laid out: "foo-bar" stays one line however narrow; "Rest :" breaks.
    const QFont font = CrispFont(16);
    const QFontMetrics fm(font);
    struct Layout {
        QString text;
        int lines;
    } layouts[] = {{QStringLiteral("foo-bar"), 1},
                   {QStringLiteral("a/b"), 1},
                   {QStringLiteral("Rest :"), 2},
                   {QStringLiteral("山田太郎"), 4}};
    for (const Layout& l : layouts) {
        // Four pixels are too narrow for these texts, so each permitted break is used. The
        // rectangle is made anew because DT_CALCRECT overwrites it.
        QRect r(0, 0, 4, 100);
        // The return value is the height of the text, so dividing it by the line height gives the
        // number of lines.
        EXPECT_EQ(DrawText(nullptr, font, l.text, r, DT_WORDBREAK | DT_CALCRECT), l.lines * fm.height())
            << l.text.toStdString();
    }
}
