// Counts X bells: prints "ready" once it listens, then one line "bell" for
// each bell the X server rings, until SECONDS have passed.
#include <X11/XKBlib.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bellwatch: no X display\n");
        return 2;
    }
    int event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, nullptr, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "bellwatch: no XKB\n");
        return 2;
    }
    XkbSelectEvents(display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    // Waits until the server has handled the selection, so that a bell rung after "ready" is not
    // missed.
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        // Xlib's own queue is emptied before polling, because events already read from the socket
        // would not wake poll.
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            // XKB events share one type code, the base that the query returned; xkb_type tells
            // them apart.
            if (e.type == event && reinterpret_cast<XkbAnyEvent*>(&e)->xkb_type == XkbBellNotify) {
                std::printf("bell\n");
                std::fflush(stdout);
            }
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        // The 50 ms limit lets the loop check its deadline even when no bell rings.
        poll(&fd, 1, 50);
    }
    XCloseDisplay(display);
    return 0;
}
