// What a window manager or another program would ask of our windows, for
// the end-to-end scripts (xdotool has neither):
//   xrequest close WINDOW   sends WM_DELETE_WINDOW, the close box's request;
//   xrequest clipboard [SELECTION]
//                           prints the CLIPBOARD (or PRIMARY ...) text as UTF-8;
//   xrequest clear [SELECTION]
//                           empties the CLIPBOARD (or PRIMARY ...): takes it
//                           and lets it go with the connection;
//   xrequest panel HEIGHT   keeps a dock of that height along the top of the
//                           screen, as a desktop's panel, until killed;
//   xrequest managed        waits (30 s at most) until a window manager
//                           frames a window it maps, the sign that it is
//                           ready (twm sets no property to wait for);
//   xrequest watch          prints first the bits of a window id that a
//                           client picks (the rest tell which client made
//                           it), then, until killed, when each top-level
//                           window is created, and where its client area is
//                           on the screen each time it is shown or moves
//                           while shown, with the milliseconds since it
//                           started, and each time the server maps one
//                           (from its own event, so that even a window
//                           that lives a millisecond is caught):
//                             idmask MASK
//                             create WINDOW MS
//                             map WINDOW MS   (popup WINDOW MS where
//                                             it bypasses the manager)
//                             shown WINDOW X Y MS
//                             hidden WINDOW MS
//                           and, from the server's events alone, so that
//                           even a window that lives a millisecond is
//                           caught, each child of the root (a manager's
//                           frame, a popup, a client left unframed) as it
//                           is mapped, and as any of it comes into sight
//                           (on the screen, not inside a mapped window
//                           stacked above it), outer place and size:
//                             mapped WINDOW X Y WIDTH HEIGHT MS
//                             seen WINDOW X Y WIDTH HEIGHT MS
//   xrequest keycode KEYSYM the key that gives KEYSYM (a number: 0xffc0 is
//                           F3) with no modifier held: its keycode;
//   xrequest keys WINDOW    prints "ready" once it listens, then, until the
//                           window goes, each key event the server sends
//                           that window, with the modifiers it says are held:
//                             press KEYCODE STATE
//                             release KEYCODE STATE
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
            timespec pause{0, 10'000'000};
            nanosleep(&pause, nullptr);
            continue;
        }
        if ((ev->response_type & 0x7f) != XCB_SELECTION_NOTIFY) continue;
        auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(ev.get());
        if (notify->property == XCB_ATOM_NONE) return 2;  // nobody owns it, or no text
        auto cookie = xcb_get_property(c, 1, me, into, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(c, cookie, nullptr), &std::free);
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

// Where the manager would never ask the user to place it (twm would):
// USPosition | PPosition.
void SetPlaced(xcb_connection_t* c, xcb_window_t w, int width, int height) {
    const std::uint32_t hints[18] = {1 | 4, 0, 0, std::uint32_t(width), std::uint32_t(height)};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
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
    SetPlaced(c, w, screen->width_in_pixels, height);
    xcb_map_window(c, w);
    xcb_flush(c);
    while (xcb_generic_event_t* ev = xcb_wait_for_event(c)) std::free(ev);
    return 0;
}

xcb_window_t ParentOf(xcb_connection_t* c, xcb_window_t w) {
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr), &std::free);
    return tree ? tree->parent : xcb_window_t(XCB_NONE);
}

int Managed(xcb_connection_t* c, xcb_screen_t* screen) {
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 50, 50, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    SetPlaced(c, w, 50, 50);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int tries = 0; std::chrono::steady_clock::now() < deadline; ++tries) {
        // Mapped again now and then: one mapped before the manager took
        // the screen over may stay unframed.
        if (tries % 25 == 0) {
            xcb_unmap_window(c, w);
            xcb_map_window(c, w);
        }
        if (ParentOf(c, w) != screen->root) {
            xcb_destroy_window(c, w);
            xcb_flush(c);
            return 0;
        }
        timespec pause{0, 20'000'000};
        nanosleep(&pause, nullptr);
    }
    std::fprintf(stderr, "xrequest: no window manager framed a window within 30 s\n");
    return 1;
}

// Where a window is while it can be seen: its client area's place on the
// screen, whatever frames hold it.
struct Seen {
    bool viewable = false;
    int x = 0;
    int y = 0;
    bool operator==(const Seen&) const = default;
};

