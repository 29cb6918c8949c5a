#include "platform/ui/WindowPlacement.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#if ZELUMO_HAVE_XCB
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#endif

namespace platform {

namespace {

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

// Qt's own connection, on the X11 platform only.
xcb_connection_t* X11() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

template <typename T>
std::unique_ptr<T, decltype(&std::free)> Own(T* reply) {
    return {reply, &std::free};
}

enum AtomId { kFrameExtents, kRequestFrameExtents, kSupported, kAtomCount };

// Asked of the server once, all in one round trip.
xcb_atom_t Atom(xcb_connection_t* c, AtomId id) {
    static const std::array<xcb_atom_t, kAtomCount> atoms = [c] {
        const char* const names[kAtomCount] = {"_NET_FRAME_EXTENTS", "_NET_REQUEST_FRAME_EXTENTS", "_NET_SUPPORTED"};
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

xcb_window_t Root(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// Whether the manager lists the request for a window's frame in advance.
bool AnswersInAdvance(xcb_connection_t* c) {
    const auto reply = Own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, Root(c), Atom(c, kSupported), XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const auto* end = atoms + xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, end, Atom(c, kRequestFrameExtents)) != end;
}

void AskForFrame(xcb_connection_t* c, xcb_window_t w) {
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = Atom(c, kRequestFrameExtents);
    xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
}

// The frame the manager has told for the window, in logical pixels; none
// where it has told nothing yet. metacity and Mutter tell 0, 0, 0, 0 in
// advance for a window without a close box, then give it a title bar.
std::optional<QMargins> ToldFrame(xcb_connection_t* c, QWidget* window) {
    const auto w = xcb_window_t(window->winId());
    const auto reply = Own(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, Atom(c, kFrameExtents), XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16) return std::nullopt;
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const qreal ratio = window->devicePixelRatioF();
    auto logical = [ratio](std::uint32_t px) { return qRound(qreal(px) / ratio); };
    // Left, right, top, bottom.
    return QMargins(logical(v[0]), logical(v[2]), logical(v[1]), logical(v[3]));
}

// ICCCM's normal hints: flags, then x, y, width, height, min, max, ...,
// the window's gravity last.
constexpr int kNormalHintsItems = 18;
constexpr std::uint32_t kUSPosition = 1u << 0;
constexpr std::uint32_t kPPosition = 1u << 2;
constexpr std::uint32_t kPWinGravity = 1u << 9;
constexpr int kWinGravityItem = 17;

// Gives the window this gravity and asks for the place `at` (logical
// pixels) under it. The hints and the request go out together, so that
// the manager reads the request with the new gravity.
void PlaceWithGravity(xcb_connection_t* c, QWidget* window, std::uint32_t gravity, QPoint at) {
    const auto w = xcb_window_t(window->winId());
    const auto reply = Own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, kNormalHintsItems), nullptr));
    std::array<std::uint32_t, kNormalHintsItems> hints{};
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        const int items = std::min(kNormalHintsItems, xcb_get_property_value_length(reply.get()) / 4);
        std::copy(data, data + items, hints.begin());
    }
    const qreal ratio = window->devicePixelRatioF();
    const auto x = std::int32_t(qRound(at.x() * ratio));
    const auto y = std::int32_t(qRound(at.y() * ratio));
    hints[0] |= kUSPosition | kPPosition | kPWinGravity;
    hints[1] = std::uint32_t(x);
    hints[2] = std::uint32_t(y);
    hints[kWinGravityItem] = gravity;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                        kNormalHintsItems, hints.data());
    const std::uint32_t place[] = {std::uint32_t(x), std::uint32_t(y)};
    xcb_configure_window(c, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    xcb_flush(c);
}

// Where the client is on the screen now, in logical pixels.
std::optional<QPoint> ClientPlace(xcb_connection_t* c, QWidget* window) {
    const auto w = xcb_window_t(window->winId());
    const auto at = Own(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, Root(c), 0, 0), nullptr));
    if (!at) return std::nullopt;
    const qreal ratio = window->devicePixelRatioF();
    return QPoint(qRound(at->dst_x / ratio), qRound(at->dst_y / ratio));
}

