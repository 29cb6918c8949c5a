#pragma once
#include <QMargins>

class QWidget;

// Where top-level windows go and what frame they get: the program's only
// X11 code. Elsewhere (Wayland, offscreen) it touches nothing of X11.
namespace platform {

// The frame a window manager puts (or will put) around a top-level window,
// in logical pixels (left, top, right, bottom): the window's own where it
// has been shown before; else what the manager answers in advance, waiting
// 50 ms at most; else the frame of a window of ours it already shows, the
// most alike; zero without a manager.
QMargins FrameExtents(QWidget* window);

// Places a top-level window so that its whole frame comes up centred on the
// whole screen when it is next shown, without waiting for the manager and
// without moving once shown. Call it before showing the window.
void CenterOnScreen(QWidget* window);

}  // namespace platform
