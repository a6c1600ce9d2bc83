/*
 * Puts a button at the right edge of the cell editor and turns clicks and keys on it into a
 * drop-down list or an owner callback. UpdateContents asks the grid for the cell's style and sets
 * FActiveList to match; DropDown then fills, sizes and places the list, and CloseUp takes it down
 * and hands a changed choice to PutChosenText. FListVisible and the application-wide event filter
 * go on and off together in that pair. The list works without the focus, so keys and button drags
 * arrive here first and are passed on to it.
 */
#include "objects/grid/KivInplaceEditList.h"

#include "objects/grid/KivCustomGrid.h"
#include "objects/grid/PopupListbox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>

TKivInplaceEditList::TKivInplaceEditList(QWidget *parent)
    : TKivInplaceEdit(parent), FButtonWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent))
{
    setMouseTracking(true);
}

// The list is both a member and a child widget of the editor. FPickList deletes it before the
// QWidget base deletes its children, and a deleted child leaves its parent, so it goes only once.
TKivInplaceEditList::~TKivInplaceEditList()
{
    if (FListVisible)
        qApp->removeEventFilter(this);
}

void TKivInplaceEditList::SetButtonWidth(int value)
{
    // Width 0 switches the button off: ButtonRect is empty, so OverButton is false everywhere and
    // paintEvent stops early.
    FButtonWidth = std::max(0, value);
    BoundsChanged();
    update();
}

TPopupListbox *TKivInplaceEditList::PickList()
{
    if (!FPickList) {
        FPickList = std::make_unique<TPopupListbox>(this);
        FPickList->OnTabKey = [this](int key, Qt::KeyboardModifiers shift) {
            // Tab moves the grid on; when that unbinds the editor, its focus
            // loss closes the list without taking the highlighted item.
            Guarded([&] {
                if (Grid())
                    Grid()->KeyDown(key, shift);
            });
        };
        FPickList->OnListMouseUp = [this](Qt::MouseButton button, bool inside) {
            Guarded([&] {
                if (button == Qt::LeftButton)
                    CloseUp(inside);
                else if (inside)
                    CloseUp(true);
            });
        };
    }
    return FPickList.get();
}

TRect TKivInplaceEditList::ButtonRect() const
{
    return {width() - FButtonWidth, 0, width(), height()};
}

bool TKivInplaceEditList::OverButton(QPoint p) const
{
    const TRect r = ButtonRect();
    return FEditStyle != esSimple && p.x() >= r.Left && p.x() < r.Right && p.y() >= r.Top && p.y() < r.Bottom;
}

void TKivInplaceEditList::UpdateContents()
{
    // Closing comes first: CloseUp returns at once when FActiveList is null, so clearing the
    // pointer earlier would leave the list on the screen and the event filter installed.
    if (FListVisible)
        CloseUp(false);
    FActiveList = nullptr;
    FPickListLoaded = false;
    FEditStyle = Grid() ? Grid()->GetEditStyle(Grid()->Col(), Grid()->Row()) : esSimple;
    if (FEditStyle == esPickList)
        FActiveList = PickList();
    TKivInplaceEdit::UpdateContents();
}

void TKivInplaceEditList::BoundsChanged()
{
    setTextMargins(0, 0, FEditStyle != esSimple ? FButtonWidth : 0, 0);
}

// Once the list has items, the owner is not asked again until UpdateContents resets the flag. An
// empty result leaves the flag false, so the next drop-down asks anew. Without a callback, items
// already put into PickList() count as loaded.
void TKivInplaceEditList::DoGetPickListItems()
{
    if (FPickListLoaded)
        return;
    TPopupListbox *list = PickList();
    if (OnGetPickListItems && Grid()) {
        QStringList items;
        // The callback receives the items now in the list, possibly those of the previous cell,
        // and may keep, extend or replace them.
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        OnGetPickListItems(Grid()->Col(), Grid()->Row(), items);
        list->clear();
        list->addItems(items);
        list->setCurrentRow(-1);
    }
    FPickListLoaded = list->count() > 0;
}

