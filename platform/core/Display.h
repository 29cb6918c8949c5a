#pragma once
#include <string>

namespace platform {

// Whether the windows have somewhere to go, asked before the application
// object exists: without a display Qt can only abort (ten lines about
// plugins and a core file). Looks where Qt will: the platforms named by
// `-platform` or QT_QPA_PLATFORM, else X11 and Wayland; the X display of
// `-display` or DISPLAY; the Wayland display of WAYLAND_DISPLAY. A platform
// that needs no display (offscreen, minimal ...) is left to Qt.
// Empty when a display answers; else one line saying what is missing.
std::string NoDisplayMessage(int argc, char** argv);

}  // namespace platform
