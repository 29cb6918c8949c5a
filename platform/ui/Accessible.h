#pragma once
#include <functional>

#include <QAccessibleWidget>

// What screen readers learn of our own widgets: labels, panels, bevels and
// grids.
namespace platform {

class TCustomLabel;
class TPanel;

// Each of these widgets installs it as it is made; a bevel is a separator.
void InstallAccessible();

// A label reads as its caption; a label given a name of its own (a counter)
// reads as that name with the caption as its value. Tells screen readers
// that the caption changed.
void NotifyCaptionChanged(TCustomLabel* label);
// A panel with a caption (a tile) is a button named by its caption that can
// be pressed; one without is a plain pane. Tells screen readers that the
// caption changed.
void NotifyCaptionChanged(TPanel* panel);

// How a panel reads on its own, for panels that read as more.
class PanelAccessible : public QAccessibleWidget {
public:
    explicit PanelAccessible(TPanel* panel);

    TPanel* Panel() const;

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;
};

// A panel and the panels inside it that read otherwise (the game's board
// and its squares): `reader` makes the interface of `panel` and of each of
// its child panels, or returns null where the plain one serves. Set before
// the child panels are made.
using PanelReader = std::function<QAccessibleInterface*(TPanel*)>;
void SetPanelReader(TPanel* panel, PanelReader reader);

// A table in which nothing is selected: the selection half of Qt's table
// interface, answered once.
class UnselectedTable : public QAccessibleTableInterface {
public:
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}
};

}  // namespace platform
