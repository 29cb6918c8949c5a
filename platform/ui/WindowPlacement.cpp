#include "platform/ui/WindowPlacement.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#if ZELUMO_HAVE_XCB
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>
#endif

namespace platform {

namespace {

// What Qt knows of the frame: nothing before the window is first shown.
QMargins QtFrame(QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// The whole screen, panels or not.
QRect ScreenArea(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

// The client area's place that centres a frame of these margins.
QPoint CentredClient(const QRect& area, QSize client, QMargins frame) {
    const QSize outer = client.grownBy(frame);
    return {area.left() + (area.width() - outer.width()) / 2 + frame.left(),
            area.top() + (area.height() - outer.height()) / 2 + frame.top()};
}

#if ZELUMO_HAVE_XCB

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Own(T* reply) {
    return Reply<T>(reply, &std::free);
}

// Qt's own connection, on the X11 platform only.
xcb_connection_t* X11() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

enum AtomId {
    kFrameExtents,
    kRequestFrameExtents,
    kSupported,
    kSupportingWmCheck,
    kWmState,
    kWmStateBelow,
    kWmStateSkipTaskbar,
    kWmStateSkipPager,
    kWmWindowType,
    kMotifWmHints,
    kAtomCount
};

// Asked of the server once, all in one round trip.
xcb_atom_t Atom(xcb_connection_t* c, AtomId id) {
    static const std::array<xcb_atom_t, kAtomCount> atoms = [c] {
        const char* const names[kAtomCount] = {"_NET_FRAME_EXTENTS",
                                               "_NET_REQUEST_FRAME_EXTENTS",
                                               "_NET_SUPPORTED",
                                               "_NET_SUPPORTING_WM_CHECK",
                                               "_NET_WM_STATE",
                                               "_NET_WM_STATE_BELOW",
                                               "_NET_WM_STATE_SKIP_TASKBAR",
                                               "_NET_WM_STATE_SKIP_PAGER",
                                               "_NET_WM_WINDOW_TYPE",
                                               "_MOTIF_WM_HINTS"};
        std::array<xcb_intern_atom_cookie_t, kAtomCount> cookies{};
        for (int i = 0; i < kAtomCount; ++i)
            cookies[i] = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(names[i])), names[i]);
        std::array<xcb_atom_t, kAtomCount> found{};
        for (int i = 0; i < kAtomCount; ++i) {
            const auto reply = Own(xcb_intern_atom_reply(c, cookies[i], nullptr));
            found[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        }
        return found;
    }();
    return atoms[id];
}

// A property of 32-bit items, empty when it is not set.
std::vector<std::uint32_t> Property32(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
    std::vector<std::uint32_t> values;
    const auto reply = Own(xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 1024), nullptr));
    if (reply && reply->format == 32 && reply->type == type) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        values.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
    }
    return values;
}

// Device pixels to the window's logical margins.
QMargins Logical(QWidget* window, std::int64_t left, std::int64_t right, std::int64_t top, std::int64_t bottom) {
    const qreal ratio = window->devicePixelRatioF();
    auto logical = [ratio](std::int64_t px) { return qRound(qreal(px) / ratio); };
    return {logical(left), logical(top), logical(right), logical(bottom)};
}

// The frame the manager tells for a window: set once it frames the window,
// or as an estimate when asked in advance. fluxbox's estimate comes from its
// theme alone and counts a resize handle along the bottom, which a window
// of a fixed size never gets: there the bottom is as thick as the sides.
std::optional<QMargins> ExtentsProperty(xcb_connection_t* c, xcb_window_t w, QWidget* window) {
    const auto v = Property32(c, w, Atom(c, kFrameExtents), XCB_ATOM_CARDINAL);
    if (v.size() != 4) return std::nullopt;
    QMargins frame = Logical(window, v[0], v[1], v[2], v[3]);
    if (window->minimumSize() == window->maximumSize())
        frame.setBottom(std::min(frame.bottom(), std::max(frame.left(), frame.right())));
    return frame;
}