// The children of the root, bottom to top, as the server's events tell
// them (never asked afterwards, so that a window that lives a millisecond
// is caught too): where each is, its outer size, whether it is mapped, and
// whether any of it can be seen: mapped, on the screen, and not inside a
// mapped window stacked above it.
class Stack {
public:
    Stack(xcb_connection_t* c, xcb_screen_t* screen) : screen_(screen) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, screen->root), nullptr), &std::free);
        if (!tree) return;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
                xcb_get_geometry_reply(c, xcb_get_geometry(c, children[i]), nullptr), &std::free);
            std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> a(
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr), &std::free);
            if (!g || !a) continue;
            Top top{children[i], g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width};
            top.mapped = a->map_state != XCB_MAP_STATE_UNMAPPED;
            stack_.push_back(top);
        }
        // No news: what was there before.
        for (Top& top : stack_) top.seen = Visible(top);
    }

    // One event; prints "mapped" and "seen" lines.
    void Take(int type, xcb_generic_event_t* raw, double ms) {
        const xcb_window_t root = screen_->root;
        if (type == XCB_CREATE_NOTIFY) {
            auto* e = reinterpret_cast<xcb_create_notify_event_t*>(raw);
            if (e->parent != root) return;
            Remove(e->window);  // one the first look at the tree found already
            stack_.push_back(
                Top{e->window, e->x, e->y, e->width + 2 * e->border_width, e->height + 2 * e->border_width});
        } else if (type == XCB_DESTROY_NOTIFY) {
            auto* e = reinterpret_cast<xcb_destroy_notify_event_t*>(raw);
            if (e->event != root) return;
            Remove(e->window);
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(raw);
            if (e->event != root || !Find(e->window)) return;
            Top top = *Find(e->window);
            top.x = e->x;
            top.y = e->y;
            top.width = e->width + 2 * e->border_width;
            top.height = e->height + 2 * e->border_width;
            Remove(e->window);
            auto above =
                std::find_if(stack_.begin(), stack_.end(), [e](const Top& t) { return t.window == e->above_sibling; });
            stack_.insert(above == stack_.end() ? stack_.begin() : above + 1, top);
        } else if (type == XCB_CIRCULATE_NOTIFY) {
            auto* e = reinterpret_cast<xcb_circulate_notify_event_t*>(raw);
            if (e->event != root || !Find(e->window)) return;
            Top top = *Find(e->window);
            Remove(e->window);
            stack_.insert(e->place == XCB_PLACE_ON_TOP ? stack_.end() : stack_.begin(), top);
        } else if (type == XCB_MAP_NOTIFY || type == XCB_UNMAP_NOTIFY) {
            const auto* e = reinterpret_cast<xcb_map_notify_event_t*>(raw);  // the same layout
            Top* top = e->event == root ? Find(e->window) : nullptr;
            if (!top) return;
            top->mapped = type == XCB_MAP_NOTIFY;
            if (top->mapped)
                std::printf("mapped 0x%x %d %d %d %d %.1f\n", top->window, top->x, top->y, top->width, top->height, ms);
        } else if (type == XCB_REPARENT_NOTIFY) {
            // Taken into a frame, or given back to the root (unmapped, on top).
            auto* e = reinterpret_cast<xcb_reparent_notify_event_t*>(raw);
            if (e->event != root) return;
            Remove(e->window);
            if (e->parent == root) stack_.push_back(Top{e->window, e->x, e->y, 0, 0});
        } else {
            return;
        }
        for (Top& top : stack_) {
            const bool seen = Visible(top);
            if (seen && !top.seen)
                std::printf("seen 0x%x %d %d %d %d %.1f\n", top.window, top.x, top.y, top.width, top.height, ms);
            top.seen = seen;
        }
    }

private:
    struct Top {
        xcb_window_t window = XCB_NONE;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool mapped = false;
        bool seen = false;
    };

    Top* Find(xcb_window_t w) {
        auto it = std::find_if(stack_.begin(), stack_.end(), [w](const Top& t) { return t.window == w; });
        return it == stack_.end() ? nullptr : &*it;
    }
    void Remove(xcb_window_t w) {
        stack_.erase(std::remove_if(stack_.begin(), stack_.end(), [w](const Top& t) { return t.window == w; }),
                     stack_.end());
    }
    bool Visible(const Top& top) const {
        if (!top.mapped || top.width <= 0 || top.height <= 0) return false;
        if (top.x >= screen_->width_in_pixels || top.y >= screen_->height_in_pixels || top.x + top.width <= 0 ||
            top.y + top.height <= 0)
            return false;
        auto it = std::find_if(stack_.begin(), stack_.end(), [&top](const Top& t) { return t.window == top.window; });
        if (it == stack_.end()) return false;
        for (++it; it != stack_.end(); ++it) {
            if (it->mapped && it->x <= top.x && it->y <= top.y && it->x + it->width >= top.x + top.width &&
                it->y + it->height >= top.y + top.height)
                return false;
        }
        return true;
    }

    xcb_screen_t* screen_;
    std::vector<Top> stack_;
};

