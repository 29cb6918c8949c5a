#include "platform/Fonts.h"

#include <QStringList>

namespace platform {

void InstallFontSubstitutions() {
    // IPA faces first; the others are Japanese faces a desktop may have
    // instead. fontconfig still falls back to any face with the glyphs.
    const QStringList proportional = {QStringLiteral("IPAPGothic"), QStringLiteral("VL PGothic"),
                                      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("TakaoPGothic")};
    const QStringList fixed = {QStringLiteral("IPAGothic"), QStringLiteral("VL Gothic"),
                               QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("TakaoGothic")};
    QFont::insertSubstitutions(kPGothic, proportional);
    QFont::insertSubstitutions(kSystemFixed, fixed);
}

QFont LayoutFont(const QString& face, int pixelHeight, bool bold, bool italic) {
    QFont font(face);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

}  // namespace platform
