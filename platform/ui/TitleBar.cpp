#include "platform/ui/TitleBar.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWidget>
#include <QWindow>

#include "platform/ui/WindowPlacement.h"

#if ZELUMO_HAVE_WAYLAND
#include <cstdint>
#include <cstring>

// Only the declarations: the client library is the one Qt's Wayland
// platform has loaded already, opened by name; elsewhere it is never
// loaded.
#include <wayland-client.h>

#include "platform/ui/Loaded.h"
#endif

namespace platform {

namespace {

#if ZELUMO_HAVE_WAYLAND

// Whether the compositor offers to draw the title bars (xdg-decoration's
// manager is among its globals), asked over a connection of our own, as
// Qt's display is public only from Qt 6.5. Nothing where it can't be asked.
std::optional<bool> CompositorDecorates() {
    void* library = OpenLibrary("libwayland-client.so.0");
    if (!library) return std::nullopt;
    decltype(&wl_display_connect) wl_display_connect_;
    decltype(&wl_display_disconnect) wl_display_disconnect_;
    decltype(&wl_display_roundtrip) wl_display_roundtrip_;
    decltype(&wl_proxy_marshal_flags) wl_proxy_marshal_flags_;
    decltype(&wl_proxy_get_version) wl_proxy_get_version_;
    decltype(&wl_proxy_add_listener) wl_proxy_add_listener_;
    decltype(&wl_proxy_destroy) wl_proxy_destroy_;
    const auto* registryInterface = static_cast<const wl_interface*>(dlsym(library, "wl_registry_interface"));
    if (!registryInterface || !ZELUMO_RESOLVE(library, wl_display_connect) ||
        !ZELUMO_RESOLVE(library, wl_display_disconnect) || !ZELUMO_RESOLVE(library, wl_display_roundtrip) ||
        !ZELUMO_RESOLVE(library, wl_proxy_marshal_flags) || !ZELUMO_RESOLVE(library, wl_proxy_get_version) ||
        !ZELUMO_RESOLVE(library, wl_proxy_add_listener) || !ZELUMO_RESOLVE(library, wl_proxy_destroy))
        return std::nullopt;

    wl_display* display = wl_display_connect_(nullptr);
    if (!display) return std::nullopt;
    auto* proxy = reinterpret_cast<wl_proxy*>(display);
    auto* registry = wl_proxy_marshal_flags_(proxy, WL_DISPLAY_GET_REGISTRY, registryInterface,
                                             wl_proxy_get_version_(proxy), 0, nullptr);
    bool offered = false;
    static wl_registry_listener listener = {
        [](void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
            if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) *static_cast<bool*>(data) = true;
        },
        [](void*, wl_registry*, std::uint32_t) {},
    };
    std::optional<bool> answer;
    if (registry) {
        wl_proxy_add_listener_(registry, reinterpret_cast<void (**)(void)>(&listener), &offered);
        if (wl_display_roundtrip_(display) >= 0) answer = offered;
        wl_proxy_destroy_(registry);
    }
    wl_display_disconnect_(display);
    return answer;
}

#endif

constexpr char kBarName[] = "ZelumoTitleBar";

class TitleBar;

// One of the bar's buttons, drawn as the style draws that part of a title
// bar. It takes no focus, as a window manager's buttons take none.
class TitleButton final : public QAbstractButton {
public:
    TitleButton(TitleBar* bar, QStyle::SubControl part, const QString& name, std::function<void()> act);

    QStyle::SubControl Part() const { return part_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TitleBar* bar_;
    QStyle::SubControl part_;
};

class TitleBar final : public QWidget {
public:
    TitleBar(QWidget* window, bool minimise) : QWidget(window), window_(window), minimise_(minimise) {
        setObjectName(QLatin1String(kBarName));
        // The desktop's font, as a window manager's title, not the window's.
        setFont(QApplication::font());
        if (minimise_)
            buttons_.push_back(new TitleButton(this, QStyle::SC_TitleBarMinButton, QStringLiteral("Minimize"),
                                               [window] { window->showMinimized(); }));
        buttons_.push_back(new TitleButton(this, QStyle::SC_TitleBarCloseButton, QStringLiteral("Close"),
                                           [window] { window->close(); }));
        window->installEventFilter(this);
        resize(window->width(), Height());
    }

    QStyleOptionTitleBar Option() const {
        QStyleOptionTitleBar option;
        option.initFrom(this);
        option.text = window_->windowTitle();
        // The style puts a close button only with a system menu.
        option.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (minimise_) option.titleBarFlags |= Qt::WindowMinimizeButtonHint;
        option.titleBarState = window_->windowState();
        option.icon = window_->windowIcon();
        option.subControls = QStyle::SC_TitleBarLabel | QStyle::SC_TitleBarSysMenu;
        option.activeSubControls = QStyle::SC_None;
        if (window_->isActiveWindow()) {
            option.state |= QStyle::State_Active;
            option.titleBarState |= Qt::WindowActive;
            option.palette.setCurrentColorGroup(QPalette::Active);
        } else {
            option.state &= ~QStyle::State_Active;
            option.palette.setCurrentColorGroup(QPalette::Inactive);
        }
        return option;
    }

