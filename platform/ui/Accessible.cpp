/*
 * Gives screen readers their view of the toolkit's labels, panels, string grids and bevels through
 * Qt's accessibility interfaces. InstallAccessible() registers Factory, which Qt calls when it
 * needs an interface for an object, and Factory picks the wrapper by the object's type. Panels
 * first pass through a table of readers filled by SetPanelReader(), so a panel can replace how it
 * and the panels directly inside it are read. A grid makes its cells on demand and keeps their
 * ids, while Qt's cache holds the cell objects. The NotifyCaptionChanged() functions report new
 * captions, choosing the event by the same accessible name test the wrappers use for their text.
 */
#include "platform/ui/Accessible.h"

#include <algorithm>
#include <utility>

#include <QHash>
#include <QPointer>
#include <QWindow>

#include "platform/ui/CustomLabel.h"
#include "platform/ui/DrawText.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Panels.h"

namespace platform {

namespace {

// The caption as read: what the label paints, accelerator marks removed.
QString ReadCaption(const TCustomLabel* label) {
    return label->ShowAccelChar() ? StripAccelerator(label->Caption()) : label->Caption();
}

// Without an accessible name the caption is the label's name. With one, the caption becomes its
// value instead: a label named "Score" showing "42" reads as name "Score", value "42", and
// currentValue() gives the integer 42.
class LabelAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit LabelAccessible(TCustomLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    // The cast holds because the constructor takes nothing but a TCustomLabel.
    TCustomLabel* Label() const { return static_cast<TCustomLabel*>(widget()); }
    bool Named() const { return !Label()->accessibleName().isEmpty(); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && !Named()) return ReadCaption(Label());
        if (t == QAccessible::Value && Named()) return ReadCaption(Label());
        return QAccessibleWidget::text(t);
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        // The cast to the interface type must come before the conversion to void*: with two base
        // classes the value part lies at another address than the object itself. An unnamed label
        // offers no value, since its caption already serves as the name.
        if (t == QAccessible::ValueInterface && Named()) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // A counter's value is the number its caption shows.
    QVariant currentValue() const override {
        bool ok = false;
        const int value = Label()->Caption().toInt(&ok);
        // A caption that is not a whole number gives an invalid QVariant rather than a misleading
        // 0.
        return ok ? QVariant(value) : QVariant();
    }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return {}; }
    QVariant minimumValue() const override { return {}; }
    QVariant minimumStepSize() const override { return {}; }
};

// The panels that read otherwise, by the panel that holds them.
QHash<const TPanel*, PanelReader>& Readers() {
    // Keyed by bare address, so an entry must go when its panel does; SetPanelReader() sees to
    // that.
    static QHash<const TPanel*, PanelReader> readers;
    return readers;
}

// Asks the panel's own reader first, then that of its direct parent if the parent is a panel; more
// distant ancestors are not asked. Either reader is given the panel being read, not the holder,
// and may return null to decline, which passes the choice on and in the end to PanelAccessible.
QAccessibleInterface* ReadPanel(TPanel* panel) {
    for (const TPanel* holder :
         {static_cast<const TPanel*>(panel), qobject_cast<const TPanel*>(panel->parentWidget())}) {
        if (!holder) continue;
        const auto reader = Readers().constFind(holder);
        if (reader == Readers().constEnd()) continue;
        if (QAccessibleInterface* made = (*reader)(panel)) return made;
    }
    return new PanelAccessible(panel);
}

class GridAccessible;

// A cell of a grid, or with row -1 the header of its column.
class GridCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    GridCell(TStringGrid* grid, int row, int col) : grid_(grid), row_(row), col_(col) {}

    bool IsHeader() const { return row_ < 0; }
    // The grid's row: its first is the header.
    int GridRow() const { return row_ + 1; }

