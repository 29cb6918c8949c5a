// Run with a fontconfig that sees DejaVu only: no face has Japanese glyphs.
// The game must still start and draw its texts with a face that has them.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>

#include "platform/ui/Fonts.h"
#include "support/MainFormFixture.h"

namespace {

// Dark pixels inside a widget's rectangle of the window's picture.
int DarkPixels(const QImage& shot, const QWidget* window, const QWidget* w) {
    const QRect r(w->mapTo(window, QPoint(0, 0)) * shot.devicePixelRatio(), w->size() * shot.devicePixelRatio());
    int dark = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(shot.pixel(x, y)) < 64) ++dark;
    return dark;
}

using NoJapaneseFont = MainFormFixture;

TEST_F(NoJapaneseFont, TheWindowStartsAndDrawsItsTexts) {
    ASSERT_FALSE(QFontDatabase::families().isEmpty());
    for (const QString& family : QFontDatabase::families())
        ASSERT_FALSE(QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese))
            << "this test needs a fontconfig without Japanese faces, found " << family.toStdString();

    // With none of its substitutes installed, a face is asked for by name.
    EXPECT_EQ(platform::LayoutFont(platform::kPGothic, 12).family().toStdString(), platform::kPGothic.toStdString());

    TMainForm& form = *form_;
    const QImage shot = form.grab().toImage();

    // The faces the game asks for fall back to one that is installed and
    // has the digits and letters it shows.
    for (const QWidget* w : {static_cast<const QWidget*>(form.Tile(1)), static_cast<const QWidget*>(form.RLabel),
                             static_cast<const QWidget*>(form.TimeLabel)}) {
        const QFontInfo info(w->font());
        EXPECT_TRUE(QFontDatabase::families().contains(info.family())) << info.family().toStdString();
        const QFontMetrics fm(w->font());
        for (QChar c : QStringLiteral("0123456789Rest:Time!?")) EXPECT_TRUE(fm.inFont(c)) << QString(c).toStdString();
    }
    // Tile captions are painted: a tile holds dark glyph pixels on its face.
    for (int n = 1; n <= 15; ++n) EXPECT_GT(DarkPixels(shot, &form, form.Tile(n)), 20) << "tile " << n;
}

}  // namespace
