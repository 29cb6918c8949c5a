// The contrast rules the labels and tiles use to stay readable in a dark
// scheme, on their own.
#include <gtest/gtest.h>

#include <QColor>

#include "platform/ui/Colors.h"

using platform::ContrastRatio;
using platform::ReadableOn;

TEST(Contrast, RatiosAndReadableColours) {
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::red, Qt::red), 1.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
    struct Case {
        QColor text, background;
        bool keepHue;
        QColor expected;  // invalid: only "readable" is required
    };
    const QColor dark(64, 64, 64);
    for (const Case& c : {
             Case{Qt::black, Qt::yellow, false, Qt::black},              // readable: unchanged
             Case{QColor(238, 238, 236), Qt::yellow, false, Qt::black},  // light text on yellow
             Case{Qt::black, dark, false, Qt::white},                    // dark text on a dark scheme
             Case{Qt::green, dark, true, Qt::green},                     // lime reads on dark as it is
             Case{Qt::red, dark, true, QColor()},                        // red is lightened
         }) {
        const QColor got = ReadableOn(c.text, c.background, c.keepHue);
        EXPECT_GE(ContrastRatio(got, c.background), 4.5) << c.text.name().toStdString();
        if (c.expected.isValid()) {
            EXPECT_EQ(got, c.expected) << c.text.name().toStdString();
        }
    }
    // Blending keeps the hue: a lightened red is still red, only as light
    // as it must be.
    const QColor red = ReadableOn(Qt::red, dark, true);
    EXPECT_EQ(red.red(), 255);
    EXPECT_EQ(red.green(), red.blue());
    EXPECT_LT(red.green(), 160);
}
