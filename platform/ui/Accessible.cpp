/*
 * Gives screen readers their view of labels, panels and bevels through one factory that builds an
 * interface for each object Qt asks about. The interfaces keep no copy of the text: a query reads
 * the widget's caption and accessible name afresh. The notify functions are called after a caption
 * has changed. They use the same test as the interfaces, whether the accessible name is empty, so
 * an event announces the property under which the caption is then found.
 */
#include "platform/ui/Accessible.h"

#include <QAccessibleWidget>

#include "platform/ui/CustomLabel.h"
#include "platform/ui/DrawText.h"
#include "platform/ui/Panels.h"

namespace platform {

namespace {

// The caption as read: what the label paints, accelerator marks removed.
QString ReadCaption(const TCustomLabel* label) {
    return label->ShowAccelChar() ? StripAccelerator(label->Caption()) : label->Caption();
}

class LabelAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit LabelAccessible(TCustomLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    TCustomLabel* Label() const { return static_cast<TCustomLabel*>(widget()); }
    bool Named() const { return !Label()->accessibleName().isEmpty(); }

    // The caption is the name until the label has one of its own, then moves to the value. With
    // caption "12" and no name, Name gives "12"; once named "Score", Name gives "Score" and Value
    // gives "12".
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && !Named()) return ReadCaption(Label());
        if (t == QAccessible::Value && Named()) return ReadCaption(Label());
        return QAccessibleWidget::text(t);
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        // The cast must come before the conversion to void*: the value interface is a second base
        // at its own address, which a plain this would miss.
        if (t == QAccessible::ValueInterface && Named()) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // A counter's value is the number its caption shows.
    QVariant currentValue() const override {
        bool ok = false;
        const int value = Label()->Caption().toInt(&ok);
        // toInt also returns 0 for text that is no number, so ok decides: "0" gives 0, while "" or
        // "?" gives an invalid QVariant.
        return ok ? QVariant(value) : QVariant();
    }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return {}; }
    QVariant minimumValue() const override { return {}; }
    QVariant minimumStepSize() const override { return {}; }
};

class PanelAccessible : public QAccessibleWidget {
public:
    explicit PanelAccessible(TPanel* panel) : QAccessibleWidget(panel) {}

    TPanel* Panel() const { return static_cast<TPanel*>(widget()); }

    QAccessible::Role role() const override {
        // Worked out at each call, so a pane becomes a button as soon as it gets a caption; the
        // action methods below follow this role.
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
        // A press on a disabled or captionless panel goes to the base class and Click is not
        // emitted.
        if (action == pressAction() && role() == QAccessible::Button && Panel()->isEnabled())
            Q_EMIT Panel()->Click();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (auto* label = qobject_cast<TCustomLabel*>(object)) return new LabelAccessible(label);
    if (auto* panel = qobject_cast<TPanel*>(object)) return new PanelAccessible(panel);
    // A bevel is a separator.
    if (auto* bevel = qobject_cast<TBevel*>(object)) return new QAccessibleWidget(bevel, QAccessible::Separator);
    // Null tells Qt that this factory does not handle the object, so it looks further.
    return nullptr;
}

}  // namespace

void InstallAccessible() {
    // The static's initializer runs once, however many widgets call this; the comma gives the void
    // call a value to store.
    static const bool installed = (QAccessible::installFactory(Factory), true);
    (void)installed;
}

void NotifyCaptionChanged(TCustomLabel* label) {
    if (!QAccessible::isActive()) return;
    if (label->accessibleName().isEmpty()) {
        QAccessibleEvent event(label, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    } else {
        bool ok = false;
        const int value = label->Caption().toInt(&ok);
        QAccessibleValueChangeEvent event(label, ok ? QVariant(value) : QVariant(label->Caption()));
        QAccessible::updateAccessibility(&event);
    }
}

// A panel with its own name sends nothing, because its caption is not part of what text() adds for
// it.
void NotifyCaptionChanged(TPanel* panel) {
    // Screen readers hear a tile's new number, "!" or "?".
    if (panel->accessibleName().isEmpty()) {
        QAccessibleEvent event(panel, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace platform
