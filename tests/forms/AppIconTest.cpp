#include <gtest/gtest.h>

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <vector>

#include "forms/AppIcon.h"

namespace {

QImage Argb(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

// The 32 x 32 picture, blown up without smoothing: what a sharp rendering
// of the design at a whole multiple of 32 must be.
QImage DesignAt(int size) {
    return Argb(ProgramPixmap().toImage().scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

TEST(ProgramIconSet, ListsTheWindowSizesAndDrawsEverySizeAtItsSize) {
    const QIcon icon = ProgramIconSet();
    // What a window hands its manager: every size up to 128 px; 256 px only
    // when asked for.
    QList<QSize> listed;
    for (int size : kProgramIconSizes)
        if (size <= 128) listed.append(QSize(size, size));
    EXPECT_EQ(icon.availableSizes(), listed);
    EXPECT_EQ(kProgramIconSizes.back(), 256) << "the largest drawing, not handed to the window manager";
    for (int size : kProgramIconSizes) {
        SCOPED_TRACE(size);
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

// One icon asked in turn, as a window asks for every size it hands the
// window manager: no answer may depend on what was asked before, at either
// ratio (Qt 6.8's file engine gave one 32 px picture for every size once it
// had loaded it at ratio 2).
TEST(ProgramIconSet, EveryAnswerHasTheAskedPixelsWhateverWasAskedBefore) {
    struct Ask {
        int size;
        qreal ratio;
    };
    std::vector<std::vector<Ask>> orders = {
        {},  // every size a window hands its manager, at ratio 2
        {{32, 2}, {16, 1}, {64, 1}, {16, 2}, {64, 2}, {32, 1}},
        {{128, 1}, {64, 2}, {16, 1}, {24, 2}, {48, 1}, {22, 1}},
    };
    for (int size : kProgramIconSizes)
        if (size <= 128) orders.front().push_back({size, 2});
    for (const auto& order : orders) {
        const QIcon icon = ProgramIconSet();
        for (const Ask& ask : order) {
            SCOPED_TRACE(QStringLiteral("%1 px at ratio %2").arg(ask.size).arg(ask.ratio).toStdString());
            const QPixmap pixmap = icon.pixmap(QSize(ask.size, ask.size), ask.ratio);
            const int pixels = qRound(ask.size * ask.ratio);
            ASSERT_EQ(pixmap.size(), QSize(pixels, pixels));
            EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(ask.size, ask.size));
            // The drawing of that many pixels where there is one, from a
            // fresh icon asked only that.
            const QImage drawn = Argb(ProgramIconSet().pixmap(QSize(pixels, pixels), 1.0).toImage());
            EXPECT_EQ(Argb(pixmap.toImage()), drawn);
        }
    }
}

}  // namespace
