/*
 * Puts a proxy around the application's style that changes only how two toolbar extension icons
 * are supplied. For these, TStyle hands out an icon backed by a StyleIconEngine, which remembers
 * the request; the first paint or query for its pixmap, size, name or nullness fetches the real
 * icon, and later calls reuse it.
 */
#include "platform/ui/Style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QWidget>

namespace platform {

namespace {

// Stands for one of the style's standard icons until it is first needed.
class StyleIconEngine final : public QIconEngine {
public:
    StyleIconEngine(const QStyle* style, QStyle::StandardPixmap which, const QWidget* widget)
        : style_(style), which_(which), widget_(widget) {}

    // A copy made before loading fetches the icon for itself; a later one carries the loaded icon
    // along.
    QIconEngine* clone() const override { return new StyleIconEngine(*this); }
    QString key() const override { return QStringLiteral("ZelumoStyleIcon"); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    QString iconName() override { return Icon().name(); }
    bool isNull() override { return Icon().isNull(); }

private:
    const QIcon& Icon() {
        if (!loaded_) {
            // Set before the fetch, so an empty result is kept and not asked for again. If the
            // style is gone by then, the icon stays null.
            loaded_ = true;
            if (style_) icon_ = style_->standardIcon(which_, nullptr, widget_);
        }
        return icon_;
    }

    // Guarded pointers, since the icon may outlive both the style and the widget.
    QPointer<const QStyle> style_;
    QStyle::StandardPixmap which_;
    // The style may draw the icon in the widget's colours.
    QPointer<const QWidget> widget_;
    QIcon icon_;
    bool loaded_ = false;
};

class TStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
        // The engine gets the base style, not this one: asking this one would return another
        // deferred icon, without end.
        if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
            return QIcon(new StyleIconEngine(baseStyle(), which, widget));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

}  // namespace

void InstallStyle() {
    // Wraps the style Qt chose for this desktop (or -style, QT_STYLE_OVERRIDE),
    // which now belongs to the wrapper.
    QApplication::setStyle(new TStyle(QApplication::style()));
}

}  // namespace platform
