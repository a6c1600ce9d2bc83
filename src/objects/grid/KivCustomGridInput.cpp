// Keys, mouse, timer, focus and scroll bars of the grid.
#include "objects/grid/KivCustomGrid.h"

#include "objects/grid/KivInplaceEdit.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

// ---- keys ----

void TKivCustomGrid::KeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // A key that is 0 after the callback and CanGridAcceptKey moves nothing. keyPressEvent still
    // goes on to the event's text afterwards, so a zeroed key does not by itself stop a typed
    // character.
    if (OnKeyDown)
        OnKeyDown(*this, key, shift);
    if (!CanGridAcceptKey(key, shift))
        key = 0;
    if (key == 0)
        return;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    TGridCoord newTopLeft = FTopLeft;
    TGridCoord newCurrent = FCurrent;
    const bool hasCurrent = FCurrent.X >= 0 && FCurrent.Y >= 0;
    // A page is one line less than the fully visible range, so one line stays in view as a
    // landmark. With first column 5 and last full column 14 the step is 9 and column 14 becomes
    // the first. The floor of 1 keeps paging moving when a single cell fills the view.
    const int pageWidth = std::max(1, info.Horz.LastFullVisibleCell - FTopLeft.X);
    const int pageHeight = std::max(1, info.Vert.LastFullVisibleCell - FTopLeft.Y);
    const bool rowSelect = (FOptions & goRowSelect) != 0;
    // With Shift held the anchor stays behind, so moving the current cell stretches the selection.
    bool anchorFollows = !(shift & Qt::ShiftModifier);
    bool handled = true;
    // Sums are taken in 64 bits and cut to the range -1 to INT_MAX, so a step can neither overflow
    // nor run far below zero: 2 - 9 gives -1, and INT_MAX + 1 stays INT_MAX. The real grid limits
    // are applied further down, after the switch.
    auto add = [](int a, std::int64_t b) { return int(std::clamp<std::int64_t>(a + b, -1, INT_MAX)); };

    if (shift & Qt::ControlModifier) {
        switch (key) {
        // Ctrl with Up or Down scrolls the view by a row and leaves the current cell where it is,
        // even if that takes it out of sight.
        case Qt::Key_Up: newTopLeft.Y = add(newTopLeft.Y, -1); break;
        case Qt::Key_Down: newTopLeft.Y = add(newTopLeft.Y, 1); break;
        case Qt::Key_Left:
            if (!rowSelect) {
                // Cell and view shift by the same page, so the current cell keeps its place on
                // screen unless one of them hits a limit.
                newCurrent.X = add(newCurrent.X, -pageWidth);
                newTopLeft.X = add(newTopLeft.X, -pageWidth);
            }
            break;
        case Qt::Key_Right:
            if (!rowSelect) {
                newCurrent.X = add(newCurrent.X, pageWidth);
                newTopLeft.X = add(newTopLeft.X, pageWidth);
            }
            break;
        // Ctrl with PageUp or PageDown goes to the first or last full row already on screen, so
        // the view need not scroll here.
        case Qt::Key_PageUp: newCurrent.Y = FTopLeft.Y; break;
        case Qt::Key_PageDown: newCurrent.Y = info.Vert.LastFullVisibleCell; break;
        case Qt::Key_Home: newCurrent = {FFixedCols, FFixedRows}; break;
        case Qt::Key_End: newCurrent = {FColCount - 1, FRowCount - 1}; break;
        default: handled = false; break;
        }
    } else {
        switch (key) {
        case Qt::Key_Up: newCurrent.Y = add(newCurrent.Y, -1); break;
        case Qt::Key_Down: newCurrent.Y = add(newCurrent.Y, 1); break;
        case Qt::Key_Left:
            // When whole rows are selected a column step would show nothing, so Left and Right
            // step through rows instead.
            if (rowSelect)
                newCurrent.Y = add(newCurrent.Y, -1);
            else
                newCurrent.X = add(newCurrent.X, -1);
            break;
        case Qt::Key_Right:
            if (rowSelect)
                newCurrent.Y = add(newCurrent.Y, 1);
            else if (hasCurrent)
                newCurrent.X = add(newCurrent.X, ClampedSpan(newCurrent.X, newCurrent.Y));
            else
                newCurrent.X = add(newCurrent.X, 1);
            break;
        case Qt::Key_PageDown:
            newCurrent.Y = add(newCurrent.Y, pageHeight);
            newTopLeft.Y = add(newTopLeft.Y, pageHeight);
            break;
        case Qt::Key_PageUp:
            newCurrent.Y = add(newCurrent.Y, -pageHeight);
            newTopLeft.Y = add(newTopLeft.Y, -pageHeight);
            break;
        case Qt::Key_Home:
            if (rowSelect)
                newCurrent.Y = FFixedRows;
            else
                newCurrent.X = FFixedCols;
            break;
        case Qt::Key_End:
            if (rowSelect)
                newCurrent.Y = FRowCount - 1;
            else
                newCurrent.X = FColCount - 1;
            break;
        case Qt::Key_Tab:
            if (!(shift & Qt::AltModifier)) {
                const bool backward = (shift & Qt::ShiftModifier) != 0;
                // Without a current cell, Tab starts before the first cell and
                // Shift+Tab after the last one.
                int col = FCurrent.X, row = FCurrent.Y;
                if (!hasCurrent) {
                    // These start values make the plain step below wrap at once. With 5 columns, 4
                    // rows and one fixed line each way, Tab starts at column 4, row 3 and lands on
                    // 1, 1, while Shift+Tab starts at 1, 1 and lands on 4, 3.
                    col = backward ? FFixedCols : FColCount - 1;
                    row = backward ? FFixedRows : FRowCount - 1;
                }
                if (FindNextTabCell(backward, col, row)) {
                    newCurrent = {col, row};
                } else {
                    // In this plain step Shift only means backwards, so the anchor moves along
                    // even while it is held and no range is left selected.
                    anchorFollows = true;
                    if (!backward) {
                        // Step over the whole span, as Right does, so Tab always moves.
                        std::int64_t c = std::int64_t(col) + (hasCurrent ? ClampedSpan(col, row) : 1);
                        std::int64_t r = row;
                        // Past the last column the step goes to the first scrolling column of the
                        // next row, and past the last row back to the first scrolling row. With 5
                        // columns and one fixed, column 4 of row 2 leads to column 1 of row 3.
                        if (c >= FColCount) {
                            c = FFixedCols;
                            if (++r >= FRowCount)
                                r = FFixedRows;
                        }
                        newCurrent = {int(c), int(r)};
                    } else {
                        int c = col - 1, r = row;
                        if (c < FFixedCols) {
                            c = FColCount - 1;
                            if (--r < FFixedRows)
                                r = FRowCount - 1;
                        }
                        newCurrent = {c, r};
                    }
                }
            }
            break;
        case Qt::Key_F2: SetEditorMode(true); break;
        default: handled = false; break;
        }
    }
    if (!handled)
        return;
    // The target is not clamped yet, so NormalizeSpan can be handed -1 or an index beyond the last
    // column or row.
    newCurrent = NormalizeSpan(newCurrent);
    const TGridCoord maxTopLeft = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, info);
    // The fixed count is applied last and so wins when everything fits and the largest top-left
    // lies below it. The view moves before the cell does, so FocusCell already works with the new
    // FTopLeft.
    newTopLeft.X = std::max(FFixedCols, std::min(newTopLeft.X, maxTopLeft.X));
    newTopLeft.Y = std::max(FFixedRows, std::min(newTopLeft.Y, maxTopLeft.Y));
    if (newTopLeft != FTopLeft)
        MoveTopLeft(newTopLeft);
    // std::clamp requires its lower bound not to exceed the upper one, so there must be at least
    // one column and one row beyond the fixed ones.
    newCurrent.X = std::clamp(newCurrent.X, FFixedCols, FColCount - 1);
    newCurrent.Y = std::clamp(newCurrent.Y, FFixedRows, FRowCount - 1);
    if (newCurrent != FCurrent) {
        FocusCell(newCurrent.X, newCurrent.Y, anchorFollows);
        // An inplace column or row of -1 means the editor has no cell. If the editor already
        // belongs to the cell just entered, it is told so through EditCellReentered.
        if (FInplaceEdit && FInplaceCol != -1 && FInplaceRow != -1 && FInplaceCol == newCurrent.X
            && FInplaceRow == newCurrent.Y)
            EditCellReentered();
    }
}

