#include "objects/ZynAccountingInPlaceEdit.h"

#include "engine/ZynProblem.h"
#include "objects/ZynAccountingGrid.h"
#include "objects/ZynAccountingTable.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TZynAccountingInPlaceEdit::TZynAccountingInPlaceEdit(QWidget *Parent) : TKivInplaceEditList(Parent)
{
    setFrame(false);
    // The outline takes one pixel on every side; the text stays inside it.
    setContentsMargins(1, 1, 1, 1);
    // The grid's menu serves the editor too.
    setContextMenuPolicy(Qt::NoContextMenu);
    // A pasted minus shows as the en dash, as a typed one does; the cell
    // has taken the text already and stores "-" either way.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &Text) {
        if (!AccountingGrid() || !Text.contains(QLatin1Char('-')))
            return;
        const int caret = cursorPosition();
        SetTextQuietly(QString(Text).replace(QLatin1Char('-'), QChar(0x2013)));
        setCursorPosition(caret);
    });
}

TZynAccountingGrid *TZynAccountingInPlaceEdit::AccountingGrid() const
{
    return dynamic_cast<TZynAccountingGrid *>(Grid());
}

void TZynAccountingInPlaceEdit::SetRightAligned(bool Value)
{
    if (Value == FRightAligned)
        return;
    FRightAligned = Value;
    setAlignment((Value ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

void TZynAccountingInPlaceEdit::OpenList()
{
    // A hidden editor serves no cell (a finished table keeps its last one).
    if (isVisible() && EditStyle() == esPickList && !ListVisible() && ActiveList())
        DropDown();
}

void TZynAccountingInPlaceEdit::DoDropDownKeys(int &Key, Qt::KeyboardModifiers Shift)
{
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        if (ListVisible() && !(Shift & Qt::AltModifier)) {
            CloseUp(Key != Qt::Key_Escape);
            Key = 0;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The key goes on to the list it opened and moves its highlight.
        if (!ListVisible())
            DropDown();
        break;
    default: break;
    }
}

void TZynAccountingInPlaceEdit::DblClick()
{
    // A double click on a list would step its choice: only amounts take it.
    if (EditStyle() != esPickList)
        TKivInplaceEditList::DblClick();
}

bool TZynAccountingInPlaceEdit::event(QEvent *E)
{
    if (E->type() == QEvent::ShortcutOverride && !ListVisible())
        if (TZynAccountingGrid *grid = AccountingGrid(); grid && grid->ClaimsEnter(*static_cast<QKeyEvent *>(E))) {
            E->accept();
            return true;
        }
    return TKivInplaceEditList::event(E);
}

void TZynAccountingInPlaceEdit::keyPressEvent(QKeyEvent *E)
{
    if (AccountingGrid() && E->text() == QLatin1String("-")) {
        QKeyEvent dash(E->type(), E->key(), E->modifiers(), QString(QChar(0x2013)), E->isAutoRepeat(),
                       ushort(E->count()));
        TKivInplaceEditList::keyPressEvent(&dash);
        E->setAccepted(dash.isAccepted());
        return;
    }
    TKivInplaceEditList::keyPressEvent(E);
}

void TZynAccountingInPlaceEdit::mousePressEvent(QMouseEvent *E)
{
    const QPoint p = E->position().toPoint();
    const TRect button = ButtonRect();
    const bool overButton = p.x() >= button.Left && p.x() < button.Right && p.y() >= button.Top && p.y() < button.Bottom;
    if (E->button() == Qt::LeftButton && EditStyle() == esPickList && !overButton) {
        Guarded([this] {
            if (ListVisible())
                CloseUp(false);
            else
                OpenList();
        });
    }
    TKivInplaceEditList::mousePressEvent(E);
}

void TZynAccountingInPlaceEdit::mouseDoubleClickEvent(QMouseEvent *E)
{
    if (EditStyle() == esPickList) {
        E->accept();
        return;
    }
    TKivInplaceEditList::mouseDoubleClickEvent(E);
}

void TZynAccountingInPlaceEdit::focusInEvent(QFocusEvent *E)
{
    TKivInplaceEditList::focusInEvent(E);
    // A list cell is read-only, so it shows no caret; the marker beside the
    // page follows the input that took the focus.
    if (TZynAccountingGrid *grid = AccountingGrid())
        if (TZynAccountingTable *table = grid->Table())
            if (TZynProblem *problem = table->Problem())
                Guarded([problem] { problem->UpdateInputMarker(); });
}

void TZynAccountingInPlaceEdit::paintEvent(QPaintEvent *E)
{
    TKivInplaceEditList::paintEvent(E);
    QPainter p(this);
    p.setPen(QPen(toQColor(OutlineColor), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
