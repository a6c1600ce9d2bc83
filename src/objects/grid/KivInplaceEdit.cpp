/*
 * Implements the text editor laid over a grid cell. UpdateContents loads mask and text from the
 * grid, and later changes go back through textChanged unless FQuiet is set. A key press passes
 * through EditKeyDown, which hands navigation keys to the grid, then through EditKeyPress for its
 * character, and reaches QLineEdit only if neither consumed it. InternalMove and Hide place and
 * remove the editor and pass the focus between it and the grid.
 */
#include "objects/grid/KivInplaceEdit.h"

#include "objects/grid/KivCustomGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWheelEvent>

TKivInplaceEdit::TKivInplaceEdit(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // Every change the user makes goes to the owner at once.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &) {
        if (!FQuiet && FGrid)
            FGrid->Guarded([this] { FGrid->UpdateText(); });
    });
}

TKivInplaceEdit::~TKivInplaceEdit() = default;

void TKivInplaceEdit::SetTextQuietly(const QString &text)
{
    const bool was = FQuiet;
    FQuiet = true;
    setText(text);
    FQuiet = was;
}

void TKivInplaceEdit::UpdateContents()
{
    if (!FGrid)
        return;
    const bool was = FQuiet;
    FQuiet = true;
    // The owner's callbacks below may throw; the destructor then still puts FQuiet back, without
    // which later typing would no longer reach the grid.
    struct Restore {
        bool &flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{FQuiet, was};
    // Emptied first, so that the previous cell's text is not fitted to the new mask.
    setText(QString());
    // The owner's mask syntax is passed through as it is; none means none.
    const QString mask = FGrid->GetEditMask(FGrid->Col(), FGrid->Row());
    setInputMask(mask);
    setText(FGrid->GetEditText(FGrid->Col(), FGrid->Row()));
    FEditLimit = FGrid->GetEditLimit();
    setMaxLength(FEditLimit > 0 ? FEditLimit : 32767);
}

void TKivInplaceEdit::BoundsChanged()
{
    setTextMargins(0, 0, 0, 0);
}

void TKivInplaceEdit::Deselect()
{
    deselect();
    end(false);
}

void TKivInplaceEdit::InvalidateEdit()
{
    update();
    if (FGrid && isVisible())
        FGrid->viewport()->update(geometry());
}

void TKivInplaceEdit::Hide(bool force)
{
    if (!isVisible() && !force)
        return;
    // Must come before the geometry is zeroed, because it repaints the part of the grid the editor
    // covered.
    InvalidateEdit();
    const bool hadFocus = hasFocus();
    // Hand the focus to the grid first, so it does not wander off on hiding.
    if (hadFocus && FGrid)
        FGrid->setFocus(Qt::OtherFocusReason);
    setGeometry(0, 0, 0, 0);
    hide();
}

void TKivInplaceEdit::InternalMove(const TRect &rect, bool redraw)
{
    if (rect.IsEmpty()) {
        Hide(false);
        return;
    }
    redraw = redraw || !isVisible();
    // Marks the old place for repainting; the call after the move does the same for the new one.
    InvalidateEdit();
    TRect borders;
    if (FGrid)
        FGrid->GetCellBorders(FGrid->InplaceCol(), FGrid->InplaceRow(), borders);
    const int width = std::max(0, rect.Width() - borders.Left - borders.Right);
    const int height = std::max(0, rect.Height() - borders.Top - borders.Bottom);
    setGeometry(rect.Left + borders.Left, rect.Top + borders.Top, width, height);
    show();
    raise();
    BoundsChanged();
    if (redraw)
        InvalidateEdit();
    // Comes after show(), since a hidden widget cannot take the focus.
    if (FGrid && FGrid->hasFocus())
        setFocus(Qt::OtherFocusReason);
}

void TKivInplaceEdit::Move(const TRect &rect)
{
    InternalMove(rect, false);
}

void TKivInplaceEdit::UpdateLoc(const TRect &rect)
{
    InternalMove(rect, true);
}

// True with the caret at 0 and either no selection or all text selected. In "abc", selecting just
// "ab" gives endPos 2 and so false.
bool TKivInplaceEdit::AtLeftSide() const
{
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int endPos = hasSelectedText() ? selectionEnd() : cursorPosition();
    return cursorPosition() == 0 && start == 0 && (endPos == 0 || endPos == text().length());
}

// The mirror of AtLeftSide: the caret is at the end, with nothing or everything selected. In
// "abc", selecting "bc" gives start 1 and endPos 3, so false.
bool TKivInplaceEdit::AtRightSide() const
{
    const int length = text().length();
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int endPos = hasSelectedText() ? selectionEnd() : cursorPosition();
    return cursorPosition() == length && (start == 0 || endPos == start) && endPos == length;
}

// A key of 0 marks it as consumed, which EditKeyDown turns into its result.
void TKivInplaceEdit::SendToGrid(int &key, Qt::KeyboardModifiers shift)
{
    if (FGrid)
        FGrid->KeyDown(key, shift);
    key = 0;
}

bool TKivInplaceEdit::EditKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    if (!FGrid)
        return false;
    const TGridOptions options = FGrid->Options();
    const bool ctrl = shift & Qt::ControlModifier;
    const bool modify = FGrid->CanEditModify();
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Escape: SendToGrid(key, shift); break;
    case Qt::Key_Tab:
        if (!(shift & Qt::AltModifier))
            SendToGrid(key, shift);
        break;
    // Plain Insert belongs to the grid. Shift+Insert pastes, so it is swallowed when the cell may
    // not be modified.
    case Qt::Key_Insert:
        if (!(shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
            SendToGrid(key, shift);
        else if ((shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ShiftModifier
                 && !modify)
            key = 0;
        break;
    // These keys leave the cell only while the editor is always shown, and then with Ctrl or when
    // the caret has no further to go.
    case Qt::Key_Left:
    case Qt::Key_Home:
        if ((options & goAlwaysShowEditor) && (ctrl || AtLeftSide()))
            SendToGrid(key, shift);
        break;
    case Qt::Key_Right:
    case Qt::Key_End:
        if ((options & goAlwaysShowEditor) && (ctrl || AtRightSide()))
            SendToGrid(key, shift);
        break;
    case Qt::Key_Delete:
        if (ctrl)
            SendToGrid(key, shift);
        else if (!modify)
            key = 0;
        break;
    // The owner sees F2 first and can cancel the deselecting by changing the key; the editor
    // consumes it either way.
    case Qt::Key_F2:
        if (FGrid->OnKeyDown)
            FGrid->OnKeyDown(*FGrid, key, shift);
        if (key == Qt::Key_F2) {
            Deselect();
            key = 0;
        }
        return true;
    default: break;
    }
    if (key != 0 && FGrid && FGrid->OnKeyDown)
        FGrid->OnKeyDown(*FGrid, key, shift);
    return key == 0;
}

bool TKivInplaceEdit::EditKeyPress(QChar &key)
{
    if (!FGrid)
        return false;
    // The grid gets the character by reference and may change or clear it, so the code is read
    // afterwards.
    FGrid->KeyPress(key);
    const ushort code = key.unicode();
    if (code >= 32 && !FGrid->CanEditAcceptKey(key)) {
        key = QChar(0);
        QApplication::beep();
        return true;
    }
    switch (code) {
    case 0: return true;
    case 9:
    case 27: key = QChar(0); return true;
    case 13:
        // Enter toggles between all text selected and none. Without a selection selectionStart()
        // is -1, so the length comparison decides: 0 against 3 for "abc" selects all.
        if (selectionStart() <= 0 && selectedText().length() == text().length())
            Deselect();
        else
            selectAll();
        key = QChar(0);
        return true;
    default: break;
    }
    // Backspace (8), Ctrl+V (22), Ctrl+X (24) and printable characters change the text; Ctrl+C (3)
    // is not among them, so copying still works in a read-only cell.
    if ((code == 8 || code == 22 || code == 24 || code >= 32) && !FGrid->CanEditModify()) {
        key = QChar(0);
        return true;
    }
    return false;
}

bool TKivInplaceEdit::event(QEvent *e)
{
    // Tab has to be caught here, because QWidget::event would use it to move the focus before
    // keyPressEvent saw it.
    if (e->type() == QEvent::KeyPress && FGrid && (FGrid->Options() & goTabs)) {
        auto *ke = static_cast<QKeyEvent *>(e);
        if ((ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) && !(ke->modifiers() & Qt::ControlModifier)) {
            keyPressEvent(ke);
            return true;
        }
    }
    return QLineEdit::event(e);
}

void TKivInplaceEdit::keyPressEvent(QKeyEvent *e)
{
    int key = e->key();
    Qt::KeyboardModifiers shift = e->modifiers();
    if (key == Qt::Key_Backtab) {
        key = Qt::Key_Tab;
        shift |= Qt::ShiftModifier;
    }
    bool consumed = false;
    try {
        consumed = EditKeyDown(key, shift);
        const QString text = e->text();
        // Delete can carry character 127, which EditKeyPress would treat as printable because it
        // is above 31.
        if (!text.isEmpty() && e->key() != Qt::Key_Delete && text[0].unicode() != 127) {
            QChar ch = text[0];
            consumed = EditKeyPress(ch) || consumed;
        }
    } catch (const std::exception &ex) {
        if (FGrid)
            FGrid->ReportEventError(ex);
        // A key whose handling failed counts as consumed, so it does not go on to change the text.
        consumed = true;
    }
    if (consumed) {
        e->accept();
        return;
    }
    if (!FGrid || FGrid->CanEditModify() || !e->matches(QKeySequence::Paste))
        QLineEdit::keyPressEvent(e);
}

void TKivInplaceEdit::keyReleaseEvent(QKeyEvent *e)
{
    int key = e->key();
    if (FGrid)
        FGrid->KeyUp(key, e->modifiers());
    QLineEdit::keyReleaseEvent(e);
}

void TKivInplaceEdit::DblClick()
{
    if (FGrid)
        FGrid->DblClick();
}

void TKivInplaceEdit::Guarded(const std::function<void()> &action)
{
    if (FGrid)
        FGrid->Guarded(action);
    else
        action();
}

void TKivInplaceEdit::mousePressEvent(QMouseEvent *e)
{
    // A press soon after the click that brought the editor up completes a
    // double click on the cell.
    if (e->button() == Qt::LeftButton && ClickTime != 0
        && e->timestamp() - ClickTime < quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval())) {
        // Cleared before the callback, so a third quick press does not count as another double
        // click.
        ClickTime = 0;
        Guarded([this] { DblClick(); });
        e->accept();
        return;
    }
    ClickTime = 0;
    QLineEdit::mousePressEvent(e);
}

void TKivInplaceEdit::mouseDoubleClickEvent(QMouseEvent *e)
{
    Guarded([this] { DblClick(); });
    e->accept();
}

void TKivInplaceEdit::wheelEvent(QWheelEvent *e)
{
    if (FGrid) {
        // A wheel that turns only sideways has y = 0, and its x value is used instead.
        const QPoint delta = e->angleDelta();
        if (!FGrid->DoMouseWheel(e->modifiers(), delta.y() != 0 ? delta.y() : delta.x(),
                                 FGrid->viewport()->mapFromGlobal(e->globalPosition().toPoint()))) {
            FGrid->PassWheelOn(e);
            return;
        }
    }
    e->accept();
}

void TKivInplaceEdit::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
}

void TKivInplaceEdit::focusOutEvent(QFocusEvent *e)
{
    // The selection outlives the focus, so a character typed on the grid
    // still replaces the whole text.
    const int start = selectionStart();
    const int length = selectedText().length();
    // The caret's end is kept as well, since AtLeftSide and AtRightSide depend on it. For a
    // selection from 0 to 3, setSelection(3, -3) leaves the caret at 0 and setSelection(0, 3) at
    // 3.
    const bool caretAtStart = cursorPosition() == start;
    QLineEdit::focusOutEvent(e);
    if (start >= 0 && length > 0 && !hasSelectedText()) {
        if (caretAtStart)
            setSelection(start + length, -length);
        else
            setSelection(start, length);
    }
    if (!FGrid || FGrid->FDestroying)
        return;
    QWidget *newFocus = QApplication::focusWidget();
    if (newFocus == FGrid) {
        // Going back to the grid is not leaving it, and neither is a window switch or a popup, so
        // FocusLeaving is not called for these.
        FGrid->FFocusFromEditor = true;
    } else if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) {
        FGrid->Guarded([&] { FGrid->FocusLeaving(newFocus); });
    }
}