int Watch(xcb_connection_t* c, xcb_screen_t* screen) {
    const std::uint32_t rootMask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, rootMask);
    xcb_flush(c);
    std::printf("idmask 0x%x\n", xcb_get_setup(c)->resource_id_mask);
    const auto start = std::chrono::steady_clock::now();
    auto ms = [start] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    // Every top-level window (clients and the manager's frames alike), and
    // where each was last seen.
    std::map<xcb_window_t, Seen> watched;
    Stack stack(c, screen);
    while (xcb_generic_event_t* raw = xcb_wait_for_event(c)) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> ev(raw, &std::free);
        const int type = ev->response_type & 0x7f;
        stack.Take(type, raw, ms());
        if (type == XCB_CREATE_NOTIFY) {
            auto* e = reinterpret_cast<xcb_create_notify_event_t*>(raw);
            if (e->parent != screen->root) continue;
            // Its own changes and those of what it holds (a frame's client).
            const std::uint32_t mask[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
            xcb_change_window_attributes(c, e->window, XCB_CW_EVENT_MASK, mask);
            watched.emplace(e->window, Seen{});
            std::printf("create 0x%x %.1f\n", e->window, ms());
        } else if (type == XCB_DESTROY_NOTIFY) {
            watched.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(raw)->window);
            std::fflush(stdout);
            continue;
        } else if (type == 0) {
            continue;  // a window that went before it could be asked about
        } else if (type == XCB_MAP_NOTIFY) {
            auto* e = reinterpret_cast<xcb_map_notify_event_t*>(raw);
            if (e->event == e->window && watched.count(e->window))
                std::printf("%s 0x%x %.1f\n", e->override_redirect ? "popup" : "map", e->window, ms());
        }
        std::vector<std::pair<xcb_get_window_attributes_cookie_t, xcb_translate_coordinates_cookie_t>> asked;
        for (const auto& [w, seen] : watched)
            asked.emplace_back(xcb_get_window_attributes(c, w), xcb_translate_coordinates(c, w, screen->root, 0, 0));
        std::size_t i = 0;
        for (auto& [w, seen] : watched) {
            std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
                xcb_get_window_attributes_reply(c, asked[i].first, nullptr), &std::free);
            std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> place(
                xcb_translate_coordinates_reply(c, asked[i].second, nullptr), &std::free);
            ++i;
            if (!attributes || !place) continue;
            Seen now{attributes->map_state == XCB_MAP_STATE_VIEWABLE, place->dst_x, place->dst_y};
            if (!now.viewable) now.x = now.y = 0;
            if (now == seen) continue;
            if (now.viewable)
                std::printf("shown 0x%x %d %d %.1f\n", w, now.x, now.y, ms());
            else
                std::printf("hidden 0x%x %.1f\n", w, ms());
            seen = now;
        }
        std::fflush(stdout);
    }
    return 0;
}

// A key whose first keysym is the one asked for gives it with no modifier.
int Keycode(xcb_connection_t* c, xcb_keysym_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
    auto cookie = xcb_get_keyboard_mapping(c, xcb_keycode_t(first), std::uint8_t(count));
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> map(
        xcb_get_keyboard_mapping_reply(c, cookie, nullptr), &std::free);
    if (!map) return 1;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(map.get());
    const int perKey = map->keysyms_per_keycode;
    for (int i = 0; perKey > 0 && i < count; ++i)
        if (keysyms[i * perKey] == keysym) {
            std::printf("%d\n", first + i);
            return 0;
        }
    std::fprintf(stderr, "xrequest: no key gives keysym 0x%x unmodified\n", keysym);
    return 1;
}

// Other clients may listen to a window's keys too: the program still gets
// every one.
int Keys(xcb_connection_t* c, xcb_window_t w) {
    const std::uint32_t mask[] = {XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                  XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    if (xcb_generic_error_t* error =
            xcb_request_check(c, xcb_change_window_attributes_checked(c, w, XCB_CW_EVENT_MASK, mask))) {
        std::fprintf(stderr, "xrequest: window 0x%x: X error %d\n", w, error->error_code);
        std::free(error);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    while (xcb_generic_event_t* raw = xcb_wait_for_event(c)) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> ev(raw, &std::free);
        const int type = ev->response_type & 0x7f;
        if (type == XCB_DESTROY_NOTIFY) return 0;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) continue;
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(raw);
        std::printf("%s %d 0x%x\n", type == XCB_KEY_PRESS ? "press" : "release", key->detail, key->state);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string what = argc > 1 ? argv[1] : "";
    const bool selection = (what == "clipboard" || what == "clear") && (argc == 2 || argc == 3);
    const bool noArgument = what == "managed" || what == "watch";
    const bool oneArgument = what == "close" || what == "panel" || what == "keycode" || what == "keys";
    if (!((oneArgument && argc == 3) || selection || (noArgument && argc == 2))) {
        std::fprintf(stderr,
                     "usage: xrequest close WINDOW | clipboard [SELECTION] | clear [SELECTION] | panel HEIGHT | "
                     "managed | watch | keycode KEYSYM | keys WINDOW\n");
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
    const int code = what == "close"     ? Close(c, xcb_window_t(std::strtoul(argv[2], nullptr, 0)))
                     : what == "panel"   ? Panel(c, it.data, std::atoi(argv[2]))
                     : what == "managed" ? Managed(c, it.data)
                     : what == "watch"   ? Watch(c, it.data)
                     : what == "clear"   ? Clear(c, it.data, selectionName)
                     : what == "keycode" ? Keycode(c, xcb_keysym_t(std::strtoul(argv[2], nullptr, 0)))
                     : what == "keys"    ? Keys(c, xcb_window_t(std::strtoul(argv[2], nullptr, 0)))
                                         : Clipboard(c, it.data, selectionName);
    xcb_disconnect(c);
    return code;
}
