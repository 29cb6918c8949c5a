// What a window manager or another program would ask of our windows, for
// the end-to-end scripts (xdotool has neither):
//   xrequest close WINDOW   sends WM_DELETE_WINDOW, the close box's request;
//   xrequest clipboard [SELECTION]
//                           prints the CLIPBOARD (or PRIMARY ...) text as UTF-8;
//   xrequest clear [SELECTION]
//                           empties the CLIPBOARD (or PRIMARY ...): takes it
//                           and lets it go with the connection;
//   xrequest panel HEIGHT   keeps a dock of that height along the top of the
//                           screen, as a desktop's panel, until killed.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    auto cookie = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(c, cookie, nullptr),
                                                                          &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

int Close(xcb_connection_t* c, xcb_window_t window) {
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window;
    ev.type = Atom(c, "WM_PROTOCOLS");
    ev.data.data32[0] = Atom(c, "WM_DELETE_WINDOW");
    ev.data.data32[1] = XCB_CURRENT_TIME;
    auto cookie = xcb_send_event_checked(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
    if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
        std::fprintf(stderr, "xrequest: window 0x%x: X error %d\n", window, error->error_code);
        std::free(error);
        return 1;
    }
    return 0;
}

int Clipboard(xcb_connection_t* c, xcb_screen_t* screen, const char* selection) {
    const xcb_window_t me = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, me, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      screen->root_visual, 0, nullptr);
    const xcb_atom_t into = Atom(c, "XREQUEST_CLIPBOARD");
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    xcb_convert_selection(c, me, Atom(c, selection), utf8, into, XCB_CURRENT_TIME);
    xcb_flush(c);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> ev(xcb_poll_for_event(c), &std::free);
        if (!ev) {
            if (xcb_connection_has_error(c)) return 1;
            struct timespec pause{0, 10'000'000};
            nanosleep(&pause, nullptr);
            continue;
        }
        if ((ev->response_type & 0x7f) != XCB_SELECTION_NOTIFY) continue;
        auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(ev.get());
        if (notify->property == XCB_ATOM_NONE) return 2;  // nobody owns it, or no text
        auto cookie = xcb_get_property(c, 1, me, into, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(xcb_get_property_reply(c, cookie, nullptr),
                                                                               &std::free);
        if (!reply) return 1;
        std::fwrite(xcb_get_property_value(reply.get()), 1, std::size_t(xcb_get_property_value_length(reply.get())),
                    stdout);
        return 0;
    }
    std::fprintf(stderr, "xrequest: no answer from the clipboard's owner\n");
    return 1;
}

// The owner's window goes with the connection, and the selection with it.
int Clear(xcb_connection_t* c, xcb_screen_t* screen, const char* selection) {
    const xcb_window_t me = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, me, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      screen->root_visual, 0, nullptr);
    const xcb_atom_t atom = Atom(c, selection);
    xcb_set_selection_owner(c, me, atom, XCB_CURRENT_TIME);
    auto cookie = xcb_get_selection_owner(c, atom);
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(c, cookie, nullptr), &std::free);
    return reply && reply->owner == me ? 0 : 1;
}

int Panel(xcb_connection_t* c, xcb_screen_t* screen, int height) {
    const xcb_window_t w = xcb_generate_id(c);
    const std::uint32_t values[] = {screen->black_pixel};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, screen->width_in_pixels, std::uint16_t(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
    const xcb_atom_t dock = Atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, Atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
    const std::uint32_t strut[4] = {0, 0, std::uint32_t(height), 0};  // left, right, top, bottom
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, Atom(c, "_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4, strut);
    // At the top, where it was put (USPosition | PPosition), not where the
    // manager would place it.
    std::uint32_t hints[18] = {1 | 4, 0, 0, screen->width_in_pixels, std::uint32_t(height)};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    xcb_map_window(c, w);
    xcb_flush(c);
    while (xcb_generic_event_t* ev = xcb_wait_for_event(c)) std::free(ev);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string what = argc > 1 ? argv[1] : "";
    const bool selection = (what == "clipboard" || what == "clear") && (argc == 2 || argc == 3);
    if (!((what == "close" && argc == 3) || selection || (what == "panel" && argc == 3))) {
        std::fprintf(stderr,
                     "usage: xrequest close WINDOW | xrequest clipboard [SELECTION] | xrequest clear [SELECTION] | "
                     "xrequest panel HEIGHT\n");
        return 64;
    }
    const char* selectionName = argc == 3 ? argv[2] : "CLIPBOARD";
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "xrequest: cannot open the display\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
    const int code = what == "close"   ? Close(c, xcb_window_t(std::strtoul(argv[2], nullptr, 0)))
                     : what == "panel" ? Panel(c, it.data, std::atoi(argv[2]))
                     : what == "clear" ? Clear(c, it.data, selectionName)
                                       : Clipboard(c, it.data, selectionName);
    xcb_disconnect(c);
    return code;
}