// Around the window's first showing. Just before Qt maps it, a frame the
// manager has told by then places the client exactly under Qt's static
// gravity. Otherwise, just after the map (Qt writes the normal hints itself
// as it maps), a window whose manager tells frames in advance waits for
// its answer, late as it is (openbox and icewm misread centre gravity);
// elsewhere, and where the answer was no frame at all, the window gets
// centre gravity and asks for its centred place again, so that the manager
// centres whatever frame it draws. A frame the manager tells after the map
// that differs from the one the window was placed by (fluxbox's answer in
// advance counts a resize handle a window of one size never gets) puts a
// window left off the centre there. Then it goes.
class CentreOnShow : public QObject, public QAbstractNativeEventFilter {
public:
    static constexpr const char* kName = "zelumo-centre-on-show";

    // asked: the manager was asked for the frame.
    CentreOnShow(xcb_connection_t* c, QWidget* window, bool asked)
        : QObject(window), c_(c), window_(window), id_(xcb_window_t(window->winId())), asked_(asked) {
        setObjectName(QLatin1String(kName));
        window->installEventFilter(this);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~CentreOnShow() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->spontaneous()) return false;
        if (event->type() == QEvent::Show && !shown_) {
            if (const auto frame = ToldFrame(c_, window_); frame && !frame->isNull()) {
                window_->setGeometry(
                    QRect(CentredClient(ScreenArea(window_), window_->size(), *frame), window_->size()));
                placedBy_ = *frame;
            }
        } else if (event->type() == QEvent::ShowToParent && !shown_) {
            shown_ = true;
            const QRect area = ScreenArea(window_);
            if (!placedBy_) {
                const auto frame = ToldFrame(c_, window_);
                if (frame && !frame->isNull()) {
                    // Come as Qt mapped the window: still exact.
                    placedBy_ = *frame;
                    PlaceWithGravity(c_, window_, XCB_GRAVITY_STATIC, CentredClient(area, window_->size(), *frame));
                } else if (frame || !asked_) {
                    PlaceWithGravity(c_, window_, XCB_GRAVITY_CENTER, CentredClient(area, window_->size(), {}));
                }
            }
        }
        return false;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (!shown_ || type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->window != id_ || notify->atom != Atom(c_, kFrameExtents)) return false;
        const auto frame = ToldFrame(c_, window_);
        if (!frame || frame->isNull() || frame == placedBy_) return false;
        const QPoint centred = CentredClient(ScreenArea(window_), window_->size(), *frame);
        const std::optional<QPoint> at = ClientPlace(c_, window_);
        if (at && (*at - centred).manhattanLength() > 1) PlaceWithGravity(c_, window_, XCB_GRAVITY_STATIC, centred);
        deleteLater();
        return false;
    }

private:
    xcb_connection_t* c_;
    QWidget* window_;
    xcb_window_t id_;
    bool asked_;
    bool shown_ = false;                // Qt has mapped it
    std::optional<QMargins> placedBy_;  // the frame told that placed it
};

#endif

}  // namespace

void CenterOnScreen(QWidget* window) {
    const QRect area = ScreenArea(window);
    if (area.isEmpty()) return;
#if ZELUMO_HAVE_XCB
    if (xcb_connection_t* c = X11()) {
        // A frame told already (a window shown before) places it at once.
        const QMargins frame = ToldFrame(c, window).value_or(QMargins());
        window->setGeometry(QRect(CentredClient(area, window->size(), frame), window->size()));
        const bool ask = frame.isNull() && AnswersInAdvance(c);
        if (ask) AskForFrame(c, xcb_window_t(window->winId()));
        if (!window->findChild<QObject*>(QLatin1String(CentreOnShow::kName), Qt::FindDirectChildrenOnly))
            new CentreOnShow(c, window, ask);
        return;
    }
#endif
    // Elsewhere the program knows of no frame in advance.
    window->setGeometry(QRect(CentredClient(area, window->size(), {}), window->size()));
}

void OverMainWindow(QWidget* window) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == window || !qobject_cast<QMainWindow*>(top) || !top->windowHandle()) continue;
        // The native window is made now, so that it carries the parent from
        // its first request on; a modal dialog (exec) then also tells the
        // compositor it is modal to that parent, where both sides know how.
        window->winId();
        window->windowHandle()->setTransientParent(top->windowHandle());
        return;
    }
}

}  // namespace platform
