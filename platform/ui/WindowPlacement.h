#pragma once
#include <QMargins>

class QWidget;

// Where top-level windows go and what frame they get: the program's only
// X11 code. Elsewhere (Wayland, offscreen) it touches nothing of X11.
namespace platform {

// The frame a window manager puts (or will put) around a top-level window,
// in logical pixels (left, top, right, bottom): the window's own where it
// has been shown before; else what the manager answers in advance; else
// the frame it gives a window of ours of the same kind (learned from one
// shown, or from a stand-in shown out of sight); else that of any window of
// ours it shows; zero without a manager. A window waits for the manager
// 45 ms at most, in all.
QMargins FrameExtents(QWidget* window);

// Places a top-level window so that its whole frame comes up centred on the
// whole screen when it is next shown, where it stays. Call it before
// showing the window.
void CenterOnScreen(QWidget* window);

// On Wayland, where a program cannot place its windows, names the program's
// main window (its one QMainWindow) as the window's transient parent, so
// that the compositor puts it over the game; the widgets' ownership stays
// as it is. Elsewhere nothing: an X11 manager would centre it on the main
// window rather than on the screen. Call it before showing the window.
void OverMainWindow(QWidget* window);

// The client width a window needs so that the title bar Qt draws shows the
// whole title (Qt draws one on Wayland where neither the compositor nor the
// program does); 0 where someone else draws it. Known from the
// moment the window is being shown.
int QtTitleBarWidth(QWidget* window);

// Grows a window narrower than `width` to it. A window of fixed size keeps
// its contents centred as laid out (its direct children move); one that
// lays itself out as it is resized only grows.
void WidenTo(QWidget* window, int width);

// Call before showing `window`: once it is shown, where the title bar Qt
// draws is too narrow for the title, the window grows (WidenTo) to
// QtTitleBarWidth. Elsewhere nothing.
void WidenForQtTitleBar(QWidget* window);

}  // namespace platform
