/*
 * Turns packed colour numbers into QColor and finds text colours that stand out from a background.
 * Nothing is cached, so a changed palette counts from the next call.
 */
#include "platform/ui/Colors.h"

#include <QGuiApplication>
#include <QPalette>

#include <cmath>

namespace platform {

QColor ColorToQColor(TColor color) {
    if (color & clSystemColor) {
        const QPalette pal = QGuiApplication::palette();
        switch (color & 0xFF) {
        case 5: return pal.color(QPalette::Base);
        case 8: return pal.color(QPalette::WindowText);
        case 15: return pal.color(QPalette::Button);
        case 16: return pal.color(QPalette::Dark);
        case 20: return pal.color(QPalette::Light);
        default: return pal.color(QPalette::Window);
        }
    }
    // Red sits in the lowest byte: 0x800000 gives (0, 0, 128), a dark blue.
    return QColor(int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF));
}

namespace {

double Linear(double channel) {
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
    return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The 0.05 keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& text, const QColor& background, bool keepHue) {
    if (ContrastRatio(text, background) >= kReadableContrast) return text;
    const QColor black(0, 0, 0), white(255, 255, 255);
    // The two contrasts multiply to 21, so the larger is at least about 4.58 and the target itself
    // passes 4.5.
    const QColor target = ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
    if (!keepHue) return target;
    // Tries the smallest shift first; at step 16 a channel of 128 heading for black is 64. Step 32
    // would be the target, returned below.
    for (int step = 1; step < 32; ++step) {
        const double t = step / 32.0;
        const QColor mixed(int(std::lround(text.red() + (target.red() - text.red()) * t)),
                           int(std::lround(text.green() + (target.green() - text.green()) * t)),
                           int(std::lround(text.blue() + (target.blue() - text.blue()) * t)));
        if (ContrastRatio(mixed, background) >= kReadableContrast) return mixed;
    }
    return target;
}

}  // namespace platform