void TKivCustomGrid::KeyPress(QChar &key)
{
    if (OnKeyPress)
        OnKeyPress(*this, key);
    // Enter toggles the editor and is then cleared, so the caller sees it as used. With
    // goAlwaysShowEditor there is nothing to toggle and the character is left as it is.
    if (!(FOptions & goAlwaysShowEditor) && key == QChar(13)) {
        if (FEditorMode)
            HideEditor(false);
        else
            ShowEditor();
        key = QChar(0);
    }
}

void TKivCustomGrid::KeyUp(int &key, Qt::KeyboardModifiers shift)
{
    if (OnKeyUp)
        OnKeyUp(*this, key, shift);
}

bool TKivCustomGrid::event(QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(e);
        // QWidget::event would turn Tab and Backtab into a focus change before keyPressEvent saw
        // them, so they are caught here. This happens only with goTabs set and goRowSelect clear;
        // with Ctrl or Alt held the base class gets the key.
        if ((ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab)
            && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            && (FOptions & (goTabs | goRowSelect)) == goTabs) {
            keyPressEvent(ke);
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

void TKivCustomGrid::ReportEventError(const std::exception &e)
{
    qWarning("Grid: %s", e.what());
}

// Runs the body of an event handler so that a std::exception is reported instead of travelling
// into Qt's event loop, which does not support that. The rest of the action is skipped after a
// throw. Exceptions of other types are not caught here.
void TKivCustomGrid::Guarded(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &e) {
        ReportEventError(e);
    }
}

void TKivCustomGrid::keyPressEvent(QKeyEvent *e)
{
    // A key handed to the editor that the editor did not take (Ctrl with a
    // letter) ends here: handing it on again would never end.
    if (FPassingKey) {
        e->accept();
        return;
    }
    int key = e->key();
    Qt::KeyboardModifiers shift = e->modifiers();
    // Qt reports Shift+Tab as a key of its own. It is rewritten as Tab plus Shift so that KeyDown
    // needs a single Tab case and reads the direction from the modifier.
    if (key == Qt::Key_Backtab) {
        key = Qt::Key_Tab;
        shift |= Qt::ShiftModifier;
    }
    // Tab belongs to the focus chain unless the grid asks for it.
    if (key == Qt::Key_Tab && (FOptions & (goTabs | goRowSelect)) != goTabs) {
        e->ignore();
        return;
    }
    Guarded([&] {
        KeyDown(key, shift);
        const QString text = e->text();
        // Delete can arrive with the text 127, which is a control code and not a character to
        // type, so both forms are kept away from KeyPress and the editor.
        if (!text.isEmpty() && e->key() != Qt::Key_Delete && text[0].unicode() != 127) {
            QChar ch = text[0];
            // In an editable grid Backspace (8) and characters from 32 up open the editor with
            // this very event, so the first keystroke is not lost. Other control characters such
            // as Enter (13) or Escape (27) go to KeyPress, as does all text when goEditing is off.
            if ((FOptions & goEditing) && (ch.unicode() == 8 || ch.unicode() >= 32))
                ShowEditorChar(e);
            else
                KeyPress(ch);
        }
    });
    e->accept();
}

void TKivCustomGrid::keyReleaseEvent(QKeyEvent *e)
{
    int key = e->key();
    KeyUp(key, e->modifiers());
    e->accept();
}

// ---- mouse ----

void TKivCustomGrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y, bool doubleClick)
{
    HideEdit(false);
    if (focusPolicy() != Qt::NoFocus && isEnabled() && !IsActiveControl())
        setFocus(Qt::MouseFocusReason);
    // If the grid still is not the active control after asking for focus, the press is dropped
    // entirely, and OnMouseDown is not called either.
    if (!IsActiveControl())
        return;
    if (button == Qt::LeftButton && doubleClick) {
        DblClick();
    } else if (button == Qt::LeftButton) {
        TGridDrawInfo info;
        TGridState state;
        int index, pos, ofs;
        CalcSizingState(x, y, state, index, pos, ofs, info);
        if (state != gsNormal) {
            // FGridState and FSizingPos must be set before DrawSizingLine, which reads both to
            // decide which strip to repaint.
            FGridState = state;
            FSizingIndex = index;
            FSizingPos = pos;
            FSizingOfs = ofs;
            DrawSizingLine(true);
        } else {
            const TGridCoord cell = MouseCoord(x, y);
            if (cell.X >= FFixedCols && cell.Y >= FFixedRows) {
                if (FOptions & goEditing) {
                    // A press on the cell that is already current opens its editor, while a press
                    // on another cell first makes that one current and then lets UpdateEdit decide
                    // about the editor.
                    if (cell == FCurrent) {
                        ShowEditor();
                    } else {
                        MoveCurrent(cell.X, cell.Y, true, true);
                        UpdateEdit();
                    }
                    Click();
                    if (FInplaceEdit && FInplaceCol != -1 && FInplaceRow != -1 && FInplaceCol == cell.X
                        && FInplaceRow == cell.Y)
                        EditCellReentered();
                } else {
                    // The timer keeps the selection growing while the mouse rests outside the
                    // cells, when no move events arrive. Shift keeps the current cell and moves
                    // just the anchor.
                    FGridState = gsSelecting;
                    StartTimer();
                    if (shift & Qt::ShiftModifier)
                        MoveAnchor(cell);
                    else
                        MoveCurrent(cell.X, cell.Y, true, true);
                }
            } else if (cell.X >= 0 && cell.Y >= 0) {
                // Rows are dragged by their fixed columns and columns by their fixed rows. The
                // corner where both are fixed matches neither test, so it starts no drag. If
                // BeginRowDrag or BeginColumnDrag refuses, the state stays unchanged and no timer
                // starts.
                if ((FOptions & goRowMoving) && cell.X < FFixedCols && cell.Y >= FFixedRows) {
                    FMoveIndex = FMovePos = cell.Y;
                    if (BeginRowDrag(FMoveIndex, FMovePos, {x, y})) {
                        FGridState = gsRowMoving;
                        DrawMoveLine(true);
                        StartTimer();
                    }
                } else if ((FOptions & goColMoving) && cell.Y < FFixedRows && cell.X >= FFixedCols) {
                    FMoveIndex = FMovePos = cell.X;
                    if (BeginColumnDrag(FMoveIndex, FMovePos, {x, y})) {
                        FGridState = gsColMoving;
                        DrawMoveLine(true);
                        StartTimer();
                    }
                }
            }
        }
    }
    if (OnMouseDown) {
        // The handler catches everything, including types that Guarded would let through, so
        // nothing thrown by the callback leaves this method.
        try {
            OnMouseDown(*this, button, shift, x, y);
        } catch (...) {
            // A failing callback ends the drag it may have started.
            if (FGridState == gsRowMoving || FGridState == gsColMoving)
                CancelMode();
        }
    }
}

