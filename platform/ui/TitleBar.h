#pragma once

class QWidget;

// The title bar the program draws on its fixed-size windows where nobody
// else would draw one but Qt: on Wayland, under a compositor that draws
// none (GNOME's, weston). Qt's own offers maximise on every window.
namespace platform {

// True where the program runs on Wayland, the compositor does not offer to
// draw title bars (it has no xdg-decoration manager) and Qt's are not
// turned off (QT_WAYLAND_DISABLE_WINDOWDECORATION). Asked of the compositor
// once, at the first call.
bool DrawsOwnTitleBars();

// Gives a top-level window of fixed size a title bar of the program's own,
// drawn by the desktop's style: the title, a minimise button where the
// window's flags ask for one, a close button, and no maximise; dragged, it
// moves the window. Qt then draws none on it. The bar takes the window's
// top, and the window grows by its height (its contents move down, or its
// layout makes room) and, where the title needs it, in width (its contents
// stay centred). Call before the native window is made.
void AddTitleBar(QWidget* window);

// AddTitleBar for a window of fixed size where DrawsOwnTitleBars();
// elsewhere nothing. A window that can be resized keeps Qt's title bar,
// whose maximise serves it.
void TitleBarWhereNeeded(QWidget* window);

}  // namespace platform
