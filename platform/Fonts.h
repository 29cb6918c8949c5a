#pragma once
#include <QFont>
#include <QString>

namespace platform {

// The faces the layouts name. Linux has neither; InstallFontSubstitutions
// maps them to installed faces that carry Japanese glyphs.
inline const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString kSystemFixed = QStringLiteral("System");

// Call once, before any font is created.
void InstallFontSubstitutions();

// A font by character height in pixels, as the layouts give it. A face
// that is not installed is asked for by its first installed substitute.
QFont LayoutFont(const QString& face, int pixelHeight, bool bold = false, bool italic = false);

}  // namespace platform