// The window manager, as far as placing windows goes.
struct Manager {
    xcb_window_t root = XCB_NONE;
    bool present = false;  // someone decides where windows go
    bool ewmh = false;     // a manager of today: it tells frames, and centre gravity works
    bool answers = false;  // it lists the request for a window's frame in advance
};

Manager CurrentManager(xcb_connection_t* c, xcb_window_t w) {
    Manager m;
    const auto tree = Own(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
    if (!tree) return m;
    m.root = tree->root;
    const auto root = Own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, m.root), nullptr));
    m.present = root && (root->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
    if (!m.present) return m;
    // A manager that has ended leaves its check window's id behind, not the
    // window itself.
    const auto check = Property32(c, m.root, Atom(c, kSupportingWmCheck), XCB_ATOM_WINDOW);
    m.ewmh = check.size() == 1 && Property32(c, check[0], Atom(c, kSupportingWmCheck), XCB_ATOM_WINDOW) == check;
    if (m.ewmh) {
        const auto supported = Property32(c, m.root, Atom(c, kSupported), XCB_ATOM_ATOM);
        m.answers = std::find(supported.begin(), supported.end(), Atom(c, kRequestFrameExtents)) != supported.end();
    }
    return m;
}

using Clock = std::chrono::steady_clock;

// How long a window may wait for the manager, in all: a manager that
// answers does so within a millisecond or two.
Clock::time_point Deadline(QWidget* window) {
    static const char* const kProperty = "zelumo-frame-deadline";
    const QVariant known = window->property(kProperty);
    if (known.isValid()) return Clock::time_point(Clock::duration(known.toLongLong()));
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(45);
    window->setProperty(kProperty, qint64(deadline.time_since_epoch().count()));
    return deadline;
}

// Polls until done() or the deadline, a millisecond apart.
template <typename Done>
bool WaitFor(Clock::time_point deadline, Done done) {
    for (;;) {
        if (done()) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Whether the manager answers the request for a window's frame before the
// window is mapped. Some list the request but answer only once the window
// is mapped (fluxbox): once that is seen, they are not asked again.
struct Answering {
    bool ever = false;
    bool onlyWhenMapped = false;
};

Answering& AnsweringSeen() {
    static Answering seen;
    return seen;
}

// What the manager answers in advance, waiting for it a little.
std::optional<QMargins> AskedFrame(xcb_connection_t* c, const Manager& m, xcb_window_t w, QWidget* window) {
    if (!m.answers || AnsweringSeen().onlyWhenMapped) return std::nullopt;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = Atom(c, kRequestFrameExtents);
    xcb_send_event(c, 0, m.root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
    std::optional<QMargins> answer;
    if (!WaitFor(Deadline(window), [&] { return bool(answer = ExtentsProperty(c, w, window)); })) return std::nullopt;
    AnsweringSeen().ever = true;
    return answer;
}

// The frame around a window the manager shows: the extents it sets, else
// its own frame window holding ours (twm sets no extents).
std::optional<QMargins> ShownFrame(xcb_connection_t* c, xcb_window_t w, QWidget* window) {
    if (auto extents = ExtentsProperty(c, w, window)) return extents;
    xcb_window_t top = w;
    xcb_window_t root = XCB_NONE;
    for (int depth = 0;; ++depth) {
        const auto tree = Own(xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr));
        if (!tree || depth == 16) return std::nullopt;
        root = tree->root;
        if (tree->parent == root) break;
        top = tree->parent;
    }
    if (top == w) return QMargins();  // not reparented: no frame
    const auto frame = Own(xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr));
    const auto client = Own(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    const auto at = Own(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr));
    if (!frame || !client || !at) return std::nullopt;
    // A window's place is that of its border's outer corner.
    const int right = frame->x + frame->width + 2 * frame->border_width;
    const int bottom = frame->y + frame->height + 2 * frame->border_width;
    return Logical(window, at->dst_x - frame->x, right - (at->dst_x + client->width), at->dst_y - frame->y,
                   bottom - (at->dst_y + client->height));
}

// Windows whose frames may differ: a dialog or not, resizable or not.
using Kind = std::pair<Qt::WindowType, bool>;

Kind KindOf(QWidget* window) {
    return {window->windowType() == Qt::Dialog ? Qt::Dialog : Qt::Window,
            window->minimumSize() == window->maximumSize()};
}

// Frames learned from windows the manager has shown, by kind.
std::map<Kind, QMargins>& Learned() {
    static std::map<Kind, QMargins> learned;
    return learned;
}

// A window of ours the manager shows, of this kind or (any kind) another.
QWidget* ShownWindow(QWidget* window, bool sameKind) {
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || !other->windowHandle() || !other->windowHandle()->isExposed())
            continue;
        const Qt::WindowType type = other->windowType();
        if (type != Qt::Window && type != Qt::Dialog) continue;
        if (!sameKind || KindOf(other) == KindOf(window)) return other;
    }
    return nullptr;
}