void TKivInplaceEditList::DropDown()
{
    if (FListVisible || !FActiveList)
        return;
    // Lets a press on the button run on into the list: mouseMoveEvent highlights items only while
    // this is set.
    FTracking = true;
    FActiveList->resize(width(), FActiveList->height());
    if (FActiveList == FPickList.get()) {
        DoGetPickListItems();
        TPopupListbox *list = FPickList.get();
        list->setFont(font());
        list->setPalette(palette());
        const int frame = list->frameWidth();
        const int listHeight = list->count() * list->ItemHeight() + 4;
        // Starts on the item equal to the cell's text, case included; an empty or unlisted text
        // highlights nothing.
        list->setCurrentRow(text().isEmpty() ? -1 : [&] {
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text() == text())
                    return i;
            return -1;
        }());
        int clientWidth = width() - 2 * frame;
        const QFontMetrics fm(list->font());
        for (int i = 0; i < list->count(); ++i)
            clientWidth = std::max(clientWidth, fm.horizontalAdvance(list->item(i)->text()));
        list->resize(clientWidth + 2 * frame, listHeight);
    }
    const QPoint p = mapToGlobal(QPoint(0, 0));
    // With a screen ending at 1080, an editor at y 1000 that is 20 high and a list 79 high, 1020 +
    // 79 = 1099 does not fit, so the list goes to 1000 - 79 = 921.
    int y = p.y() + height();
    const QScreen *scr = screen();
    const int screenBottom = scr ? scr->geometry().bottom() + 1 : INT_MAX;
    // Near the bottom of the screen the list opens upward.
    if (y + FActiveList->height() > screenBottom)
        y = p.y() - FActiveList->height();
    FActiveList->move(p.x(), y);
    FActiveList->show();
    FActiveList->raise();
    FListVisible = true;
    qApp->installEventFilter(this);
    update();
    setFocus(Qt::OtherFocusReason);
}

// Does nothing while the list is closed, so the focus, hide and mouse handlers can call it without
// asking. With accept false or no item highlighted the cell's text stays as it is.
void TKivInplaceEditList::CloseUp(bool accept)
{
    if (!FListVisible || !FActiveList || FActiveList != FPickList.get())
        return;
    qApp->removeEventFilter(this);
    FTracking = false;
    FPressed = false;
    const int row = FPickList->currentRow();
    const bool hasValue = row >= 0 && row < FPickList->count();
    const QString value = hasValue ? FPickList->item(row)->text() : QString();
    const bool listWasActive = QApplication::activeWindow() == FPickList.get();
    FPickList->hide();
    if (listWasActive)
        window()->activateWindow();
    FListVisible = false;
    update();
    // Comes last, with the list down and the flags reset, because the owner's code runs inside it.
    // Choosing the text already there reports nothing.
    if (accept && hasValue && value != text())
        PutChosenText(value);
}

void TKivInplaceEditList::PutChosenText(const QString &value)
{
    // The text goes in without the change notification; the owner hears of
    // it once, here.
    SetTextQuietly(value);
    setModified(true);
    if (Grid() && Grid()->Col() >= 0 && Grid()->Row() >= 0)
        Grid()->SetEditText(Grid()->Col(), Grid()->Row(), value);
}

// Sets key to 0 when it has used the key, which tells keyPressEvent to stop. Alt+Up and Alt+Down
// both toggle the list, and closing it that way takes the highlighted item. Enter and Esc count
// only while the list is open; otherwise they go on to the base editor.
void TKivInplaceEditList::DoDropDownKeys(int &key, Qt::KeyboardModifiers shift)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (shift & Qt::AltModifier) {
            if (FListVisible)
                CloseUp(true);
            else
                DropDown();
            key = 0;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        if (FListVisible && !(shift & Qt::AltModifier)) {
            CloseUp(key != Qt::Key_Escape);
            key = 0;
        }
        break;
    default: break;
    }
}

void TKivInplaceEditList::DoEditButtonClick()
{
    if (OnEditButtonClick && Grid())
        OnEditButtonClick(*Grid());
}

