/*
 * Presents the board to assistive technology as a 4 by 4 table whose cells work out their place
 * from the live board at each query, so a move leaves no stored position to correct. Attach hands
 * one shared feed, the board and a callback telling which tile stands where, to the table, the
 * tile cells and the cell for the empty square. Tile cells are made through the panel reader set
 * there, while the table registers the empty square's cell itself. TilesMoved tells listeners that
 * squares changed, and an event filter announces the empty square when the board takes the focus.
 */
#include "forms/main/BoardAccessible.h"

#include <memory>
#include <utility>

#include <QAccessible>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "forms/main/TilePlaces.h"
#include "platform/ui/Accessible.h"

using platform::TPanel;

namespace boardaccessible {

namespace {

constexpr int kSide = 4;

// What the window tells of its board.
struct Feed {
    // Turns null by itself when the board is destroyed, which is how the empty square's cell,
    // having no object of its own, can tell that it is no longer valid.
    QPointer<TPanel> board;
    // Takes a square counted from 1 and gives the tile on it, or null for the empty square.
    // Whatever it refers to must last as long as an interface may be asked.
    Occupant occupant;
    // The square of table row and column `row`, `col` (0 to 3).
    static game::Square At(int row, int col) { return {col + 1, row + 1}; }
    // Where `tile` stands, or the empty square for null; {0, 0} where the
    // window has none such (only while it is being made).
    game::Square Find(const TPanel* tile) const {
        // Goes along the rows, at most 16 calls: a tile at column 3, row 2 is found on the
        // seventh.
        for (int row = 1; row <= kSide; ++row)
            for (int col = 1; col <= kSide; ++col)
                if (occupant({col, row}) == tile) return {col, row};
        return {0, 0};
    }
};

// The table-cell half of a square, from where it is on the board.
class SquareCell : public QAccessibleTableCellInterface {
public:
    explicit SquareCell(std::shared_ptr<const Feed> feed) : feed_(std::move(feed)) {}

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // Squares count from 1 and table cells from 0: square {3, 2} is column 2, row 1. A tile that
    // isn't found gives -1 for both.
    int columnIndex() const override { return Where().col - 1; }
    int rowIndex() const override { return Where().row - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return QAccessible::queryAccessibleInterface(feed_->board); }

protected:
    // Asked anew each time, because a tile keeps its interface while it moves from square to
    // square.
    virtual game::Square Where() const = 0;
    const std::shared_ptr<const Feed> feed_;
};

// A tile: its panel's button, standing on its square.
class TileCell : public platform::PanelAccessible, public SquareCell {
public:
    TileCell(TPanel* tile, std::shared_ptr<const Feed> feed) : PanelAccessible(tile), SquareCell(std::move(feed)) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        // The result travels as a bare void pointer, so the cast must pick the right base first:
        // with several bases, plain `this` could point at the wrong part of the object.
        if (t == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
        return PanelAccessible::interface_cast(t);
    }

private:
    game::Square Where() const override { return feed_->Find(Panel()); }
};

// The empty square: no widget of its own. Pressed, it does what a click
// there does.
class EmptyCell : public QAccessibleInterface, public SquareCell, public QAccessibleActionInterface {
public:
    explicit EmptyCell(std::shared_ptr<const Feed> feed) : SquareCell(std::move(feed)) {}