void CopyProperty(xcb_connection_t* c, xcb_window_t from, xcb_window_t to, xcb_atom_t property) {
    const auto reply = Own(
        xcb_get_property_reply(c, xcb_get_property(c, 0, from, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE) return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, to, property, reply->type, reply->format,
                        std::uint32_t(xcb_get_property_value_length(reply.get()) * 8 / reply->format),
                        xcb_get_property_value(reply.get()));
}

// ICCCM's normal hints: flags, then x, y, width, height, min, max, ...
constexpr int kNormalHintsItems = 18;
constexpr std::uint32_t kUSPosition = 1u << 0;
constexpr std::uint32_t kPPosition = 1u << 2;
constexpr std::uint32_t kPSize = 1u << 3;
constexpr std::uint32_t kPMinSize = 1u << 4;
constexpr std::uint32_t kPMaxSize = 1u << 5;
constexpr std::uint32_t kPWinGravity = 1u << 9;
constexpr int kWinGravityItem = 17;

// The first window of a kind that a manager which tells nothing in
// advance frames: a stand-in of that kind, out of sight, for as long as
// the manager takes (within the window's wait), then gone.
std::optional<QMargins> ProbedFrame(xcb_connection_t* c, const Manager& m, QWidget* window) {
    const auto like = xcb_window_t(window->winId());
    const std::uint16_t size = 32;
    // Where no one can see it, frame and all: a manager of today stacks it
    // below our windows, so it goes under one of ours that is shown,
    // wherever the player has put it (fluxbox pulls a window put off the
    // screen onto it); an older one (twm) stacks it on top, but puts it
    // where asked, off the screen.
    int x = -4 * size;
    int y = -4 * size;
    if (QWidget* shown = m.ewmh ? ShownWindow(window, false) : nullptr) {
        const auto over = xcb_window_t(shown->winId());
        const auto area = Own(xcb_get_geometry_reply(c, xcb_get_geometry(c, over), nullptr));
        const auto at =
            Own(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, over, m.root, 0, 0), nullptr));
        if (area && at) {
            x = at->dst_x + (area->width - size) / 2;
            y = at->dst_y + (area->height - size) / 2;
        }
    }
    const xcb_window_t probe = xcb_generate_id(c);
    const std::uint32_t noBackground[] = {XCB_BACK_PIXMAP_NONE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, m.root, std::int16_t(x), std::int16_t(y), size, size, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP, noBackground);
    // The decorations asked for, the type and the owner: those of the window.
    for (AtomId id : {kMotifWmHints, kWmWindowType}) CopyProperty(c, like, probe, Atom(c, id));
    CopyProperty(c, like, probe, XCB_ATOM_WM_TRANSIENT_FOR);
    const bool fixed = KindOf(window).second;
    std::array<std::uint32_t, kNormalHintsItems> hints{};
    // Placed by its client area, as Qt places ours (static gravity).
    hints[0] = kUSPosition | kPPosition | kPSize | kPWinGravity | (fixed ? kPMinSize | kPMaxSize : 0);
    hints[1] = std::uint32_t(x);
    hints[2] = std::uint32_t(y);
    hints[3] = hints[4] = size;
    if (fixed) hints[5] = hints[6] = hints[7] = hints[8] = size;
    hints[kWinGravityItem] = XCB_GRAVITY_STATIC;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, probe, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                        kNormalHintsItems, hints.data());
    // Never focused, listed nowhere.
    const std::uint32_t wmHints[9] = {1, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, probe, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, wmHints);
    const xcb_atom_t states[] = {Atom(c, kWmStateBelow), Atom(c, kWmStateSkipTaskbar), Atom(c, kWmStateSkipPager)};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, probe, Atom(c, kWmState), XCB_ATOM_ATOM, 32, 3, states);
    xcb_map_window(c, probe);
    xcb_flush(c);
    std::optional<QMargins> frame;
    WaitFor(Deadline(window), [&] {
        if (m.ewmh) return bool(frame = ExtentsProperty(c, probe, window));
        const auto tree = Own(xcb_query_tree_reply(c, xcb_query_tree(c, probe), nullptr));
        return tree && tree->parent != m.root && bool(frame = ShownFrame(c, probe, window));
    });
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    return frame;
}