void TKivCustomGrid::MouseMove(Qt::KeyboardModifiers shift, int x, int y)
{
    // The position is kept for TimerStep, which runs between mouse events and has no coordinates
    // of its own.
    FHitTest = {x, y};
    if (FGridState == gsRowSizing || FGridState == gsColSizing) {
        // The line is hidden at its old place before FSizingPos changes, otherwise the old strip
        // would not be repainted. FSizingOfs keeps the line from jumping to the pointer: a border
        // at 120 grabbed at 117 has offset 3, so a mouse at 150 puts the line at 153.
        DrawSizingLine(false);
        FSizingPos = (FGridState == gsRowSizing ? y : x) + FSizingOfs;
        DrawSizingLine(true);
    } else if (FGridState == gsSelecting) {
        TGridDrawInfo info;
        CalcDrawInfo(info);
        const TGridCoord cell = MouseCoord(x, y);
        // The mouse may reach one cell past the last full one, which is the partly visible cell at
        // the edge. Going further is left to the timer, which scrolls a step at a time.
        if (cell.X >= FFixedCols && cell.Y >= FFixedRows && cell.X <= info.Horz.LastFullVisibleCell + 1
            && cell.Y <= info.Vert.LastFullVisibleCell + 1 && cell != FAnchor)
            MoveAnchor(cell);
    } else if (FGridState == gsRowMoving || FGridState == gsColMoving) {
        const TGridCoord cell = MouseCoord(x, y);
        if (FGridState == gsRowMoving)
            DragStep(y, cell.Y, false, {x, y});
        else
            DragStep(x, cell.X, true, {x, y});
    }
    if (OnMouseMove)
        OnMouseMove(*this, shift, x, y);
}

