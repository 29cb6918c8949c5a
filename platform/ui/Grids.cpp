#include "platform/ui/Grids.h"

#include <algorithm>

#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QStyledItemDelegate>

#include "platform/ui/Accessible.h"
#include "platform/ui/Colors.h"

namespace platform {

namespace {

// Cells draw their text 2 px from the left and clip it at the cell's edge,
// rather than shortening it with an ellipsis.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        p->setClipRect(option.rect);
        const QVariant background = index.data(Qt::BackgroundRole);
        if (background.canConvert<QBrush>()) p->fillRect(option.rect, background.value<QBrush>());
        p->setFont(option.font);
        p->setPen(option.palette.color(QPalette::Active, QPalette::Text));
        QString text = index.data(Qt::DisplayRole).toString();
        QRect box = option.rect.adjusted(2, 0, 0, 0);
        // Only the start of a very long text can show in the cell: laying
        // out all of it would cost time for nothing.
        const qsizetype shown = qsizetype(box.width()) * 4 + 64;
        if (text.size() > shown) {
            qsizetype cut = shown;
            if (text[cut - 1].isHighSurrogate()) --cut;
            text.truncate(cut);
        }
        // The columns were sized for narrower glyphs than the Japanese faces
        // here have: a text a little too wide is narrowed to fit, so a date
        // reads whole in its column; a much longer one is still clipped.
        const int need = option.fontMetrics.horizontalAdvance(text);
        if (need > box.width() && box.width() > 0) {
            const qreal scale = std::max(0.8, qreal(box.width()) / need);
            p->translate(box.left(), 0);
            p->scale(scale, 1.0);
            box = QRect(0, box.top(), int(box.width() / scale) + 1, box.height());
        }
        p->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        p->restore();
    }
};

}  // namespace

TStringGrid::TStringGrid(int colCount, int rowCount, int rowHeight, QWidget* parent)
    : QTableWidget(rowCount, colCount, parent) {
    InstallAccessible();
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    // Qt draws a cell's grid line inside its section.
    verticalHeader()->setDefaultSectionSize(rowHeight + kGridLineWidth);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(kBorderWidth);
    horizontalHeader()->setMinimumSectionSize(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setShowGrid(true);
    setItemDelegate(new CellDelegate(this));
    setGridStyle(Qt::SolidLine);
    for (int row = 0; row < rowCount; ++row)
        for (int col = 0; col < colCount; ++col) {
            auto* item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled);
            if (row == 0) item->setBackground(ColorToQColor(clBtnFace));
            setItem(row, col, item);
        }
    // A disabled grid still reads as plainly as an enabled one.
    QPalette pal = palette();
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::Base, QPalette::Window, QPalette::Button})
        pal.setColor(QPalette::Disabled, role, pal.color(QPalette::Active, role));
    setPalette(pal);
}

int TStringGrid::DefaultRowHeight() const { return verticalHeader()->defaultSectionSize() - kGridLineWidth; }

QString TStringGrid::Cells(int col, int row) const {
    const QTableWidgetItem* cell = item(row, col);
    return cell ? cell->text() : QString();
}

void TStringGrid::SetCells(int col, int row, const QString& text) {
    if (QTableWidgetItem* cell = item(row, col)) cell->setText(text);
}

QRect TPageControl::SheetRect() const {
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
}

}  // namespace platform
