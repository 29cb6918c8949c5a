#pragma once
#include <QTabWidget>
#include <QTableWidget>

namespace platform {

// A grid of text cells addressed column first, with its first row fixed as
// a header. Column widths are set by the owner; there are no scroll bars.
// Widths and heights are those of a cell's inside: a 1 px grid line follows
// every cell, so a row takes its height + 1 and a column its width + 1, and
// a 2 px sunken border goes round the whole grid.
class TStringGrid : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int kGridLineWidth = 1;
    static constexpr int kBorderWidth = 2;

    TStringGrid(int colCount, int rowCount, int rowHeight, QWidget* parent = nullptr);

    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);
    int ColWidths(int col) const { return columnWidth(col) - kGridLineWidth; }
    void SetColWidths(int col, int width) { setColumnWidth(col, width + kGridLineWidth); }
    int DefaultRowHeight() const;

    // Screen readers read the header row as the columns' headers; with
    // this, each row's first cell as that row's header too.
    bool FirstColumnNamesRows() const { return firstColumnNamesRows_; }
    void SetFirstColumnNamesRows(bool names) { firstColumnNamesRows_ = names; }

private:
    bool firstColumnNamesRows_ = false;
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
