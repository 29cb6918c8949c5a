// Every caption of the main window is inked whole: the counters' faces and
// black back copies inside the places the layout gives them and inside the
// window, the tiles' numbers inside their bevels, at the layout's
// character heights. Run with the installed Japanese face and again with
// a fontconfig that sees DejaVu only.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>

#include <cstdlib>
#include <iostream>

#include "forms/main/CaptionFit.h"
#include "platform/ui/Fonts.h"
#include "support/MainFormFixture.h"
#include "support/PaintedInk.h"

namespace {

using CaptionInk = MainFormFixture;
using testsupport::PaintedFitLabel;
using testsupport::PaintedFitTile;
using testsupport::PaintedLabelInk;
using testsupport::PaintedTileInk;

// The bounding box of the pixels that differ from `fill` in `area`.
QRect PaintedInk(const QImage& image, QRect area, QRgb fill) {
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != fill) ink |= QRect(x, y, 1, 1);
    return ink;
}

QStringList Numbers(int from, int to, int digits) {
    QStringList out;
    for (int n = from; n <= to; ++n) out << QString::number(n).rightJustified(digits, u'0');
    return out;
}

TEST_F(CaptionInk, CountersInkWholeInsideTheirPlaces) {
    // Which face this run draws with, for the record.
    std::cout << "face: " << QFontInfo(form_->TimeLabel->Font()).family().toStdString() << "\n";
    const QRect client(0, 0, 209, 233);
    struct Case {
        TExLabel* label;
        QRect place;  // the layout's
        int pixelHeight;
        QStringList captions;
    } cases[] = {
        {form_->RLabel, {4, 10, 46, 16}, 16, {QStringLiteral("Rest :")}},
        {form_->TLabel, {109, 10, 47, 16}, 16, {QStringLiteral("Time :")}},
        {form_->RestLabel, {52, 2, 31, 27}, 27, Numbers(0, 15, 2)},
        {form_->TimeLabel, {158, 2, 46, 27}, 27, Numbers(0, 999, 3)},
    };
    for (Case& c : cases) {
        TExLabel* label = c.label;
        SCOPED_TRACE(label->Caption().toStdString());
        EXPECT_EQ(label->geometry(), c.place);
        EXPECT_EQ(label->Font().pixelSize(), c.pixelHeight);
        EXPECT_TRUE(label->Font().bold());
        EXPECT_EQ(label->Alignment(), platform::taCenter);
        EXPECT_EQ(label->Font(), platform::LayoutFont(platform::kPGothic, c.pixelHeight, true))
            << "the font stays as laid out";
        const int condense = label->Condense();
        std::cout << label->Caption().toStdString() << ": squeezed to " << condense << " %\n";

        const QString original = label->Caption();
        int narrowLeft = c.place.width(), narrowRight = -1;
        for (const QString& caption : c.captions) {
            // What the paint inks, uncut: inside the place, so inside the
            // window too.
            const QRect ink = PaintedLabelInk(*label, condense, caption);
            ASSERT_FALSE(ink.isEmpty()) << caption.toStdString();
            ASSERT_TRUE(label->rect().contains(ink))
                << caption.toStdString() << " inks " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                << ink.height() << " in " << c.place.width() << "x" << c.place.height();
            ASSERT_TRUE(client.contains(ink.translated(label->pos()))) << caption.toStdString();
            narrowLeft = std::min(narrowLeft, ink.left());
            narrowRight = std::max(narrowRight, ink.right());
            // And the window shows all of it: its own picture of the label
            // holds the same ink, back copy included.
            if (caption.size() > 2 && caption != QStringLiteral("000") && caption != QStringLiteral("888") &&
                caption != QStringLiteral("111"))
                continue;  // a few of the thousand are enough on screen
            label->SetCaption(caption);
            const QImage shot = form_->centralWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QRgb fill = shot.pixel(label->x(), label->y());
            const QRect painted = PaintedInk(shot, label->geometry(), fill);
            EXPECT_EQ(painted, ink.translated(label->pos())) << caption.toStdString();
        }
        label->SetCaption(original);
        // Condensed just enough: one step wider, some caption would leave
        // the place.
        if (condense < 100) {
            bool leaves = false;
            for (const QString& caption : c.captions.size() > 100 ? captionfit::Runs(3) : c.captions)
                leaves |= !label->rect().contains(PaintedLabelInk(*label, condense + 1, caption));
            EXPECT_TRUE(leaves) << "condensed more than needed";
        }
        // Centred: as much room left as right, to a pixel, less the relief.
        EXPECT_LE(std::abs(narrowLeft - (c.place.width() - 1 - narrowRight) - label->FontDepth()), 3)
            << narrowLeft << " .. " << narrowRight;
    }
}

