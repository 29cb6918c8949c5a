#pragma once
#include <cstdint>

#include <QColor>

namespace platform {

// 0x00BBGGRR for a direct colour; with the top bit set, entry n of the
// desktop's colour scheme, looked up when drawn.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clGray = 0x808080;
constexpr TColor clNavy = 0x800000;

constexpr TColor clSystemColor = 0x80000000;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clBtnHighlight = clSystemColor | 20;

constexpr TColor RGBColor(int r, int g, int b) {
    return TColor(r & 0xFF) | TColor(g & 0xFF) << 8 | TColor(b & 0xFF) << 16;
}

// Resolves scheme entries through the application palette.
QColor ColorToQColor(TColor color);

constexpr bool IsSchemeColor(TColor color) { return (color & clSystemColor) != 0; }

// Contrast of two colours as the web's accessibility guidelines measure it:
// 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// The least contrast at which text still reads well.
constexpr double kReadableContrast = 4.5;

// Text that stays readable (contrast 4.5 : 1) on a background: the text
// colour itself where it already is, else the nearest colour that is,
// towards black or white, whichever the background sets off better. With
// keepHue the colour is blended only as far as needed; without it the text
// becomes black or white. Used where a fixed colour of the design meets
// one of the desktop's scheme, which may be light or dark.
QColor ReadableOn(const QColor& text, const QColor& background, bool keepHue = false);

}  // namespace platform
