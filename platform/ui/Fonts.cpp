#include "platform/ui/Fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace platform {

namespace {

// The face itself where it is installed, else its first installed
// substitute, else the face (fontconfig then falls back as it can). Asked
// for a face it lacks, Qt first has fontconfig sort every installed face
// for fallbacks (tens of milliseconds where thousands are installed), and
// only then tries the substitutes: naming the substitute spares that.
QString InstalledFace(const QString& face) {
    static QHash<QString, QString> resolved;
    if (const auto it = resolved.constFind(face); it != resolved.constEnd()) return *it;
    const QStringList installed = QFontDatabase::families();
    // As the font database spells it (substitutes are kept in lower case).
    const auto spelled = [&installed](const QString& name) {
        for (const QString& family : installed)
            if (family.compare(name, Qt::CaseInsensitive) == 0) return family;
        return QString();
    };
    QString out = spelled(face);
    for (const QString& substitute : QFont::substitutes(face)) {
        if (!out.isEmpty()) break;
        out = spelled(substitute);
    }
    if (out.isEmpty()) out = face;
    resolved.insert(face, out);
    return out;
}

}  // namespace

FontListPreload::FontListPreload() {
    try {
        // Qt's own FcInit() then finds the configuration loaded.
        thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: Qt loads it when first asked.
    }
}

FontListPreload::~FontListPreload() { Wait(); }

void FontListPreload::Wait() {
    if (thread_.joinable()) thread_.join();
}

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
    QFont font(InstalledFace(face));
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

}  // namespace platform