    bool isValid() const override { return grid_; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return grid_->window()->windowHandle(); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(grid_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? grid_->Cells(col_, GridRow()) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const QRect cell = grid_->visualItemRect(grid_->item(GridRow(), col_));
        // The item's rectangle is relative to the viewport, while accessibility wants screen
        // coordinates; only the corner needs mapping, the size stays.
        return {grid_->viewport()->mapToGlobal(cell.topLeft()), cell.size()};
    }
    QAccessible::Role role() const override { return IsHeader() ? QAccessible::ColumnHeader : QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.disabled = !grid_->isEnabled();
        state.invisible = !grid_->isVisible();
        state.readOnly = true;
        return state;
    }
    // Only the cells below the header have a place among the rows.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableCellInterface && !IsHeader())
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override { return col_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    GridAccessible* Grid() const;

    // Turns null when the grid is destroyed, which is what isValid() reports.
    QPointer<TStringGrid> grid_;
    int row_;
    int col_;
};

// A grid reads as a table of the rows below its header row, the header
// row's cells heading the columns and, where the grid says so, each row's
// first cell heading its row. The cells come row by row, then the headers:
// Qt's bridge (6.4) finds the place of the child at index i at
// cellAt(i / columns, i % columns).
class GridAccessible : public QAccessibleWidget, public UnselectedTable {
public:
    explicit GridAccessible(TStringGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    ~GridAccessible() override {
        // The cells were registered with Qt's cache, so they are deleted through it by id and
        // never with a plain delete.
        for (QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
    }

    TStringGrid* Grid() const { return static_cast<TStringGrid*>(widget()); }

    // The cell of `row` below the header, or with -1 the column's header.
    QAccessibleInterface* Cell(int row, int col) const {
        if (row < -1 || row >= rowCount() || col < 0 || col >= columnCount()) return nullptr;
        // Shifting by one row puts the headers first and keeps keys from going negative. With 3
        // columns, header column 2 has key 2, row 0 column 0 has key 3, and row 1 column 2 has key
        // 8.
        const int key = (row + 1) * columnCount() + col;
        if (const auto id = cells_.constFind(key); id != cells_.constEnd())
            return QAccessible::accessibleInterface(*id);
        auto* cell = new GridCell(Grid(), row, col);
        cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

    int childCount() const override { return (rowCount() + 1) * columnCount(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // With 4 rows and 3 columns, index 7 is row 2, column 1; indexes 12 to 14 give row 4,
        // which equals rowCount() and so means the headers.
        const int row = index / columnCount();
        return Cell(row < rowCount() ? row : -1, index % columnCount());
    }
    // Turns a key back into a child index, the inverse of child(), moving the headers from the
    // front to the end. With 4 rows and 3 columns, key 8 becomes row 1 and index 5, and header key
    // 2 becomes row -1 and index 14. Only cells already handed out can be found; anything else
    // gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto id = cells_.constBegin(); id != cells_.constEnd(); ++id) {
            if (QAccessible::accessibleInterface(*id) != child) continue;
            const int row = id.key() / columnCount() - 1;
            return (row < 0 ? rowCount() : row) * columnCount() + id.key() % columnCount();
        }
        return -1;
    }
    // Tries the children in index order, making cells as it goes, until one contains the screen
    // point.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* cell = child(i); cell->rect().contains(x, y)) return cell;
        return nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Past the last row, where the bridge looks for the headers, are the
    // headers.
    QAccessibleInterface* cellAt(int row, int col) const override { return Cell(row == rowCount() ? -1 : row, col); }
    int columnCount() const override { return Grid()->columnCount(); }
    // The header row is not counted, and a grid without rows gives 0 instead of -1.
    int rowCount() const override { return std::max(0, Grid()->rowCount() - 1); }

private:
    // Made when first asked for, by place; the cache owns them.
    mutable QHash<int, QAccessible::Id> cells_;
};

GridAccessible* GridCell::Grid() const {
    // The cast relies on Factory answering for a TStringGrid with a GridAccessible.
    return static_cast<GridAccessible*>(QAccessible::queryAccessibleInterface(grid_));
}

QList<QAccessibleInterface*> GridCell::columnHeaderCells() const { return {Grid()->Cell(-1, col_)}; }

QList<QAccessibleInterface*> GridCell::rowHeaderCells() const {
    if (!grid_->FirstColumnNamesRows()) return {};
    // A cell in column 0 gets itself back, as it is its row's heading.
    return {Grid()->Cell(row_, 0)};
}

// The class name goes unused: qobject_cast also matches derived classes. Null leaves the object to
// Qt's other factories.
QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (auto* label = qobject_cast<TCustomLabel*>(object)) return new LabelAccessible(label);
    if (auto* panel = qobject_cast<TPanel*>(object)) return ReadPanel(panel);
    if (auto* grid = qobject_cast<TStringGrid*>(object)) return new GridAccessible(grid);
    // A bevel is a separator.
    if (auto* bevel = qobject_cast<TBevel*>(object)) return new QAccessibleWidget(bevel, QAccessible::Separator);
    return nullptr;
}

}  // namespace

PanelAccessible::PanelAccessible(TPanel* panel) : QAccessibleWidget(panel) {}

TPanel* PanelAccessible::Panel() const { return static_cast<TPanel*>(widget()); }

// Worked out anew at each call, so a panel turns from pane to button as soon as it has a caption,
// and the press action comes and goes with it.
QAccessible::Role PanelAccessible::role() const {
    return Panel()->Caption().isEmpty() ? QAccessible::Pane : QAccessible::Button;
}

QString PanelAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name && Panel()->accessibleName().isEmpty()) return Panel()->Caption();
    return QAccessibleWidget::text(t);
}

