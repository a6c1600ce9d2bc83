// The control that shows an accounting table in the problem text: a borderless
// grid without lines or scroll bars whose cells draw themselves like a printed
// worksheet (fills, rules, indents, underlines, leader dots, currency signs and
// aligned amounts) and, once the table is answered, mark wrong answers with a
// red corner. The live grid takes the answers; an "output" grid shows the
// correct answers, a "response" grid the student's.
#pragma once

#include "objects/grid/KivDrawGrid.h"

class TZynAccountingCell;
class TZynAccountingTable;

class TZynAccountingGrid : public TKivDrawGrid {
public:
    explicit TZynAccountingGrid(QWidget *Parent = nullptr);

    TZynAccountingTable *Table() const { return FTable; }
    // Stores the table and fills the grid from it.
    void SetTable(TZynAccountingTable *Table);
    // The table's cell at a grid position; null outside or for an empty slot.
    TZynAccountingCell *CellAt(int Col, int Row) const;
    // The text the cell shows now (what DrawCell draws, the currency sign
    // drawn apart left out); empty for an empty slot.
    QString ShownText(int Col, int Row, bool *CurrencyApart = nullptr, bool *ParenReserved = nullptr);

    int PadLeft = 3, PadRight = 2;
    int IndentStep = 10;
    int MinRowHeight = 10;
    int PadTop = 2, PadBottom = 2;
    int InputInset = 2;
    TColor InputColor = 0xFFFFFF;
    TColor CellColor = 0xFFFFFF;
    bool IsOutput = false;
    bool IsResponse = false;
    // The control takes the size of its cells when the table is set.
    bool AutoSize = false;

    // The size the cells need (with the frame).
    QSize WantedSize() const;

    void DrawCell(int Col, int Row, const TRect &Rect, TGridDrawState State) override;
    int GetCellColSpan(int Col, int Row) override;
    void GetCellBorders(int Col, int Row, TRect &Borders) override;
    bool SelectCell(int Col, int Row) override;
    bool CanEditShow() override;
    QString GetEditText(int Col, int Row) override;
    void SetEditText(int Col, int Row, const QString &Value) override;
    TEditStyle GetEditStyle(int Col, int Row) override;
    // Tab and Shift+Tab walk the input cells in reading order and wrap.
    bool FindNextTabCell(bool Backward, int &Col, int &Row) override;
    // The hint of the cell under the mouse.
    void MouseMove(Qt::KeyboardModifiers Shift, int X, int Y) override;
    // The hint a cell gives: on an output grid its error text; in a finished
    // table what the student answered in a wrong input cell; else its error
    // text.
    QString HintAt(int Col, int Row);
    int HintCol = -1, HintRow = -1;

private:
    int MeasureRow(int Row);
    void DrawCellContent(TZynAccountingCell &Cell, const TRect &Rect);

    TZynAccountingTable *FTable = nullptr;
};