void TKivCustomGrid::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    switch (FGridState) {
    case gsSelecting:
        // The release point counts as a last move, so a quick drag ends on the right cell. As a
        // side effect OnMouseMove fires once more before OnMouseUp.
        MouseMove(shift, x, y);
        StopTimer();
        UpdateEdit();
        Click();
        break;
    case gsRowSizing:
    case gsColSizing: {
        DrawSizingLine(false);
        TGridDrawInfo info;
        CalcDrawInfo(info);
        const TGridAxisDrawInfo &axis = FGridState == gsColSizing ? info.Horz : info.Vert;
        // The start of the sized cell is rebuilt from the current layout and subtracted from the
        // line position. With a fixed boundary of 50, one cell of 80 with a line of 1 before it
        // and the line dropped at 200, the start is 131 and the new size 69.
        std::int64_t start = axis.FixedBoundary;
        for (int i = axis.FirstGridCell; i < FSizingIndex; ++i)
            start += std::int64_t(axis.GetExtent(i)) + axis.EffectiveLineWidth;
        const std::int64_t newSize = FSizingPos - start;
        // Never store a width or height of one pixel or less.
        if (newSize > 1 && newSize <= INT_MAX && FSizingIndex >= 0 && FSizingIndex < axis.GridCellCount) {
            if (FGridState == gsColSizing)
                SetColWidths(FSizingIndex, int(newSize));
            else
                SetRowHeights(FSizingIndex, int(newSize));
        }
        break;
    }
    case gsRowMoving:
    case gsColMoving: {
        // The line and the timer are gone before EndRowDrag or EndColumnDrag runs, so no timer
        // step can change FMovePos meanwhile. Nothing moves if the drag is refused or ends where
        // it began.
        DrawMoveLine(false);
        StopTimer();
        const QPoint pt(x, y);
        if (FGridState == gsRowMoving) {
            if (EndRowDrag(FMoveIndex, FMovePos, pt) && FMoveIndex != FMovePos)
                MoveRow(FMoveIndex, FMovePos);
        } else if (EndColumnDrag(FMoveIndex, FMovePos, pt) && FMoveIndex != FMovePos) {
            MoveColumn(FMoveIndex, FMovePos);
        }
        UpdateEdit();
        break;
    }
    case gsNormal: UpdateEdit(); break;
    }
    // The state is reset before the callback, so OnMouseUp finds the grid idle.
    FGridState = gsNormal;
    if (OnMouseUp)
        OnMouseUp(*this, button, shift, x, y);
}

void TKivCustomGrid::mousePressEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    // The time is stored before MouseDown because that call may already show the editor for this
    // same press.
    if (e->button() == Qt::LeftButton && FInplaceEdit)
        FInplaceEdit->ClickTime = e->timestamp();
    Guarded([&] {
        MouseDown(e->button(), e->modifiers(), p.x(), p.y(), false);
    });
    e->accept();
}

void TKivCustomGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    Guarded([&] {
        MouseDown(e->button(), e->modifiers(), p.x(), p.y(), true);
    });
    e->accept();
}

void TKivCustomGrid::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    Guarded([&] {
        UpdateCursor(p.x(), p.y());
        MouseMove(e->modifiers(), p.x(), p.y());
    });
    e->accept();
}

void TKivCustomGrid::mouseReleaseEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    // This handler does not use Guarded, since a failure must also end the drag state; otherwise
    // later mouse moves would go on sizing, moving or selecting with the button up.
    try {
        MouseUp(e->button(), e->modifiers(), p.x(), p.y());
    } catch (const std::exception &ex) {
        FGridState = gsNormal;
        ReportEventError(ex);
    }
    e->accept();
}

bool TKivCustomGrid::DoMouseWheel(Qt::KeyboardModifiers shift, int delta, QPoint pos)
{
    bool handled = false;
    // A turn with a delta of 0, or one without a matching callback, stays unhandled and is passed
    // on by wheelEvent.
    if (delta < 0 && OnMouseWheelDown)
        OnMouseWheelDown(*this, shift, pos, handled);
    else if (delta > 0 && OnMouseWheelUp)
        OnMouseWheelUp(*this, shift, pos, handled);
    return handled;
}

void TKivCustomGrid::PassWheelOn(QWheelEvent *e)
{
    // Qt passes an ignored turn on only when it came from the window system
    // and from the widget it was sent to; the grid's editor passes its turns
    // here too. So the grid offers the turn itself and keeps Qt from
    // offering it again.
    e->accept();
    const QPointF global = e->globalPosition();
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        // Each ancestor gets a fresh event with the position in its own coordinates. New events
        // start out accepted, so the event is ignored first; only then does isAccepted show that
        // the receiver took it. The walk ends at the first taker or at the window.
        QWheelEvent turn(w->mapFromGlobal(global), global, e->pixelDelta(), e->angleDelta(), e->buttons(),
                         e->modifiers(), e->phase(), e->inverted(), e->source());
        turn.ignore();
        if (QCoreApplication::sendEvent(w, &turn) && turn.isAccepted())
            return;
        if (w->isWindow())
            return;
    }
}

void TKivCustomGrid::wheelEvent(QWheelEvent *e)
{
    const QPoint delta = e->angleDelta();
    // Starting with true means that a callback which throws counts as having handled the turn, so
    // the page does not scroll as well.
    bool handled = true;
    Guarded([&] {
        // A purely sideways turn has no vertical part, so its horizontal delta is used in its
        // place.
        handled = DoMouseWheel(e->modifiers(), delta.y() != 0 ? delta.y() : delta.x(), e->position().toPoint());
    });
    // The grid does not scroll by the wheel: a turn its owner leaves moves the page.
    if (handled)
        e->accept();
    else
        PassWheelOn(e);
}