    // The other methods use the board unchecked, so they may be called only while this holds.
    bool isValid() const override { return feed_->board; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return feed_->board->window()->windowHandle(); }
    QAccessibleInterface* parent() const override { return table(); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QStringLiteral("empty") : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const TPanel* board = feed_->board;
        // The place is relative to the board, while accessibility rectangles are in screen
        // coordinates.
        const QPoint at = board->mapToGlobal(tileplaces::PlaceOf(Where()));
        return {at, QSize(tileplaces::TileSide, tileplaces::TileSide)};
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        const TPanel* board = feed_->board;
        QAccessible::State state;
        state.invisible = !board->isVisible();
        state.disabled = !board->isEnabled();
        // The keyboard's focus is on the board itself while on this square.
        state.focusable = board->focusPolicy() != Qt::NoFocus;
        state.focused = board->hasFocus();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
        if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        // Emits the board's own signal without a mouse event, hence the explicit check that the
        // board is enabled.
        if (action == pressAction() && feed_->board->isEnabled()) Q_EMIT feed_->board->Click();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    game::Square Where() const override { return feed_->Find(nullptr); }
};

// The board: 4 rows of 4 squares, in board order.
class BoardTable : public QAccessibleWidget, public platform::UnselectedTable {
public:
    explicit BoardTable(std::shared_ptr<const Feed> feed)
        : QAccessibleWidget(feed->board, QAccessible::Table), feed_(std::move(feed)) {}
    ~BoardTable() override {
        // With no object behind it, the cell would not leave Qt's cache by itself. Id 0 means that
        // it was never made.
        if (emptyId_) QAccessible::deleteAccessibleInterface(emptyId_);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return QStringLiteral("Board");
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return kSide * kSide; }
    QAccessibleInterface* child(int index) const override {
        // Counts along the rows: index 6 is row 1, column 2, which is square {3, 2}.
        return index < 0 || index >= childCount() ? nullptr : cellAt(index / kSide, index % kSide);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Comparing pointers works because the interfaces come from Qt's cache, the same one for
        // the same tile. A tile's index changes when it moves.
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child) return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* square = child(i); square->rect().contains(x, y)) return square;
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        // Focus on the board itself stands for the empty square; otherwise the base class looks
        // for a focused child.
        if (widget()->hasFocus()) return Empty();
        return QAccessibleWidget::focusChild();
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessibleInterface* cellAt(int row, int col) const override {
        if (row < 0 || row >= kSide || col < 0 || col >= kSide) return nullptr;
        TPanel* tile = feed_->occupant(Feed::At(row, col));
        return tile ? QAccessible::queryAccessibleInterface(tile) : Empty();
    }
    int columnCount() const override { return kSide; }
    int rowCount() const override { return kSide; }

private:
    // Made when first asked for; the cache owns it until this goes.
    QAccessibleInterface* Empty() const {
        // Registering hands the cell to the cache and gives the id to find it by; the id is
        // mutable because const queries come through here.
        if (!emptyId_) emptyId_ = QAccessible::registerAccessibleInterface(new EmptyCell(feed_));
        return QAccessible::accessibleInterface(emptyId_);
    }

    const std::shared_ptr<const Feed> feed_;
    mutable QAccessible::Id emptyId_ = 0;
};

// The keyboard's focus on the empty square is on the board itself, which
// Qt announces as the table: the square is announced after it.
class EmptyFocus : public QObject {
public:
    explicit EmptyFocus(TPanel* board) : QObject(board), board_(board) { board->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override {
        // The zero timer lets the current event finish, so that Qt's announcement of the table
        // comes first. Passing `this` cancels the call if the filter is destroyed.
        if (event->type() == QEvent::FocusIn && QAccessible::isActive())
            QTimer::singleShot(0, this, [this] { Announce(); });
        return false;
    }

private:
    void Announce() const {
        // The focus may have moved on between the event and the timer.
        if (!board_->hasFocus() || !QAccessible::isActive()) return;
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(board_);
        QAccessibleInterface* square = table ? table->focusChild() : nullptr;
        if (!square || square == table) return;
        QAccessibleEvent focus(square, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }

    TPanel* board_;
};

}  // namespace

void Attach(TPanel* board, Occupant occupant) {
    auto feed = std::make_shared<Feed>(Feed{board, std::move(occupant)});
    // The reader serves the board and its tiles alike: a panel other than the board is taken for a
    // tile. Its copy of the pointer keeps the feed alive.
    platform::SetPanelReader(board, [feed](TPanel* panel) -> QAccessibleInterface* {
        if (panel == feed->board) return new BoardTable(feed);
        return new TileCell(panel, feed);
    });
    // Owned by the board, its parent, and destroyed with it.
    new EmptyFocus(board);
}

void TilesMoved(TPanel* board) {
    // Call this after the move, since listeners may query the squares in answer. With none active
    // nothing is lost, as places are looked up when asked.
    if (!QAccessible::isActive()) return;
    // Every square may hold another tile now: the table's cells changed,
    // and its children, which are its squares in board order.
    QAccessibleTableModelChangeEvent change(board, QAccessibleTableModelChangeEvent::DataChanged);
    change.setFirstRow(0);
    change.setFirstColumn(0);
    // The last row and column are inclusive, so 0 to 3 covers the whole board.
    change.setLastRow(kSide - 1);
    change.setLastColumn(kSide - 1);
    QAccessible::updateAccessibility(&change);
    QAccessibleEvent reorder(board, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
}

}  // namespace boardaccessible