QStringList PanelAccessible::actionNames() const {
    QStringList names = QAccessibleWidget::actionNames();
    if (role() == QAccessible::Button) names.prepend(pressAction());
    return names;
}

void PanelAccessible::doAction(const QString& action) {
    // A press on a disabled or captionless panel does not emit Click; it goes to the base class
    // like any other action.
    if (action == pressAction() && role() == QAccessible::Button && Panel()->isEnabled())
        Q_EMIT Panel()->Click();
    else
        QAccessibleWidget::doAction(action);
}

void SetPanelReader(TPanel* panel, PanelReader reader) {
    InstallAccessible();
    // Qt reads a widget as it is made while a screen reader listens: what
    // it read of this panel alone is read again.
    if (QAccessible::isActive())
        if (QAccessibleInterface* read = QAccessible::queryAccessibleInterface(panel))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(read));
    // Readers are consulted only when an interface is made, so the cached one had to be dropped
    // above for this one to take effect. A second call for the same panel replaces its reader.
    Readers().insert(panel, std::move(reader));
    // Without this, a later panel made at the same address would inherit the reader. The pointer
    // serves only as a key here and must not be dereferenced, as the TPanel part is already
    // destroyed when the signal comes.
    QObject::connect(panel, &QObject::destroyed, [panel] { Readers().remove(panel); });
}

void InstallAccessible() {
    // The initializer of a static runs once, so repeated calls, such as those from
    // SetPanelReader(), install the factory a single time.
    static const bool installed = (QAccessible::installFactory(Factory), true);
    (void)installed;
}

void NotifyCaptionChanged(TCustomLabel* label) {
    if (!QAccessible::isActive()) return;
    // Mirrors LabelAccessible::text(): the event must name the property that the caption currently
    // feeds.
    if (label->accessibleName().isEmpty()) {
        QAccessibleEvent event(label, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    } else {
        bool ok = false;
        const int value = label->Caption().toInt(&ok);
        // A number is sent as an integer, as currentValue() gives it; other captions are sent as
        // text.
        QAccessibleValueChangeEvent event(label, ok ? QVariant(value) : QVariant(label->Caption()));
        QAccessible::updateAccessibility(&event);
    }
}

void NotifyCaptionChanged(TPanel* panel) {
    // Screen readers hear a tile's new number, "!" or "?".
    if (panel->accessibleName().isEmpty()) {
        QAccessibleEvent event(panel, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace platform