void TKivCustomGrid::CalcSizingState(int x, int y, TGridState &state, int &index, int &sizingPos, int &sizingOfs,
                                     TGridDrawInfo &info)
{
    state = gsNormal;
    index = -1;
    sizingPos = sizingOfs = 0;
    // With both sizing options off, info is left unfilled, so callers must not rely on it after
    // this call.
    if (!(FOptions & (goRowSizing | goColSizing)))
        return;
    CalcDrawInfo(info);
    auto calcAxis = [&](const TGridAxisDrawInfo &a, int pos, TGridState newState) {
        // Thin grid lines get a wider zone so they can be grabbed. For a line width of 1, range is
        // 7 and back is 3, so a border at 100 reacts from 97 to 104. Lines of 7 pixels or more
        // keep their own width.
        int range = a.EffectiveLineWidth;
        int back = 0;
        if (range < 7) {
            range = 7;
            back = (range - a.EffectiveLineWidth) / 2;
        }
        std::int64_t line = a.FixedBoundary;
        for (int i = a.FirstGridCell; i < a.GridCellCount; ++i) {
            line += a.GetExtent(i);
            if (line > a.GridBoundary)
                break;
            if (pos >= line - back && pos <= line - back + range) {
                state = newState;
                sizingPos = int(line);
                sizingOfs = int(line - pos);
                index = i;
                return;
            }
            line += a.EffectiveLineWidth;
        }
        // When the cells run to the very edge of the client area, the last one may be cut off and
        // its border out of reach. The edge then stands in for it, from back pixels inside up to
        // the edge itself, and the index is that of the first cell not fully visible.
        if (a.GridBoundary == a.GridExtent && pos >= a.GridExtent - back && pos <= a.GridExtent) {
            state = newState;
            sizingPos = a.GridExtent;
            sizingOfs = a.GridExtent - pos;
            index = a.LastFullVisibleCell + 1;
        }
    };
    // Columns are sized within the fixed rows and rows within the fixed columns, so without fixed
    // lines on the other axis there is no place to grab.
    if (x > info.Horz.FixedBoundary && (FOptions & goColSizing) && y < info.Vert.FixedBoundary)
        calcAxis(info.Horz, x, gsColSizing);
    else if (y > info.Vert.FixedBoundary && (FOptions & goRowSizing) && x < info.Horz.FixedBoundary)
        calcAxis(info.Vert, y, gsRowSizing);
}

void TKivCustomGrid::UpdateCursor(int x, int y)
{
    // During a drag the state itself picks the cursor, so the split cursor stays even when the
    // mouse strays from the line.
    TGridState state = FGridState;
    if (state == gsNormal) {
        TGridDrawInfo info;
        int index, pos, ofs;
        CalcSizingState(x, y, state, index, pos, ofs, info);
    }
    if (state == gsRowSizing)
        viewport()->setCursor(Qt::SplitVCursor);
    else if (state == gsColSizing)
        viewport()->setCursor(Qt::SplitHCursor);
    else
        viewport()->unsetCursor();
}

void TKivCustomGrid::DrawSizingLine(bool shown)
{
    // This only notes the wish and marks a strip three pixels wide around FSizingPos for painting,
    // such as 119 to 121 for a line at 120. Callers must hide the line before changing FSizingPos
    // or FGridState, because the strip is worked out from their present values.
    if (FSizingLineShown == shown)
        return;
    FSizingLineShown = shown;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    if (FGridState == gsRowSizing)
        viewport()->update(0, FSizingPos - 1, info.Horz.GridBoundary + 1, 3);
    else
        viewport()->update(FSizingPos - 1, 0, 3, info.Vert.GridBoundary + 1);
}

void TKivCustomGrid::DrawMoveLine(bool shown)
{
    if (FMoveLineShown == shown)
        return;
    FMoveLineShown = shown;
    viewport()->update();
}

void TKivCustomGrid::DragStep(int mousePos, int cellHit, bool columns, QPoint mousePt)
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const TGridAxisDrawInfo *axis = columns ? &info.Horz : &info.Vert;
    if (cellHit == FMovePos)
        return;
    // At either end of the range, with the mouse still pushing outwards, there is nowhere left to
    // go, so the step ends without a repaint or a question to the callback.
    if (FMovePos == axis->FixedCellCount && mousePos < axis->FixedBoundary)
        return;
    if (FMovePos == axis->GridCellCount - 1 && mousePos > axis->GridBoundary)
        return;
    DrawMoveLine(false);
    const Qt::Orientation bar = columns ? Qt::Horizontal : Qt::Vertical;
    // Before the scrolling area the view goes back one line and the drop position becomes its new
    // first cell. axis points into info, so CalcDrawInfo must run again after scrolling or the old
    // first cell would be read.
    if (mousePos < axis->FixedBoundary) {
        if (FMovePos > axis->FixedCellCount) {
            ModifyScrollBar(bar, scLineUp, 0);
            CalcDrawInfo(info);
        }
        cellHit = axis->FirstGridCell;
    } else if (mousePos >= axis->FullVisBoundary) {
        // The view scrolls on only once the drop position has reached the last full cell. With
        // that cell at 14 and the drop position at 12, one step goes to 14 without scrolling, and
        // the next scrolls and takes the new last full cell.
        if (FMovePos == axis->LastFullVisibleCell && FMovePos < axis->GridCellCount - 1) {
            ModifyScrollBar(bar, scLineDown, 0);
            CalcDrawInfo(info);
        }
        cellHit = axis->LastFullVisibleCell;
    } else if (cellHit < 0) {
        cellHit = FMovePos;
    }
    // A refused position leaves FMovePos as it was, though any scrolling done above remains.
    const bool agreed = columns ? CheckColumnDrag(FMoveIndex, cellHit, mousePt)
                                : CheckRowDrag(FMoveIndex, cellHit, mousePt);
    if (agreed)
        FMovePos = cellHit;
    DrawMoveLine(true);
}

void TKivCustomGrid::TimedScroll(unsigned direction)
{
    // The anchor goes one cell per step, on both axes at once if the mouse is beyond a corner.
    // Each bound is tested first, so at the edge of the grid newAnchor equals FAnchor and nothing
    // is done.
    TGridCoord newAnchor = FAnchor;
    if ((direction & sdLeft) && FAnchor.X > FFixedCols)
        --newAnchor.X;
    if ((direction & sdRight) && FAnchor.X < FColCount - 1)
        ++newAnchor.X;
    if ((direction & sdUp) && FAnchor.Y > FFixedRows)
        --newAnchor.Y;
    if ((direction & sdDown) && FAnchor.Y < FRowCount - 1)
        ++newAnchor.Y;
    if (newAnchor != FAnchor)
        MoveAnchor(newAnchor);
}

