/*
 * Turns a TColor into a QColor, from the current palette when the system flag is set, otherwise
 * from its own bytes.
 */
#include "platform/Colors.h"

#include <QGuiApplication>
#include <QPalette>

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
    // Red is the lowest byte: 0x0000FF gives pure red, 0xFF0000 pure blue.
    return QColor(int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF));
}

}  // namespace platform
