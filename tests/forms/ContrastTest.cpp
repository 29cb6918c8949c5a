// Readable in any scheme: the board rendered under a dark palette, where
// the yellow tiles and the red and lime counters meet the scheme's colours,
// keeps its text at a contrast of 4.5 : 1 or more; under the default light
// palette the design's colours are drawn exactly.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <map>
#include <random>

#include "forms/dialogs/About_U.h"
#include "forms/dialogs/Read.h"
#include "platform/ui/Colors.h"
#include "support/MainFormFixture.h"
#include "support/ModalCloser.h"

using platform::ContrastRatio;

namespace {

// Roughly what Adwaita's dark variant gives Qt.
QPalette DarkPalette() {
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(238, 238, 236);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, QColor(64, 64, 64));
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::Light, QColor(90, 90, 90));
        p.setColor(group, QPalette::Dark, QColor(28, 28, 28));
        p.setColor(group, QPalette::Mid, QColor(45, 45, 45));
        p.setColor(group, QPalette::Shadow, QColor(0, 0, 0));
    }
    return p;
}

// The strongest contrast any pixel of the area makes with the background.
double TextContrast(const QImage& image, QRect area, QColor background) {
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, ContrastRatio(image.pixelColor(x, y), background));
    return best;
}

bool HasPixel(const QImage& image, QRect area, QColor color) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).rgb() == color.rgb()) return true;
    return false;
}

// The colour most pixels of the area have, leaving out the given ones: the
// face of a text, whose smoothed edges come in many shades.
QColor MostCommonInk(const QImage& image, QRect area, std::initializer_list<QColor> leaveOut) {
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = image.pixel(x, y) | 0xFF000000u;
            if (std::none_of(leaveOut.begin(), leaveOut.end(), [c](const QColor& l) { return l.rgb() == c; }))
                ++counts[c];
        }
    if (counts.empty()) return {};
    return QColor::fromRgb(
        std::max_element(counts.begin(), counts.end(), [](auto a, auto b) { return a.second < b.second; })->first);
}

class Scheme : public MainFormFixture, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        saved_ = QApplication::palette();
        if (GetParam()) QApplication::setPalette(DarkPalette());
        MainFormFixture::SetUp();
    }
    void TearDown() override {
        MainFormFixture::TearDown();
        QApplication::setPalette(saved_);
    }
    // Random moves until at least one tile stands at home.
    void BringATileHome() {
        ModalCloser closer;
        std::minstd_rand random(3);
        for (int i = 0; i < 500 && RestCaption() == QStringLiteral("15"); ++i) {
            const game::Square blank = BlankOf(Cells());
            const int d = int(random() % 4);
            const int col = blank.col + (d == 0   ? -1
                                         : d == 1 ? 1
                                                  : 0),
                      row = blank.row + (d == 2   ? -1
                                         : d == 3 ? 1
                                                  : 0);
            const int v = Cells()[col][row];
            if (v >= 1 && v <= 15) ClickTile(v);
        }
        ASSERT_NE(RestCaption(), QStringLiteral("15"));
    }
    QRect In(QWidget* w) const { return QRect(w->mapTo(form_, QPoint(0, 0)), w->size()); }

    QPalette saved_;
};

TEST_P(Scheme, TilesAndCountersRead) {
    const bool dark = GetParam();
    BringATileHome();
    for (QAction* level : {form_->Easy, form_->Hard}) {
        SCOPED_TRACE(level->text().toStdString());
        if (level != form_->Easy) {
            level->trigger();
            BringATileHome();
        }
        const QImage image = form_->grab().toImage();
        int home = 0;
        for (int n = 1; n <= 15; ++n) {
            const QRect face = In(form_->Tile(n)).adjusted(2, 2, -2, -2);
            const QColor fill = image.pixelColor(face.topLeft());
            home += fill == QColor(255, 255, 0);
            EXPECT_GE(TextContrast(image, face, fill), 4.5) << "tile " << n << " on " << fill.name().toStdString();
            // Under the light scheme the text is the scheme's own, unchanged.
            if (!dark) {
                EXPECT_TRUE(HasPixel(image, face, QApplication::palette().color(QPalette::WindowText))) << "tile " << n;
            }
        }
        EXPECT_GE(home, 1);
        struct Counter {
            TExLabel* label;
            QColor face;
        };
        for (const Counter& c : {Counter{form_->RLabel, Qt::green}, Counter{form_->RestLabel, Qt::green},
                                 Counter{form_->TLabel, Qt::red}, Counter{form_->TimeLabel, Qt::red}}) {
            const QRect area = In(c.label);
            // The text fills its place to the edges: the fill is the colour
            // most of the place has.
            const QColor fill = MostCommonInk(image, area, {});
            EXPECT_EQ(fill, QApplication::palette().color(QPalette::Button));
            EXPECT_GE(TextContrast(image, area, fill), 4.5) << c.label->Caption().toStdString();
            // Light: the design's red and lime exactly. Dark: the face itself
            // reads, not only its black back copy, and keeps its hue.
            if (!dark) {
                EXPECT_TRUE(HasPixel(image, area, c.face)) << c.label->Caption().toStdString();
            } else {
                const QColor face = MostCommonInk(image, area, {fill, Qt::black});
                SCOPED_TRACE(face.name().toStdString());
                EXPECT_GE(ContrastRatio(face, fill), 4.5) << c.label->Caption().toStdString();
                const bool red = c.face == Qt::red;
                const int own = red ? face.red() : face.green();
                const int others = red ? std::max(face.green(), face.blue()) : std::max(face.red(), face.blue());
                EXPECT_GT(own - others, 60) << "no longer " << (red ? "red" : "green");
            }
        }
    }
}

TEST_P(Scheme, AboutAndReadMeKeepTheirDesignColours) {
    TAboutBox box;
    const QColor boxColor(182, 254, 198);
    EXPECT_EQ(box.palette().color(QPalette::Window), boxColor);
    EXPECT_GE(ContrastRatio(box.palette().color(QPalette::WindowText), boxColor), 4.5);
    if (!GetParam()) {
        EXPECT_EQ(box.palette().color(QPalette::WindowText), QApplication::palette().color(QPalette::WindowText));
    }
    const QImage about = box.grab().toImage();
    EXPECT_TRUE(HasPixel(about, QRect(box.ProductName->mapTo(&box, QPoint(0, 0)), box.ProductName->size()), Qt::red));

    TRdMe readMe;
    readMe.ShowOrRaise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&readMe));
    const QImage memo = readMe.Memo->viewport()->grab().toImage();
    EXPECT_EQ(memo.pixelColor(memo.width() - 2, memo.height() - 2), QColor(234, 234, 255));
    EXPECT_TRUE(HasPixel(memo, memo.rect(), QColor(0, 0, 128)));
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, Scheme, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

}  // namespace