void TKivCustomGrid::TimerStep()
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const QPoint pt = FHitTest;
    const TGridCoord cell = MouseCoord(pt.x(), pt.y());
    switch (FGridState) {
    case gsColMoving: DragStep(pt.x(), cell.X, true, pt); break;
    case gsRowMoving: DragStep(pt.y(), cell.Y, false, pt); break;
    case gsSelecting: {
        unsigned direction = 0;
        // Both axes are tested separately so their flags can combine. A mouse exactly on a
        // boundary gives no direction.
        if (pt.x() < info.Horz.FixedBoundary)
            direction |= sdLeft;
        else if (pt.x() > info.Horz.FullVisBoundary)
            direction |= sdRight;
        if (pt.y() < info.Vert.FixedBoundary)
            direction |= sdUp;
        else if (pt.y() > info.Vert.FullVisBoundary)
            direction |= sdDown;
        if (direction)
            TimedScroll(direction);
        break;
    }
    default: break;
    }
}

void TKivCustomGrid::timerEvent(QTimerEvent *e)
{
    if (e->timerId() != FTimer.timerId()) {
        QAbstractScrollArea::timerEvent(e);
        return;
    }
    Guarded([&] {
        TimerStep();
    });
}

void TKivCustomGrid::StartTimer()
{
    FTimer.start(TimerInterval, this);
}

void TKivCustomGrid::StopTimer()
{
    FTimer.stop();
}

void TKivCustomGrid::CancelMode()
{
    // Abandons a drag without applying it: no size is set and no row or column is moved. The lines
    // are hidden while FGridState still holds the old state, since DrawSizingLine reads it to tell
    // rows from columns.
    switch (FGridState) {
    case gsSelecting: StopTimer(); break;
    case gsRowSizing:
    case gsColSizing: DrawSizingLine(false); break;
    case gsRowMoving:
    case gsColMoving:
        DrawMoveLine(false);
        StopTimer();
        break;
    default: break;
    }
    FGridState = gsNormal;
}

// ---- focus ----

void TKivCustomGrid::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
    if (FDestroying)
        return;
    // The flag is good for one focus change, so it is cleared at once, before a callback can
    // throw. When focus comes back from the editor, the repaint and UpdateEdit are skipped.
    const bool fromEditor = FFocusFromEditor;
    FFocusFromEditor = false;
    Guarded([&] {
        if (!FInside) {
            // FInside is set before the callback, so focus events that arrive during OnEnter, or
            // after it has thrown, do not announce the entry a second time. DoExit clears it
            // again.
            FInside = true;
            if (OnEnter)
                OnEnter(*this);
        }
        if (!fromEditor) {
            InvalidateGridRect(Selection());
            UpdateEdit();
        }
    });
}

void TKivCustomGrid::focusOutEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusOutEvent(e);
    if (FDestroying)
        return;
    QWidget *newFocus = QApplication::focusWidget();
    Guarded([&] {
        InvalidateGridRect(Selection());
        // Focus that moves into the editor must not hide it, or opening the editor would close it
        // again.
        if (!FInplaceEdit || newFocus != FInplaceEdit.get())
            HideEdit(false);
        // Switching windows or opening a popup does not count as leaving. FInside stays set, so
        // coming back fires neither OnExit nor a second OnEnter.
        if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
            FocusLeaving(newFocus);
    });
}

void TKivCustomGrid::FocusLeaving(QWidget *newFocus)
{
    // Focus on a child, such as the editor, still counts as being in the grid. A null newFocus
    // counts as having left.
    if (newFocus && (newFocus == this || isAncestorOf(newFocus)))
        return;
    if (FGridState != gsNormal)
        CancelMode();
    if (FInside)
        DoExit();
}

void TKivCustomGrid::DoExit()
{
    FInside = false;
    if (OnExit)
        OnExit(*this);
    if (!(FOptions & goAlwaysShowEditor))
        HideEditor(false);
}

void TKivCustomGrid::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    UpdateScrollRange();
}

void TKivCustomGrid::showEvent(QShowEvent *e)
{
    QAbstractScrollArea::showEvent(e);
    // Until the first show the size is not final, so scroll range, thumb and ClampInView do
    // nothing. This flag opens them, which is why the range must be computed right after it is
    // set.
    FHandleAllocated = true;
    UpdateScrollRange();
}

// ---- scrolling ----

void TKivCustomGrid::scrollContentsBy(int, int)
{
    // The grid moves its view itself (MoveTopLeft); the bars only request.
}

void TKivCustomGrid::OnScrollAction(Qt::Orientation bar, int action)
{
    QScrollBar *sb = bar == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    TScrollCode code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = scLineDown; break;
    case QAbstractSlider::SliderSingleStepSub: code = scLineUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = scPageDown; break;
    case QAbstractSlider::SliderPageStepSub: code = scPageUp; break;
    case QAbstractSlider::SliderToMinimum: code = scTop; break;
    case QAbstractSlider::SliderToMaximum: code = scBottom; break;
    // A move with the thumb held down is tracking, which the grid may ignore without
    // goThumbTracking; any other move is a final position.
    case QAbstractSlider::SliderMove: code = sb->isSliderDown() ? scTrack : scPosition; break;
    default: return;
    }
    Guarded([&] {
        ScrollRequest(bar, code, sb->sliderPosition());
    });
    // The thumb under the mouse stays where the user drags it.
    if (code != scTrack)
        sb->setSliderPosition(ScrollPos(bar));
}

