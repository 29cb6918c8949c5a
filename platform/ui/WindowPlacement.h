#pragma once

class QWidget;

// Where top-level windows go: the program's only X11 code. Elsewhere
// (Wayland, offscreen) it touches nothing of X11.
namespace platform {

// Puts a top-level window centred on the whole screen, frame and all, when
// it is next shown; its client area keeps its size, and the manager's frame
// adds what it adds. Under X11 the manager is asked for the frame before
// the window is mapped (where it answers that in advance) and is given
// centre gravity, so that it centres the frame it draws. Call it before
// showing the window.
void CenterOnScreen(QWidget* window);

// On Wayland, where a program cannot place its windows, names the program's
// main window (its one QMainWindow) as the window's transient parent, so
// that the compositor puts it over the game, and Qt marks a modal dialog
// as modal to it where the compositor takes that (xdg-dialog); the
// widgets' ownership stays as it is. Elsewhere nothing: an X11 manager
// would centre it on the main window rather than on the screen. Call it
// before showing the window.
void OverMainWindow(QWidget* window);

}  // namespace platform