    int Height() const {
        const QStyleOptionTitleBar option = Option();
        return style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, this);
    }

    // The bar across the window's top, each button where the style puts it.
    void Place() {
        setGeometry(0, 0, window_->width(), Height());
        const QStyleOptionTitleBar option = Option();
        for (TitleButton* button : buttons_)
            button->setGeometry(style()->subControlRect(QStyle::CC_TitleBar, &option, button->Part(), this));
        raise();
    }

    // The window grows wide enough for the whole title, in the bold face
    // some styles draw it in.
    void Fit() {
        Place();
        const QStyleOptionTitleBar option = Option();
        const QRect label = style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel, this);
        QFont bold = font();
        bold.setBold(true);
        const QString title = window_->windowTitle();
        const int text =
            std::max(QFontMetrics(font()).horizontalAdvance(title), QFontMetrics(bold).horizontalAdvance(title));
        // A little air on each side, as the style's own buttons have.
        constexpr int kAir = 4;
        WidenTo(window_, width() - label.width() + text + 2 * kAir);
        Place();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Resize: Place(); break;
        case QEvent::WindowTitleChange:
            Fit();
            update();
            break;
        case QEvent::ActivationChange:
        case QEvent::WindowStateChange:
        case QEvent::PaletteChange:
            update();
            for (TitleButton* button : buttons_) button->update();
            break;
        default: break;
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QStyleOptionTitleBar option = Option();
        style()->drawComplexControl(QStyle::CC_TitleBar, &option, &painter, this);
    }

    void mousePressEvent(QMouseEvent* event) override {
        // The compositor moves the window: a program can't place its own.
        if (event->button() == Qt::LeftButton && window_->windowHandle()) window_->windowHandle()->startSystemMove();
        event->accept();
    }
    // A window of fixed size has nothing to maximise.
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }

private:
    QWidget* window_;
    bool minimise_;
    std::vector<TitleButton*> buttons_;
};

TitleButton::TitleButton(TitleBar* bar, QStyle::SubControl part, const QString& name, std::function<void()> act)
    : QAbstractButton(bar), bar_(bar), part_(part) {
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(name);
    setToolTip(name);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, std::move(act));
}

void TitleButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionTitleBar option = bar_->Option();
    option.subControls = part_;
    if (isDown() || underMouse()) {
        option.activeSubControls = part_;
        option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_MouseOver;
    }
    // The whole bar's picture, of which this button shows its own part.
    painter.translate(-pos());
    style()->drawComplexControl(QStyle::CC_TitleBar, &option, &painter, bar_);
}

}  // namespace

bool DrawsOwnTitleBars() {
    static const bool own = [] {
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return false;
        if (!qEnvironmentVariableIsEmpty("QT_WAYLAND_DISABLE_WINDOWDECORATION")) return false;
#if ZELUMO_HAVE_WAYLAND
        const std::optional<bool> decorates = CompositorDecorates();
        return decorates.has_value() && !*decorates;
#else
        // Unasked, Qt's own title bar stays.
        return false;
#endif
    }();
    return own;
}

void AddTitleBar(QWidget* window) {
    if (window->findChild<QWidget*>(QLatin1String(kBarName), Qt::FindDirectChildrenOnly)) return;
    // Qt drops the frameless hint from a window that asks for a title or
    // buttons: those are the bar's now.
    Qt::WindowFlags flags = window->windowFlags();
    const bool minimise = flags.testFlag(Qt::WindowMinimizeButtonHint);
    flags &= ~(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
               Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
    window->setWindowFlags(flags | Qt::FramelessWindowHint);
    auto* bar = new TitleBar(window, minimise);
    const int height = bar->height();
    if (window->layout()) {
        QMargins margins = window->contentsMargins();
        margins.setTop(margins.top() + height);
        window->setContentsMargins(margins);
    } else {
        for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child != bar) child->move(child->x(), child->y() + height);
        if (window->minimumSize() == window->maximumSize())
            window->setFixedSize(window->width(), window->height() + height);
        else
            window->resize(window->width(), window->height() + height);
    }
    bar->Fit();
    bar->show();
}

void TitleBarWhereNeeded(QWidget* window) {
    if (window->minimumSize() == window->maximumSize() && DrawsOwnTitleBars()) AddTitleBar(window);
}

}  // namespace platform
