#include "forms/main/BoardKeys.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>
#include <utility>

using platform::TPanel;

namespace {

constexpr int kSquares = 4;

// Inside the square, clear of the tile's bevel.
QRect FrameIn(QRect square) { return square.adjusted(2, 2, -2, -2); }

}  // namespace

BoardKeys::BoardKeys(TPanel* board, int side) : QObject(board), board_(board), side_(side) {
    board_->installEventFilter(this);
    for (TPanel* tile : board_->findChildren<TPanel*>(QString(), Qt::FindDirectChildrenOnly)) {
        tiles_ << tile;
        tile->installEventFilter(this);
    }
    SetTabStop();
}

void BoardKeys::SetTabStop() {
    // Only what is on the focused square is a tab stop, so that Tab and
    // the window's activation put the focus right there, and screen
    // readers hear of that square alone. Never focused by a click: a mouse
    // player's window does not change.
    QWidget* const stop = At(square_);
    board_->setFocusPolicy(stop == board_ ? Qt::TabFocus : Qt::NoFocus);
    for (TPanel* tile : tiles_) tile->setFocusPolicy(stop == tile ? Qt::TabFocus : Qt::NoFocus);
}

QWidget* BoardKeys::At(QPoint square) const {
    const QPoint centre(1 + (square.x() - 1) * side_ + side_ / 2, 1 + (square.y() - 1) * side_ + side_ / 2);
    QWidget* tile = board_->childAt(centre);
    return tile ? tile : board_;
}

bool BoardKeys::HasFocus() const {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == board_ || board_->isAncestorOf(focus));
}

void BoardKeys::FocusSquare(QPoint square, Qt::FocusReason reason) {
    square_ = square;
    SetTabStop();
    QWidget* target = At(square_);
    if (QApplication::focusWidget() != target) target->setFocus(reason);
    ShowFrame();
}

void BoardKeys::ShowFrame() {
    auto* target = keyboard_ && HasFocus() ? qobject_cast<TPanel*>(At(square_)) : nullptr;
    QRect frame;
    if (target == board_)
        frame = FrameIn(QRect(1 + (square_.x() - 1) * side_, 1 + (square_.y() - 1) * side_, side_, side_));
    else if (target)
        frame = FrameIn(target->rect());
    if (framed_ && framed_ != target) framed_->SetFocusFrame({});
    if (target) target->SetFocusFrame(frame);
    framed_ = target;
}

void BoardKeys::Activate() {
    // The same signal a mouse click sends, so the same handler runs.
    QPointer<BoardKeys> self(this);
    QWidget* target = At(square_);
    if (!target->isEnabled()) return;
    if (auto* panel = qobject_cast<TPanel*>(target)) Q_EMIT panel->Click();
    // The tile may have slid away, or a new game been dealt meanwhile.
    if (self && HasFocus()) FocusSquare(square_, Qt::OtherFocusReason);
}

void BoardKeys::Leave(bool forward) {
    QWidget* const window = board_->window();
    // The next widget in the window's tab order that is not on the board.
    QWidget* w = board_;
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == board_) break;
        if (board_->isAncestorOf(w) || w->window() != window) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
    // None: the focus leaves the board for the window itself, and the next
    // Tab brings it back.
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    ShowFrame();
}

bool BoardKeys::Key(QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Backtab ||
        (key->key() == Qt::Key_Tab && !(mods & (Qt::ControlModifier | Qt::AltModifier)))) {
        // Focused by the window's activation alone, the board shows no
        // frame yet: for the player the first Tab enters it.
        if (!keyboard_) {
            keyboard_ = true;
            ShowFrame();
        } else {
            Leave(key->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
        }
        return true;
    }
    if (mods != Qt::NoModifier) return false;
    QPoint step;
    switch (key->key()) {
    case Qt::Key_Left: step = {-1, 0}; break;
    case Qt::Key_Right: step = {1, 0}; break;
    case Qt::Key_Up: step = {0, -1}; break;
    case Qt::Key_Down: step = {0, 1}; break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // A held key clicks once, as a mouse button does; and a frame
        // nobody has seen yet is shown before anything is clicked.
        const bool seen = keyboard_;
        keyboard_ = true;
        if (!key->isAutoRepeat() && seen)
            Activate();
        else
            ShowFrame();
        return true;
    }
    default: return false;
    }
    keyboard_ = true;
    const QPoint to(std::clamp(square_.x() + step.x(), 1, kSquares), std::clamp(square_.y() + step.y(), 1, kSquares));
    FocusSquare(to, Qt::OtherFocusReason);
    return true;
}

bool BoardKeys::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: return Key(static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) keyboard_ = true;
        // Whichever tab stop Qt chose, the focus is on the square it was on.
        if (watched != At(square_))
            FocusSquare(square_, reason);
        else
            ShowFrame();
        break;
    }
    case QEvent::FocusOut: ShowFrame(); break;
    case QEvent::Move:
        // A tile slid (a click, a new deal): the focus stays on its square.
        if (watched == board_) break;
        if (board_->isVisible() && HasFocus())
            FocusSquare(square_, Qt::OtherFocusReason);
        else
            SetTabStop();
        break;
    case QEvent::Hide:
        if (watched == board_) hadFocus_ = HasFocus();
        break;
    case QEvent::Show:
        // Hidden while a new game was dealt, the board gets its focus back.
        if (watched == board_ && std::exchange(hadFocus_, false)) FocusSquare(square_, Qt::OtherFocusReason);
        break;
    default: break;
    }
    return false;
}
