// The cell editor of an accounting grid: the grid's pick-list editor with a
// one-pixel coloured outline, amounts right-aligned, a typed minus shown as
// the en dash, and list cells that are chosen from, never typed into. A
// press on a list cell's editor opens or closes its list; Up and Down open a
// closed list; Enter and Esc close an open one (Enter takes the item).
#pragma once

#include "objects/grid/KivInplaceEditList.h"
#include "platform/Color.h"

class TZynAccountingGrid;

class TZynAccountingInPlaceEdit : public TKivInplaceEditList {
public:
    explicit TZynAccountingInPlaceEdit(QWidget *Parent = nullptr);

    // The colour of the outline drawn around the editor.
    TColor OutlineColor = clBlack;
    bool RightAligned() const { return FRightAligned; }
    void SetRightAligned(bool Value);
    // The accounting grid the editor serves; null for another grid.
    TZynAccountingGrid *AccountingGrid() const;
    // Opens the list of a shown pick-list editor whose list is closed.
    void OpenList();

    void DoDropDownKeys(int &Key, Qt::KeyboardModifiers Shift) override;

protected:
    void DblClick() override;
    // Enter goes on to the table's next cell to fill before the window's
    // check takes it.
    bool event(QEvent *E) override;
    void keyPressEvent(QKeyEvent *E) override;
    void mousePressEvent(QMouseEvent *E) override;
    void mouseDoubleClickEvent(QMouseEvent *E) override;
    void focusInEvent(QFocusEvent *E) override;
    void paintEvent(QPaintEvent *E) override;

private:
    bool FRightAligned = false;
};