void TKivCustomGrid::ScrollRequest(Qt::Orientation bar, TScrollCode code, int pos)
{
    if (isVisible() && isEnabled() && focusPolicy() & Qt::TabFocus)
        setFocus(Qt::OtherFocusReason);
    ModifyScrollBar(bar, code, pos);
}

void TKivCustomGrid::ModifyScrollBar(Qt::Orientation bar, TScrollCode code, int pos)
{
    // A single column cannot scroll by whole columns, so it is shifted by pixels instead.
    if (bar == Qt::Horizontal && FColCount == 1) {
        ScrollColOffset(code, pos);
        return;
    }
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const TGridCoord maxTopLeft = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, info);
    const bool horz = bar == Qt::Horizontal;
    const TGridAxisDrawInfo &axis = horz ? info.Horz : info.Vert;
    const int minLine = horz ? FFixedCols : FFixedRows;
    // When everything fits, the largest top-left can lie below the fixed count. Raising it keeps
    // the lower bound of the clamp below from exceeding the upper.
    const int maxLine = std::max(minLine, horz ? maxTopLeft.X : maxTopLeft.Y);
    const int first = horz ? FTopLeft.X : FTopLeft.Y;
    auto calc = [&](std::int64_t from) -> std::int64_t {
        switch (code) {
        case scLineUp: return from - 1;
        case scLineDown: return from + 1;
        // The page size is measured from the original first line, even when the loop below calls
        // calc again from a later one.
        case scPageUp: return from - std::max(1, first - axis.CalcMaxCell(first));
        case scPageDown: return from + std::max(1, axis.LastFullVisibleCell - first);
        case scTrack:
            if (!(FOptions & goThumbTracking))
                return from;
            [[fallthrough]];
        case scPosition:
            return minLine + std::int64_t(std::nearbyint(double(pos) * double(maxLine - minLine) / 127.0));
        case scTop: return minLine;
        case scBottom: return maxLine;
        }
        return from;
    };
    std::int64_t newPos = first, prev;
    // The request is repeated while it lands on a line without extent: from 4, with 5 and 6
    // hidden, a line down ends at 7. The bounds are tested first so GetExtent gets a valid index,
    // and the comparison with prev ends the loop for codes that return the same line each time.
    do {
        prev = newPos;
        newPos = calc(newPos);
    } while (newPos > minLine && newPos < maxLine && axis.GetExtent(int(newPos)) <= 0 && newPos != prev);
    newPos = std::clamp<std::int64_t>(newPos, minLine, maxLine);
    if (newPos != first)
        MoveTopLeft(horz ? TGridCoord{int(newPos), FTopLeft.Y} : TGridCoord{FTopLeft.X, int(newPos)});
}

void TKivCustomGrid::ScrollColOffset(TScrollCode code, int pos)
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const std::int64_t freeWidth = std::int64_t(viewport()->width()) - info.Horz.FixedBoundary;
    const std::int64_t colWidth = ColWidths(0);
    std::int64_t n = FColOffset;
    switch (code) {
    case scLineUp: n -= FMetrics->TextWidth(FFont, QStringLiteral("0")); break;
    case scLineDown: n += FMetrics->TextWidth(FFont, QStringLiteral("0")); break;
    case scPageUp: n -= freeWidth; break;
    case scPageDown: n += freeWidth; break;
    case scTrack:
        if (FOptions & goThumbTracking)
            n = pos;
        break;
    case scPosition: n = pos; break;
    case scTop: n = 0; break;
    case scBottom: n = colWidth - freeWidth; break;
    }
    // The upper limit comes first and zero last, so a column narrower than the free area ends at
    // 0. A column of 500 in 200 free pixels can shift by up to 300; one of 150 would give -50 and
    // becomes 0.
    if (n >= colWidth - freeWidth)
        n = colWidth - freeWidth;
    if (n < 0)
        n = 0;
    SetColOffset(int(n));
}

void TKivCustomGrid::SetColOffset(int value)
{
    if (value == FColOffset)
        return;
    FColOffset = value;
    InvalidateGrid();
    UpdateScrollPos();
}

int TKivCustomGrid::ScrollPos(Qt::Orientation bar) const
{
    // With a single column the bar counts pixels and not the 0 to 127 scale, to match its range in
    // UpdateScrollRange.
    if (bar == Qt::Horizontal && FColCount == 1)
        return FColOffset;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const TGridCoord maxTopLeft = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, info);
    const bool horz = bar == Qt::Horizontal;
    const std::int64_t fixed = horz ? FFixedCols : FFixedRows;
    const std::int64_t span = (horz ? maxTopLeft.X : maxTopLeft.Y) - fixed;
    // No scrollable lines means the thumb rests at 0, and this also keeps the division below from
    // dividing by zero.
    if (span <= 0)
        return 0;
    const std::int64_t first = (horz ? FTopLeft.X : FTopLeft.Y) - fixed;
    return int(std::clamp<double>(std::nearbyint(double(first) * 127.0 / double(span)), 0, 127));
}

void TKivCustomGrid::UpdateScrollPos()
{
    if (FScrollBars == ssNone || !FHandleAllocated)
        return;
    if (FColCount == 1 && FColOffset > 0) {
        TGridDrawInfo info;
        CalcDrawInfo(info);
        const int freeWidth = viewport()->width() - info.Horz.FixedBoundary;
        // When the view has grown, the offset is cut so that no empty strip shows after the
        // column. A column of 500 shifted by 300 in 260 free pixels goes back to 240. The field is
        // set directly because SetColOffset would call this method again.
        if (freeWidth > ColWidths(0) - FColOffset) {
            FColOffset = std::max(0, ColWidths(0) - freeWidth);
            InvalidateGrid();
        }
    }
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) {
        const int pos = ScrollPos(Qt::Horizontal);
        if (horizontalScrollBar()->value() != pos)
            horizontalScrollBar()->setValue(pos);
    }
    if (FScrollBars == ssVertical || FScrollBars == ssBoth) {
        const int pos = ScrollPos(Qt::Vertical);
        if (verticalScrollBar()->value() != pos)
            verticalScrollBar()->setValue(pos);
    }
}