TEST_F(CaptionInk, TileNumbersInkInsideTheirBevels) {
    QStringList captions = Numbers(1, 15, 1);
    captions << QStringLiteral("!") << QStringLiteral("?");
    for (int n = 1; n <= 15; ++n) {
        platform::TPanel* tile = form_->Tile(n);
        EXPECT_EQ(tile->font().pixelSize(), 32);
        EXPECT_EQ(tile->font(), form_->Tile(1)->font());
        EXPECT_EQ(tile->Condense(), form_->Tile(1)->Condense());
    }
    platform::TPanel* tile = form_->Tile(15);
    const QRect face = tile->rect().adjusted(1, 1, -1, -1);
    for (const QString& caption : captions) {
        const QRect ink = PaintedTileInk(*tile, tile->Condense(), caption);
        ASSERT_FALSE(ink.isEmpty()) << caption.toStdString();
        EXPECT_TRUE(face.contains(ink)) << caption.toStdString() << " inks " << ink.x() << " to " << ink.right();
    }
    // The tile on screen inks the same.
    const QImage shot = tile->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb fill = shot.pixel(24, 2);
    EXPECT_EQ(PaintedInk(shot, face.adjusted(1, 1, -1, -1), fill),
              PaintedTileInk(*tile, tile->Condense(), tile->Caption()));
}

// The fit works from the font's layout and outlines alone; painting every
// width it tries gives the same squeeze for every control of the window,
// and for tiles narrow enough to squeeze.
TEST_F(CaptionInk, ArithmeticFitIsThePaintedOne) {
    struct Case {
        TExLabel* label;
        QStringList captions;
    } cases[] = {
        {form_->RLabel, {QStringLiteral("Rest :")}},
        {form_->TLabel, {QStringLiteral("Time :")}},
        {form_->RestLabel, captionfit::Runs(2)},
        {form_->TimeLabel, captionfit::Runs(3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label->Caption().toStdString());
        EXPECT_EQ(c.label->Condense(), PaintedFitLabel(*c.label, c.captions));
    }
    QStringList captions = captionfit::Runs(2);
    captions << QStringLiteral("!") << QStringLiteral("?");
    platform::TPanel* tile = form_->Tile(15);
    EXPECT_EQ(tile->Condense(), PaintedFitTile(*tile, captions));
    platform::TPanel narrow;
    narrow.setFont(tile->font());
    // Which of these squeeze depends on the face and Qt's rasteriser; the
    // narrowest always does.
    for (int side : {40, 36, 30, 24}) {
        narrow.setGeometry(0, 0, side, side);
        const int fitted = captionfit::FitTile(narrow, captions);
        if (side == 24) {
            EXPECT_LT(fitted, 100);
        }
        EXPECT_EQ(fitted, PaintedFitTile(narrow, captions)) << side;
    }
}

// The measure itself: a caption that is cut shows as leaving its control.
TEST(CaptionFit, SeesInkLeavingTheControlAndCondensesJustEnough) {
    TExLabel label;
    label.SetAutoSize(false);
    label.setGeometry(0, 0, 40, 30);
    label.SetFont3D(true);
    label.SetFontDepth(2);
    label.SetAlignment(platform::taCenter);
    label.SetFont(platform::LayoutFont(platform::kPGothic, 27, true));
    const QStringList captions{QStringLiteral("000")};
    const QRect wide = PaintedLabelInk(label, 100, captions[0]);
    EXPECT_LT(wide.left(), 0);
    EXPECT_GE(wide.right(), 40);
    // The depth shows: the back copy reaches two columns further.
    label.SetFont3D(false);
    EXPECT_EQ(PaintedLabelInk(label, 100, captions[0]).right() + 2, wide.right());
    label.SetFont3D(true);

    const int fitted = captionfit::FitLabel(label, captions);
    EXPECT_LT(fitted, 100);
    EXPECT_TRUE(label.rect().contains(PaintedLabelInk(label, fitted, captions[0])));
    EXPECT_FALSE(label.rect().contains(PaintedLabelInk(label, fitted + 1, captions[0])));
    // The label paints what was measured.
    label.SetCondense(fitted);
    label.SetColor(platform::clWhite);
    label.SetFontColor(platform::clBlack);
    label.SetBackFont(platform::clBlack);
    label.SetCaption(captions[0]);
    const QImage shot = label.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(PaintedInk(shot, shot.rect(), shot.pixel(0, 0)),
              PaintedLabelInk(label, fitted, captions[0]) & shot.rect());
    // Room enough: nothing is squeezed.
    label.setGeometry(0, 0, 120, 30);
    EXPECT_EQ(captionfit::FitLabel(label, captions), 100);
    EXPECT_EQ(captionfit::Runs(2).size(), 10);
    EXPECT_EQ(captionfit::Runs(3).value(7), QStringLiteral("777"));
}

}  // namespace
