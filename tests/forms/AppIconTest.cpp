#include <gtest/gtest.h>

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "forms/AppIcon.h"

namespace {

QImage Argb(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

// The 32 x 32 picture, blown up without smoothing: what a sharp rendering
// of the design at a whole multiple of 32 must be.
QImage DesignAt(int size) {
    return Argb(ProgramPixmap().toImage().scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

TEST(ProgramIconSet, OffersEverySizeTheDesktopAsksFor) {
    const QIcon icon = ProgramIconSet();
    const QList<QSize> offered = icon.availableSizes();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(offered.contains(QSize(size, size)));
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        ASSERT_EQ(image.size(), QSize(size, size)) << "drawn at its size, not scaled from another";
        // The design at any size: a white tile edge top left, the empty
        // square black bottom right.
        EXPECT_GT(QColor(image.pixel(0, 0)).lightness(), 200);
        EXPECT_EQ(QColor(image.pixel(size - 1, size - 1)), QColor(Qt::black));
    }
}

TEST(ProgramIconSet, WholeMultiplesOf32AreThePictureItselfPixelForPixel) {
    const QIcon icon = ProgramIconSet();
    for (int size : {32, 64, 128, 256}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(Argb(icon.pixmap(QSize(size, size)).toImage()), DesignAt(size));
    }
}

TEST(ProgramIconSet, SharpOnAScreenOfTwiceTheDensity) {
    // A 32-point icon at device pixel ratio 2 takes the 64 px drawing.
    const QPixmap pixmap = ProgramIconSet().pixmap(QSize(32, 32), 2.0);
    EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(32, 32));
    EXPECT_EQ(Argb(pixmap.toImage()), DesignAt(64));
}

}  // namespace