void TKivCustomGrid::SetBar(Qt::Orientation bar, int max)
{
    QScrollBar *sb = bar == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    sb->setRange(0, max);
    // A bar whose range is empty is hidden, as the window's own bars are.
    const Qt::ScrollBarPolicy policy = max > 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (bar == Qt::Horizontal) {
        // Changing the policy makes the scroll area lay itself out again, which can resize the
        // viewport, so an unchanged policy is left alone.
        if (horizontalScrollBarPolicy() != policy)
            setHorizontalScrollBarPolicy(policy);
    } else if (verticalScrollBarPolicy() != policy) {
        setVerticalScrollBarPolicy(policy);
    }
}

void TKivCustomGrid::UpdateScrollRange()
{
    // Showing or hiding a bar resizes the viewport and leads back here through resizeEvent.
    // FUpdatingScrollRange stops that nested call.
    if (FScrollBars == ssNone || !FHandleAllocated || !isVisible() || FUpdatingScrollRange)
        return;
    FUpdatingScrollRange = true;
    const TGridCoord oldTopLeft = FTopLeft;
    const bool horzAllowed = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    const bool vertAllowed = FScrollBars == ssVertical || FScrollBars == ssBoth;
    // The client size as if no bar were shown.
    const int inset = ClientInset();
    int width = std::max(0, contentsRect().width() - 2 * inset);
    int height = std::max(0, contentsRect().height() - 2 * inset);
    TGridDrawInfo info;
    auto setHorz = [&] {
        CalcDrawInfoXY(info, width, height);
        if (FColCount == 1) {
            SetBar(Qt::Horizontal, std::max(0, ColWidths(0) - width));
            return;
        }
        const TGridCoord maxTopLeft = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, info);
        SetBar(Qt::Horizontal, FFixedCols < maxTopLeft.X ? 127 : 0);
        // FTopLeft is corrected directly, without TopLeftMoved, because the layout is still being
        // settled. The change is announced once at the end by comparing with oldTopLeft.
        if (FTopLeft.X > maxTopLeft.X)
            FTopLeft.X = std::max(FFixedCols, maxTopLeft.X);
    };
    auto setVert = [&] {
        CalcDrawInfoXY(info, width, height);
        const TGridCoord maxTopLeft = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, info);
        SetBar(Qt::Vertical, FFixedRows < maxTopLeft.Y ? 127 : 0);
        if (FTopLeft.Y > maxTopLeft.Y)
            FTopLeft.Y = std::max(FFixedRows, maxTopLeft.Y);
    };
    try {
        if (horzAllowed) {
            setHorz();
            // Each bar takes room from the other axis. The horizontal one is settled first and the
            // height reread; if the vertical one then changes the width, the horizontal range is
            // computed again, and after it the vertical range for the height that is left.
            height = viewport()->height();
        }
        if (vertAllowed) {
            setVert();
            if (width != viewport()->width()) {
                width = viewport()->width();
                if (horzAllowed) {
                    setHorz();
                    height = viewport()->height();
                    setVert();
                }
            }
        }
    } catch (...) {
        // Without this reset an exception would leave the flag set and block later range updates.
        FUpdatingScrollRange = false;
        throw;
    }
    FUpdatingScrollRange = false;
    UpdateScrollPos();
    if (FTopLeft != oldTopLeft)
        TopLeftMoved(oldTopLeft);
}

void TKivCustomGrid::MoveTopLeft(TGridCoord newTopLeft)
{
    // The new position is taken as it is, so callers clamp it first, as KeyDown and
    // ModifyScrollBar do.
    if (newTopLeft == FTopLeft)
        return;
    const TGridCoord oldTopLeft = FTopLeft;
    FTopLeft = newTopLeft;
    TopLeftMoved(oldTopLeft);
}

void TKivCustomGrid::TopLeftMoved(TGridCoord)
{
    UpdateScrollPos();
    // Every visible cell moves; the whole client area is painted afresh.
    InvalidateGrid();
    TopLeftChanged();
}

void TKivCustomGrid::ClampInView(TGridCoord coord)
{
    if (!FHandleAllocated)
        return;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // A cell already in full view leaves the view untouched. Fixed cells lie before FTopLeft and
    // so pass on, to be sorted out per axis below.
    if (coord.X >= FTopLeft.X && coord.X <= info.Horz.LastFullVisibleCell && coord.Y >= FTopLeft.Y
        && coord.Y <= info.Vert.LastFullVisibleCell)
        return;
    // The limit is asked for with coord as the last cell, not with the end of the grid as
    // elsewhere, so a cell beyond the far edge sets how far the view goes.
    const TGridCoord maxTopLeft = CalcMaxTopLeft(coord, info);
    const TGridCoord oldTopLeft = FTopLeft;
    // Fixed lines are always in view; only scrolled lines move the view.
    if (coord.X >= FFixedCols) {
        if (coord.X < FTopLeft.X)
            FTopLeft.X = coord.X;
        else if (coord.X > info.Horz.LastFullVisibleCell)
            FTopLeft.X = std::max(FFixedCols, maxTopLeft.X);
    }
    if (coord.Y >= FFixedRows) {
        if (coord.Y < FTopLeft.Y)
            FTopLeft.Y = coord.Y;
        else if (coord.Y > info.Vert.LastFullVisibleCell)
            FTopLeft.Y = std::max(FFixedRows, maxTopLeft.Y);
    }
    // Both axes are adjusted before this single call, so a diagonal jump repaints and notifies
    // once.
    if (FTopLeft != oldTopLeft)
        TopLeftMoved(oldTopLeft);
}
