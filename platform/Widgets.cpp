#include "platform/Widgets.h"

#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#if ZELUMO_HAVE_XCB
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#endif

namespace platform {

namespace {

void DrawBevel(QPainter& p, QRect& r, TBevelCut cut) {
    if (cut == TBevelCut::bvNone) return;
    const QColor light = ColorToQColor(clBtnHighlight);
    const QColor dark = ColorToQColor(clBtnShadow);
    const QColor topLeft = cut == TBevelCut::bvRaised ? light : dark;
    const QColor bottomRight = cut == TBevelCut::bvRaised ? dark : light;
    p.fillRect(r.left(), r.top(), r.width(), 1, topLeft);
    p.fillRect(r.left(), r.top(), 1, r.height(), topLeft);
    p.fillRect(r.left(), r.bottom(), r.width(), 1, bottomRight);
    p.fillRect(r.right(), r.top(), 1, r.height(), bottomRight);
    r.adjust(1, 1, -1, -1);
}

// What a screen reader learns of a panel: a panel with a caption (a tile)
// is a button named by its caption that can be pressed; one without is a
// plain pane. A bevel is a separator.
class PanelAccessible : public QAccessibleWidget {
public:
    explicit PanelAccessible(TPanel* panel) : QAccessibleWidget(panel) {}

    TPanel* Panel() const { return static_cast<TPanel*>(widget()); }

    QAccessible::Role role() const override {
        return Panel()->Caption().isEmpty() ? QAccessible::Pane : QAccessible::Button;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && Panel()->accessibleName().isEmpty()) return Panel()->Caption();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (role() == QAccessible::Button) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& action) override {
        if (action == pressAction() && role() == QAccessible::Button && Panel()->isEnabled())
            Q_EMIT Panel()->Click();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* WidgetsAccessible(const QString&, QObject* object) {
    if (auto* panel = qobject_cast<TPanel*>(object)) return new PanelAccessible(panel);
    if (auto* bevel = qobject_cast<TBevel*>(object)) return new QAccessibleWidget(bevel, QAccessible::Separator);
    return nullptr;
}

void InstallAccessible() {
    static const bool installed = (QAccessible::installFactory(WidgetsAccessible), true);
    (void)installed;
}

}  // namespace

TPanel::TPanel(QWidget* parent) : QWidget(parent) { InstallAccessible(); }

void TPanel::SetCaption(const QString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    update();
    // Screen readers hear a tile's new number, "!" or "?".
    if (accessibleName().isEmpty()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void TPanel::SetColor(TColor color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void TPanel::SetBevels(TBevelCut outer, TBevelCut inner) {
    outer_ = outer;
    inner_ = inner;
    update();
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect r = rect();
    DrawBevel(p, r, outer_);
    DrawBevel(p, r, inner_);
    const QColor fill = ColorToQColor(color_);
    p.fillRect(r, fill);
    if (!caption_.isEmpty()) {
        p.setFont(font());
        // The scheme's text on a fixed colour (a yellow tile) may not read
        // in a dark scheme.
        QColor text = palette().color(QPalette::WindowText);
        if (!IsSchemeColor(color_)) text = ReadableOn(text, fill);
        p.setPen(text);
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, caption_);
    }
}

void TPanel::mousePressEvent(QMouseEvent* e) {
    pressed_ = e->button() == Qt::LeftButton;
}

void TPanel::mouseReleaseEvent(QMouseEvent* e) {
    // A click is a left press and release over the same panel.
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    if (click) Q_EMIT Click();
}

TBevel::TBevel(QWidget* parent) : QWidget(parent) { InstallAccessible(); }

void TBevel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(0, 0, width(), 1, ColorToQColor(clBtnShadow));
    p.fillRect(0, 1, width(), 1, ColorToQColor(clBtnHighlight));
}

TTimer::TTimer(QObject* parent) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &TTimer::Timer);
}

void TTimer::SetInterval(int ms) {
    if (ms == interval_) return;
    interval_ = ms;
    if (ms > 0)
        timer_.start(ms);
    else
        timer_.stop();
}

namespace {

QIcon CheckMarkIcon() {
    // A green check mark, drawn once.
    static const QIcon icon = [] {
        QPixmap pm(18, 18);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(QColor(0, 128, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        const QPointF pts[] = {{3, 9}, {7, 14}, {15, 4}};
        p.drawPolyline(pts, 3);
        return QIcon(pm);
    }();
    return icon;
}

}  // namespace

QPushButton* MakeOKButton(QWidget* parent) {
    auto* button = new QPushButton(CheckMarkIcon(), QStringLiteral("OK"), parent);
    button->setDefault(true);
    button->setAutoDefault(true);
    return button;
}

namespace {

#if ZELUMO_HAVE_XCB
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    const auto cookie = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The CARDINAL or ATOM list of a property, empty when it is not set.
std::vector<std::uint32_t> Property32(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
    std::vector<std::uint32_t> values;
    const auto cookie = xcb_get_property(c, 0, w, property, type, 0, 1024);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (reply && reply->format == 32 && reply->type == type) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}
#endif

}  // namespace

QMargins FrameExtents(QWidget* window) {
#if ZELUMO_HAVE_XCB
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (c) {
        const auto w = xcb_window_t(window->winId());
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
        const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
        auto read = [&]() -> std::optional<QMargins> {
            const auto v = Property32(c, w, extents, XCB_ATOM_CARDINAL);
            if (v.size() != 4) return std::nullopt;
            // Device pixels, left, right, top, bottom.
            const qreal ratio = window->devicePixelRatioF();
            auto logical = [ratio](std::uint32_t px) { return qRound(px / ratio); };
            return QMargins(logical(v[0]), logical(v[2]), logical(v[1]), logical(v[3]));
        };
        if (auto known = read()) return *known;
        const auto supported = Property32(c, screen->root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
        if (std::find(supported.begin(), supported.end(), request) != supported.end()) {
            // The manager sets the extents it will give the window before
            // mapping it, so the window can be placed where it belongs at once.
            xcb_client_message_event_t ev{};
            ev.response_type = XCB_CLIENT_MESSAGE;
            ev.format = 32;
            ev.window = w;
            ev.type = request;
            xcb_send_event(c, 0, screen->root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                           reinterpret_cast<const char*>(&ev));
            xcb_flush(c);
            // A manager still starting up can take a while to answer.
            for (int i = 0; i < 1000; ++i) {
                if (auto known = read()) return *known;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
    }
#endif
    // No manager that tells: whatever Qt knows, nothing before mapping.
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

void CenterOnScreen(QWidget* window) {
    window->winId();  // the native window, whose frame the manager can tell
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QMargins m = FrameExtents(window);
    // The whole frame on the whole screen, panels or not.
    const QSize outer = window->size().grownBy(m);
    const QRect area = screen->geometry();
    const QPoint frameTopLeft(area.left() + (area.width() - outer.width()) / 2,
                              area.top() + (area.height() - outer.height()) / 2);
    // Placed by its client area, which Qt passes on as is.
    window->setGeometry(QRect(frameTopLeft + QPoint(m.left(), m.top()), window->size()));
}

}  // namespace platform
