// A grid of cells: a plain or augmented matrix, or a table ruled by rows, by
// columns, framed or cross-ruled, each with its cells centred, left- or
// right-aligned in their columns.
//
// The arguments are the cells in row-major order; RowStarts holds the index
// of the first cell of every row. Rows may differ in length: the column count
// is the length of the longest row, and a cell that a shorter row lacks is
// simply absent. The markup lists every row with the full column count, an
// absent cell written as nothing between its separators.
#pragma once

#include "equation/KivEqStack.h"

#include <vector>

// Kinds 1 to 18: six families, each centred, left and right.
enum TKivEqMatKind : int {
    emMat = 1, emMatL, emMatR, emAugment, emAugmentL, emAugmentR, emRow, emRowL, emRowR,
    emColumn, emColumnL, emColumnR, emTab, emTabL, emTabR, emTable, emTableL, emTableR,
};

enum class TKivEqCellStart { ContinuesRow, StartsRow };

class TKivEqMat : public TKivEqStack {
public:
    // Three rows of two empty cells, kind 1.
    TKivEqMat();
    // rows x columns empty cells; raises RangeError for a kind outside 1..18
    // or a negative size.
    TKivEqMat(int rows, int columns, int kind);

    int Kind() const { return FKind; }
    // The kind of a keyword (any case), -1 for none.
    static int KindOfName(const QString &keyword);

    const std::vector<int> &RowStarts() const { return FRowStarts; }
    int RowCount() const { return int(FRowStarts.size()); }
    // The number of cells of a row (0 outside the grid).
    int RowLength(int row) const;
    // The length of the longest row.
    int ColCount() const;
    // The cell, or none when the row lacks it.
    TKivEqRow *Cell(int row, int column) const;
    // Appends an empty cell, starting a new row when asked (or when there is
    // no row yet); returns it.
    TKivEqRow *AddCell(TKivEqCellStart start);

    QString GetName() const override;
    TKivEqMetrics CalcMetrics() override;
    void Layout() override;
    void Draw(Canvas &canvas) override;
    std::unique_ptr<TKivEqNode> Clone() const override;
    void WriteMathML(QStringList &lines, int indent) const override;
    QString GetText() const override;
    // Measures of the grid with a gap g added around each cell: a column's
    // width (its widest cell + 2g); the parts of a row above and below the
    // matrix's baseline (each + g); a row's height; and their sums over
    // columns or rows 0 to `last` (0 for a negative index). Valid once the
    // matrix is measured.
    int ColumnWidth(int column, int gap) const;
    int RowAscentPart(int row, int gap) const;
    int RowDescentPart(int row, int gap) const;
    int RowHeight(int row, int gap) const;
    int ColumnsWidth(int last, int gap) const;
    int RowsAscent(int last, int gap) const;
    int RowsDescent(int last, int gap) const;

    // The cell of the same column in the row above / below; none at the edge
    // of the grid or where that row lacks the column.
    TKivEqRow *ArgAbove(int index) override;
    TKivEqRow *ArgBelow(int index) override;

protected:
    const char *ClassName() const override { return "TKivEqMat"; }

private:
    // The row and column of argument `index`; false when it is in no row.
    bool CellPosition(int index, int &row, int &column) const;

    // Takes the measures of the cells that the grid measures are built from.
    void MeasureGrid();

    int FKind = emMat;
    std::vector<int> FRowStarts;
    // Kept from measuring: the widest cell of each column; the highest
    // ascent, deepest descent and tallest cell of each row; the gap.
    std::vector<int> FColWidest, FRowAscent, FRowDescent, FRowTallest;
    int FGap = 0;
};
