// Run with QT_SCALE_FACTOR=2: the painted controls must scale as one, with
// bevels twice as thick in device pixels and captions whole inside the faces.
#include <gtest/gtest.h>

#include "platform/ui/Colors.h"
#include "support/MainFormFixture.h"

namespace {

using HiDpi = MainFormFixture;

TEST_F(HiDpi, TilesScaleAsOneWithWholeCaptions) {
    TMainForm& form = *form_;
    ASSERT_EQ(form.devicePixelRatio(), 2) << "run with QT_SCALE_FACTOR=2";

    const QImage shot = form.grab().toImage();
    EXPECT_EQ(shot.size(), form.size() * 2);

    const QRgb light = platform::ColorToQColor(platform::clBtnHighlight).rgb();
    const QRgb dark = platform::ColorToQColor(platform::clBtnShadow).rgb();
    for (int n = 1; n <= 15; ++n) {
        const platform::TPanel* tile = form.Tile(n);
        const QRect r(tile->mapTo(&form, QPoint(0, 0)) * 2, tile->size() * 2);
        const int mid = r.width() / 2;
        // A one-pixel bevel becomes two device pixels on every edge.
        for (int d : {0, 1}) {
            EXPECT_EQ(shot.pixel(r.left() + d, r.top() + mid), light) << "tile " << n << " left " << d;
            EXPECT_EQ(shot.pixel(r.left() + mid, r.top() + d), light) << "tile " << n << " top " << d;
            EXPECT_EQ(shot.pixel(r.right() - d, r.top() + mid), dark) << "tile " << n << " right " << d;
            EXPECT_EQ(shot.pixel(r.left() + mid, r.bottom() - d), dark) << "tile " << n << " bottom " << d;
        }
        EXPECT_NE(shot.pixel(r.left() + 2, r.top() + mid), light) << "tile " << n;

        // The caption's ink lies inside the face, clear of the bevel.
        QRect ink;
        for (int y = r.top() + 2; y <= r.bottom() - 2; ++y)
            for (int x = r.left() + 2; x <= r.right() - 2; ++x)
                if (qGray(shot.pixel(x, y)) < 64) ink |= QRect(x, y, 1, 1);
        ASSERT_FALSE(ink.isEmpty()) << "tile " << n << " has no caption";
        EXPECT_GT(ink.left(), r.left() + 3) << "tile " << n;
        EXPECT_LT(ink.right(), r.right() - 3) << "tile " << n;
        // Glyphs drawn at device resolution: taller than the 1x font could be.
        EXPECT_GT(ink.height(), 32) << "tile " << n;
    }
}

}  // namespace