void TKivInplaceEditList::keyPressEvent(QKeyEvent *e)
{
    if (FEditStyle == esPickList) {
        // Qt reports Shift+Tab as Key_Backtab. DoDropDownKeys gets Tab with Shift instead, while
        // the copy sent below keeps the original key, which the list translates itself.
        int key = e->key() == Qt::Key_Backtab ? int(Qt::Key_Tab) : e->key();
        Qt::KeyboardModifiers shift = e->modifiers();
        if (e->key() == Qt::Key_Backtab)
            shift |= Qt::ShiftModifier;
        Guarded([&] { DoDropDownKeys(key, shift); });
        if (key == 0) {
            // The whole key is used up, its character included: Enter and
            // Esc that close the list never reach the grid.
            e->accept();
            return;
        }
        if (FListVisible && FActiveList) {
            // The list has no focus, so it gets the key as a copy and the original ends here:
            // typing searches the list and leaves the cell's text alone.
            QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), ushort(e->count()));
            QCoreApplication::sendEvent(FActiveList, &copy);
            e->accept();
            return;
        }
    } else if (FEditStyle == esEllipsis && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
               && (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
                      == Qt::ControlModifier) {
        // Ctrl must be the only one of the three modifiers. The keypad flag is masked out, so Ctrl
        // with the keypad's Enter works too.
        Guarded([this] { DoEditButtonClick(); });
        e->accept();
        return;
    }
    TKivInplaceEdit::keyPressEvent(e);
}

void TKivInplaceEditList::TrackButton(QPoint p)
{
    const bool pressed = OverButton(p);
    if (pressed != FPressed) {
        FPressed = pressed;
        update(ButtonRect().ToQRect());
    }
}

void TKivInplaceEditList::StopTracking()
{
    if (!FTracking)
        return;
    FPressed = false;
    update(ButtonRect().ToQRect());
    FTracking = false;
}

void TKivInplaceEditList::mousePressEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton && OverButton(p)) {
        Guarded([&] {
            // The event filter leaves presses inside the editor alone, so the list is still open
            // here and a second press on the button closes it instead of opening it again.
            if (FListVisible) {
                CloseUp(false);
            } else {
                // With esEllipsis there is no list: the button only goes down, and the action
                // waits for the release.
                FTracking = true;
                TrackButton(p);
                if (FActiveList)
                    DropDown();
            }
        });
    }
    TKivInplaceEdit::mousePressEvent(e);
}

void TKivInplaceEditList::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    setCursor(OverButton(p) ? Qt::ArrowCursor : Qt::IBeamCursor);
    if (FTracking) {
        TrackButton(p);
        if (FListVisible && FActiveList) {
            // During a drag that began on the button the editor holds the mouse and the list gets
            // no moves, so the point is carried over through screen coordinates. The return below
            // also keeps QLineEdit from stretching its text selection.
            const QPoint inList = FActiveList->viewport()->mapFromGlobal(mapToGlobal(p));
            if (FActiveList->viewport()->rect().contains(inList)) {
                const QModelIndex index = FActiveList->indexAt(inList);
                if (index.isValid())
                    FActiveList->setCurrentRow(index.row());
                e->accept();
                return;
            }
        }
    }
    TKivInplaceEdit::mouseMoveEvent(e);
}

void TKivInplaceEditList::mouseReleaseEvent(QMouseEvent *e)
{
    // Read before StopTracking clears it. It is false once the pointer has been dragged off the
    // button, so letting go there cancels the click.
    const bool wasPressed = FPressed;
    if (!FListVisible)
        StopTracking();
    if (e->button() == Qt::LeftButton && FEditStyle == esEllipsis && wasPressed)
        Guarded([this] { DoEditButtonClick(); });
    TKivInplaceEdit::mouseReleaseEvent(e);
}

void TKivInplaceEditList::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (OverButton(e->position().toPoint())) {
        e->accept();
        return;
    }
    TKivInplaceEdit::mouseDoubleClickEvent(e);
}