// The frame this window will get, where it can be known before it is
// shown. A zero answer is no answer: metacity and Mutter answer so for a
// window without a close box, then give it a title bar.
std::optional<QMargins> KnownFrame(xcb_connection_t* c, const Manager& m, QWidget* window, bool mayProbe) {
    const auto w = xcb_window_t(window->winId());
    // A zero left from an earlier answer in advance is no answer either.
    if (auto own = ExtentsProperty(c, w, window); own && !own->isNull()) return own;
    if (!m.present) return QMargins();
    const Kind kind = KindOf(window);
    if (auto asked = AskedFrame(c, m, w, window); asked && !asked->isNull()) {
        Learned()[kind] = *asked;
        return asked;
    }
    if (QWidget* alike = ShownWindow(window, true)) {
        if (auto shown = ShownFrame(c, xcb_window_t(alike->winId()), window)) Learned()[kind] = *shown;
    }
    if (auto learned = Learned().find(kind); learned != Learned().end()) return learned->second;
    if (!mayProbe) return std::nullopt;
    auto probed = ProbedFrame(c, m, window);
    if (probed) Learned()[kind] = *probed;
    return probed;
}

// Centre gravity: the manager puts the frame's centre where the client's
// centre was asked to be, whatever frame it gives, with nothing to know
// beforehand. Qt writes the window's normal hints itself (static gravity)
// as it maps the window, so they are changed after Qt's writing and before
// the manager can read them: the server is held for the few requests in
// between, all of them ours.
class CentreGravityOnShow : public QObject {
public:
    static constexpr const char* kName = "zelumo-centre-gravity";

    // asked: the manager was asked for the frame and has not answered yet.
    CentreGravityOnShow(xcb_connection_t* c, QWidget* window, bool asked)
        : QObject(window), c_(c), window_(window), asked_(asked) {
        setObjectName(QLatin1String(kName));
        window->installEventFilter(this);
    }
    ~CentreGravityOnShow() override { Release(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) return false;
        // Sent before the window is mapped, and after.
        if (event->type() == QEvent::Show && !event->spontaneous() && !held_) {
            xcb_grab_server(c_);
            held_ = true;
            // Whatever happens in between, the server is let go.
            QTimer::singleShot(0, this, [this] { Release(); });
        } else if (event->type() == QEvent::ShowToParent && held_) {
            NoteAnswering();
            SetCentreGravity();
            Release();
            window_->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    // The manager cannot have mapped the window yet: a frame it has set by
    // now was set in advance, however late; none means it answers only
    // once the window is mapped.
    void NoteAnswering() {
        if (!asked_ || AnsweringSeen().ever) return;
        if (ExtentsProperty(c_, xcb_window_t(window_->winId()), window_))
            AnsweringSeen().ever = true;
        else
            AnsweringSeen().onlyWhenMapped = true;
    }

    void SetCentreGravity() {
        const auto w = xcb_window_t(window_->winId());
        const auto reply = Own(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, kNormalHintsItems),
            nullptr));
        std::array<std::uint32_t, kNormalHintsItems> hints{};
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
            const int items = std::min(kNormalHintsItems, xcb_get_property_value_length(reply.get()) / 4);
            std::copy(data, data + items, hints.begin());
        }
        hints[0] |= kPWinGravity;
        hints[kWinGravityItem] = XCB_GRAVITY_CENTER;
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                            kNormalHintsItems, hints.data());
    }

    void Release() {
        if (!held_) return;
        held_ = false;
        xcb_ungrab_server(c_);
        xcb_flush(c_);
    }

    xcb_connection_t* c_;
    QWidget* window_;
    bool asked_;
    bool held_ = false;
};

