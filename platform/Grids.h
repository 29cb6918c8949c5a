#pragma once
#include <QTabWidget>
#include <QTableWidget>

namespace platform {

// A grid of text cells addressed column first, with its first row fixed as
// a header. Column widths are set by the owner; there are no scroll bars.
class TStringGrid : public QTableWidget {
    Q_OBJECT
public:
    TStringGrid(int colCount, int rowCount, int rowHeight, QWidget* parent = nullptr);

    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);
    int ColWidths(int col) const { return columnWidth(col); }
    void SetColWidths(int col, int width) { setColumnWidth(col, width); }
};

// Tabs over a stack of sheets. SheetRect() is where a sheet lies for the
// control's current size, known before the control is first shown.
class TPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TPageControl(QWidget* parent = nullptr) : QTabWidget(parent) {}
    QRect SheetRect() const;
};

}  // namespace platform
