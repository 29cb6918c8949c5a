// The faces the layouts name, as the fonts ask for them: by the first
// installed substitute where the face itself is missing (as "ＭＳ Ｐゴシック"
// and "System" are here), and the same face on screen as the substitution
// would give.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include "platform/ui/Fonts.h"

namespace {

using platform::LayoutFont;

struct FaceCase {
    const QString* face;
    const char* substitute;  // the first of the game's substitutes installed here
};

class LayoutFontFace : public ::testing::TestWithParam<FaceCase> {};

TEST_P(LayoutFontFace, AsksForTheInstalledSubstitute) {
    const FaceCase& c = GetParam();
    const QString substitute = QString::fromUtf8(c.substitute);
    ASSERT_FALSE(QFontDatabase::families().contains(*c.face)) << "this machine has the face itself";
    ASSERT_TRUE(QFontDatabase::families().contains(substitute))
        << c.substitute << " is not installed (fonts-ipafont-gothic)";
    for (int pixels : {12, 27}) {
        const QFont font = LayoutFont(*c.face, pixels, pixels > 12);
        EXPECT_EQ(font.family().toStdString(), c.substitute);
        EXPECT_EQ(font.pixelSize(), pixels);
        EXPECT_EQ(font.bold(), pixels > 12);
        // What is drawn is the face the substitution gave before.
        QFont bySubstitution(*c.face);
        bySubstitution.setPixelSize(pixels);
        EXPECT_EQ(QFontInfo(font).family().toStdString(), QFontInfo(bySubstitution).family().toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, LayoutFontFace,
                         ::testing::Values(FaceCase{&platform::kPGothic, "IPAPGothic"},
                                           FaceCase{&platform::kSystemFixed, "IPAGothic"}));

TEST(LayoutFont, KeepsAnInstalledFaceAndAnUnknownOne) {
    const QString installed = QFontDatabase::families().value(0);
    ASSERT_FALSE(installed.isEmpty());
    EXPECT_EQ(LayoutFont(installed, 12).family().toStdString(), installed.toStdString());
    // No substitutes at all: asked for by name, fontconfig falls back.
    EXPECT_EQ(LayoutFont(QStringLiteral("No Such Face Here"), 12).family().toStdString(), "No Such Face Here");
}

}  // namespace