#endif

}  // namespace

QMargins FrameExtents(QWidget* window) {
#if ZELUMO_HAVE_XCB
    if (xcb_connection_t* c = X11()) {
        const Manager m = CurrentManager(c, xcb_window_t(window->winId()));
        if (auto known = KnownFrame(c, m, window, true)) return *known;
        // Nothing better: the frame of any window of ours it shows.
        if (QWidget* other = ShownWindow(window, false)) {
            if (auto shown = ShownFrame(c, xcb_window_t(other->winId()), window)) return *shown;
        }
        return {};
    }
#endif
    return QtFrame(window);
}

void CenterOnScreen(QWidget* window) {
    const QRect area = ScreenArea(window);
    if (area.isEmpty()) return;
#if ZELUMO_HAVE_XCB
    if (xcb_connection_t* c = X11()) {
        const Manager m = CurrentManager(c, xcb_window_t(window->winId()));
        // A manager that tells frames honours centre gravity: it needs no
        // stand-in window.
        if (auto known = KnownFrame(c, m, window, !m.ewmh)) {
            window->setGeometry(QRect(CentredClient(area, window->size(), *known), window->size()));
            return;
        }
        // The client centred; the manager centres the frame on it.
        window->setGeometry(QRect(CentredClient(area, window->size(), {}), window->size()));
        if (!window->findChild<QObject*>(QLatin1String(CentreGravityOnShow::kName), Qt::FindDirectChildrenOnly))
            new CentreGravityOnShow(c, window, m.answers);
        return;
    }
#endif
    // Elsewhere the program knows of no frame in advance.
    window->setGeometry(QRect(CentredClient(area, window->size(), QtFrame(window)), window->size()));
}

void OverMainWindow(QWidget* window) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == window || !qobject_cast<QMainWindow*>(top) || !top->windowHandle()) continue;
        // The native window is made now, so that it carries the parent from
        // its first request on.
        window->winId();
        window->windowHandle()->setTransientParent(top->windowHandle());
        return;
    }
}

int QtTitleBarWidth(QWidget* window) {
    QWindow* handle = window->windowHandle();
    if (!handle || !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return 0;
    const QMargins frame = handle->frameMargins();
    if (frame.top() <= 0) return 0;
    // Qt's title bar (its decoration "bradient") keeps 77 pixels on the
    // right for its three buttons, draws the title at 14 pixels and centres
    // it on the whole bar as wide as the application's font makes it.
    constexpr int kButtons = 77;
    QFont drawn;
    drawn.setPixelSize(14);
    const int wide = QFontMetrics(drawn).horizontalAdvance(handle->title());
    const int centred = std::min(wide, QFontMetrics(QFont()).horizontalAdvance(handle->title()));
    const int outer = 2 * wide - centred + 2 * kButtons;
    return outer - frame.left() - frame.right();
}

void WidenTo(QWidget* window, int width) {
    if (width <= window->width()) return;
    if (window->minimumWidth() != window->maximumWidth()) {
        window->setMinimumWidth(width);
        window->resize(width, window->height());
        return;
    }
    const int shift = (width - window->width() + 1) / 2;
    for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->move(child->x() + shift, child->y());
    window->setFixedSize(window->width() + 2 * shift, window->height());
}

void WidenForQtTitleBar(QWidget* window) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    // The frame is known once the native window is shown, before its first
    // picture.
    class OnShow : public QObject {
    public:
        explicit OnShow(QWidget* w) : QObject(w), window_(w) { w->installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() != QEvent::Show) return false;
            window_->removeEventFilter(this);
            QTimer::singleShot(0, window_, [w = window_] { Widen(w); });
            deleteLater();
            return false;
        }

    private:
        static void Widen(QWidget* w) { WidenTo(w, QtTitleBarWidth(w)); }
        QWidget* window_;
    };
    new OnShow(window);
}

}  // namespace platform