void TKivInplaceEditList::DblClick()
{
    if (FEditStyle == esSimple || (Grid() && Grid()->OnDblClick)) {
        TKivInplaceEdit::DblClick();
        return;
    }
    if (FEditStyle == esPickList) {
        DoGetPickListItems();
        TPopupListbox *list = PickList();
        if (list->count() > 0) {
            const int current = list->currentRow();
            // Steps to the next item and wraps: with 3 items, row 1 leads to 2, row 2 to 0, and no
            // current row (-1) to 0.
            const int next = current < 0 || current + 1 >= list->count() ? 0 : current + 1;
            list->setCurrentRow(next);
            PutChosenText(list->item(next)->text());
            selectAll();
        }
    } else if (FEditStyle == esEllipsis) {
        DoEditButtonClick();
    }
}

void TKivInplaceEditList::focusOutEvent(QFocusEvent *e)
{
    TKivInplaceEdit::focusOutEvent(e);
    // The list belongs to the editor: a platform that activates it when it
    // shows has not taken the focus away.
    if (e->reason() == Qt::ActiveWindowFocusReason && FActiveList && QApplication::activeWindow() == FActiveList)
        return;
    CloseUp(false);
}

void TKivInplaceEditList::hideEvent(QHideEvent *e)
{
    // The list is a window of its own, so hiding the editor would not take it off the screen.
    CloseUp(false);
    TKivInplaceEdit::hideEvent(e);
}

bool TKivInplaceEditList::event(QEvent *e)
{
    // While the list is open, Enter and Esc close it here: a form's default
    // button or check does not take them first.
    if (e->type() == QEvent::ShortcutOverride && FListVisible && FEditStyle == esPickList) {
        const auto *key = static_cast<QKeyEvent *>(e);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape)
            && !(key->modifiers() & Qt::AltModifier)) {
            // An accepted ShortcutOverride makes Qt deliver the key as an ordinary press, which
            // then reaches DoDropDownKeys; the Alt test matches the one there.
            e->accept();
            return true;
        }
    }
    return TKivInplaceEdit::event(e);
}

bool TKivInplaceEditList::eventFilter(QObject *watched, QEvent *e)
{
    // A press anywhere but in the list or the editor closes the list
    // without taking its item. Where the press lands is told by its screen
    // point: on a display a press reaches the window (no widget) first, and
    // the widget under the pointer only after that.
    if (FListVisible && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
        const QPoint at = static_cast<QMouseEvent *>(e)->globalPosition().toPoint();
        const bool inList = FActiveList && FActiveList->isVisible() && FActiveList->frameGeometry().contains(at);
        const bool inEditor = rect().contains(mapFromGlobal(at));
        if (!inList && !inEditor)
            Guarded([this] { CloseUp(false); });
    }
    return TKivInplaceEdit::eventFilter(watched, e);
}

void TKivInplaceEditList::paintEvent(QPaintEvent *e)
{
    TKivInplaceEdit::paintEvent(e);
    if (FEditStyle == esSimple || FButtonWidth <= 0)
        return;
    QPainter p(this);
    const QRect r = ButtonRect().ToQRect();
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.rect = r;
    opt.state = QStyle::State_Raised;
    if (FEditStyle == esPickList && FActiveList)
        opt.state |= QStyle::State_Enabled;
    else if (FEditStyle == esEllipsis)
        opt.state |= QStyle::State_Enabled;
    if (FPressed)
        opt.state = (opt.state & ~QStyle::State_Raised) | QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, &p, this);
    if (FEditStyle == esPickList) {
        QStyleOption arrow = opt;
        arrow.rect = r.adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, this);
    } else {
        // Three black squares on one row, the middle one on the centre.
        const int side = std::max(1, FButtonWidth / 8);
        const int shift = FPressed ? 1 : 0;
        const int cx = r.left() + r.width() / 2 - 1 + shift;
        const int cy = r.top() + r.height() / 2 - 1 + shift;
        // A button 17 wide gives side 2 and squares starting at cx - 5, cx - 1 and cx + 3, with
        // gaps of two pixels. A pressed button moves all three by one pixel right and down.
        for (int i = -1; i <= 1; ++i)
            p.fillRect(cx + i * 2 * side - side / 2, cy - side / 2, side, side, Qt::black);
    }
}
