#pragma once
#include <QFont>
#include <QString>

#include <thread>

namespace platform {

// The faces the layouts name. Linux has neither; InstallFontSubstitutions
// maps them to installed faces that carry Japanese glyphs.
inline const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString kSystemFixed = QStringLiteral("System");

// Reading the installed fonts' configuration and list is the longest
// single step before the first window shows, and it needs no display: it
// runs on another core while Qt connects to the display. Wait() (or the
// end of its scope) comes before the first text is laid out.
class FontListPreload {
public:
    FontListPreload();
    ~FontListPreload();
    FontListPreload(const FontListPreload&) = delete;
    FontListPreload& operator=(const FontListPreload&) = delete;
    void Wait();

private:
    std::thread thread_;
};

// Call once, before any font is created.
void InstallFontSubstitutions();

// A font by character height in pixels, as the layouts give it. A face
// that is not installed is asked for by its first installed substitute.
QFont LayoutFont(const QString& face, int pixelHeight, bool bold = false, bool italic = false);

}  // namespace platform
