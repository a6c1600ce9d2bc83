/*
 * Measures, places and draws a grid whose cells sit in one flat argument list, with the index of
 * each row's first cell marking where the rows begin. Measuring comes first: CalcMetrics gathers
 * the cell sizes, stores the gap and adds the pixels that the rules take up, and Layout and Draw
 * work from those stored numbers. The kind number selects family and alignment by arithmetic and
 * also indexes the name tables, so the enum, the tables and the local enums share one order.
 */
#include "equation/KivEqMat.h"
#include "equation/KivEqKindNames.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"
#include "utils/Error.h"
#include "platform/FontMetrics.h"

#include <algorithm>
#include <limits>

namespace {
constexpr const char *kNames[] = {
    "MAT", "MATL", "MATR", "AUGMENT", "AUGMENTL", "AUGMENTR", "ROW", "ROWL", "ROWR",
    "COLUMN", "COLUMNL", "COLUMNR", "TAB", "TABL", "TABR", "TABLE", "TABLEL", "TABLER",
};
constexpr const char *kMathMLNames[] = {
    "Mat", "MatL", "MatR", "Augment", "AugmentL", "AugmentR", "Row", "RowL", "RowR",
    "Column", "ColumnL", "ColumnR", "Tab", "TabL", "TabR", "Table", "TableL", "TableR",
};
} // namespace

TKivEqMat::TKivEqMat() : TKivEqMat(3, 2, emMat) {}

TKivEqMat::TKivEqMat(int rows, int columns, int kind) : FKind(kind)
{
    // Checked before anything uses the kind, because GetName and WriteMathML index their tables
    // with it unguarded.
    EqCheckKind(kind, emMat, emTableR, ClassName());
    if (rows < 0 || columns < 0)
        throw RangeError(QStringLiteral("Invalid matrix size %1 x %2").arg(rows).arg(columns));
    for (int r = 0; r < rows; ++r) {
        // Taken before the row's cells are added, so it is the index of the first of them: a grid
        // of 3 x 2 gets 0, 2, 4. With no columns all starts are 0 and the rows are empty.
        FRowStarts.push_back(GetCount());
        for (int c = 0; c < columns; ++c)
            AddArg(std::make_unique<TKivEqRow>());
    }
}

int TKivEqMat::KindOfName(const QString &keyword)
{
    return EqFindKindName(kNames, keyword, emMat);
}

int TKivEqMat::RowLength(int row) const
{
    if (row < 0 || row >= RowCount())
        return 0;
    // A row ends where the next one starts, the last one at the argument count: starts 0, 2, 5
    // with 6 cells give lengths 2, 3 and 1.
    const int end = row + 1 < RowCount() ? FRowStarts[size_t(row + 1)] : GetCount();
    return std::max(0, end - FRowStarts[size_t(row)]);
}

int TKivEqMat::ColCount() const
{
    int columns = 0;
    for (int r = 0; r < RowCount(); ++r)
        columns = std::max(columns, RowLength(r));
    return columns;
}

TKivEqRow *TKivEqMat::Cell(int row, int column) const
{
    // The column is tested against this row's own length: with starts 0, 2, 5, column 2 of row 0
    // would otherwise yield the first cell of row 1.
    if (row < 0 || row >= RowCount() || column < 0 || column >= RowLength(row))
        return nullptr;
    return Arg(FRowStarts[size_t(row)] + column);
}

TKivEqRow *TKivEqMat::AddCell(TKivEqCellStart start)
{
    // A cell added before any row start would belong to no row. The start is noted first, while
    // the count still equals the new cell's index.
    if (start == TKivEqCellStart::StartsRow || FRowStarts.empty())
        FRowStarts.push_back(GetCount());
    AddArg(std::make_unique<TKivEqRow>());
    return Arg(GetCount() - 1);
}

bool TKivEqMat::CellPosition(int index, int &row, int &column) const
{
    // Searched from the last row back: with starts 0, 2, 5, index 4 is row 1, column 2. Where
    // empty rows share a start with the row after them, this picks the later row, which holds the
    // cell.
    for (int r = RowCount() - 1; r >= 0; --r) {
        if (FRowStarts[size_t(r)] <= index) {
            row = r;
            column = index - FRowStarts[size_t(r)];
            return column < RowLength(r);
        }
    }
    return false;
}

TKivEqRow *TKivEqMat::ArgAbove(int index)
{
    int row = 0, column = 0;
    if (!CellPosition(index, row, column))
        return nullptr;
    return Cell(row - 1, column);
}

TKivEqRow *TKivEqMat::ArgBelow(int index)
{
    int row = 0, column = 0;
    if (!CellPosition(index, row, column))
        return nullptr;
    return Cell(row + 1, column);
}

QString TKivEqMat::GetName() const
{
    return QLatin1String(kNames[FKind - emMat]);
}

namespace {

// Both enums are cast from arithmetic on the kind, so their order follows TKivEqMatKind: kind 8,
// emRowL, gives 7 / 3 = 2, RowsRuled, and 7 % 3 = 1, Left.
enum class MatFamily { Matrix, Augmented, RowsRuled, ColumnsRuled, Framed, CrossRuled };
enum class MatAlign { Centre, Left, Right };

MatFamily familyOf(int kind)
{
    return MatFamily((kind - emMat) / 3);
}

MatAlign alignOf(int kind)
{
    return MatAlign((kind - emMat) % 3);
}

int checkedInt(long long value)
{
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        throw IntOverflowError(QStringLiteral("Integer overflow"));
    return int(value);
}

} // namespace

// The measures of the grid, taken from the cells once per measuring: for
// each column its widest cell, for each row its highest ascent, deepest
// descent and tallest cell.
void TKivEqMat::MeasureGrid()
{
    const int rows = RowCount();
    const int columns = ColCount();
    FColWidest.assign(size_t(columns), 0);
    FRowAscent.assign(size_t(rows), 0);
    FRowDescent.assign(size_t(rows), 0);
    FRowTallest.assign(size_t(rows), 0);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < RowLength(r); ++c) {
            // Null comes back while the cell is measuring itself; such a cell adds nothing to the
            // grid.
            const TKivEqMetrics *m = Cell(r, c)->GetMetrics();
            if (!m)
                continue;
            FColWidest[size_t(c)] = std::max(FColWidest[size_t(c)], m->Width);
            FRowAscent[size_t(r)] = std::max(FRowAscent[size_t(r)], m->Ascent);
            FRowDescent[size_t(r)] = std::max(FRowDescent[size_t(r)], m->Descent);
            // Not the same as highest ascent plus deepest descent: cells of 10 + 4 and 6 + 9 give
            // 15 here, while their extremes add up to 19, which only a row straddling the baseline
            // needs.
            FRowTallest[size_t(r)] = std::max(FRowTallest[size_t(r)], EqCheckedAdd(m->Ascent, m->Descent));
        }
    }
}

int TKivEqMat::ColumnWidth(int column, int gap) const
{
    if (column < 0 || column >= int(FColWidest.size()))
        return 0;
    return EqCheckedAdd(FColWidest[size_t(column)], 2 * gap);
}

// A row wholly below the baseline has a part of 0 here but still gets the gap, so each row has one
// gap above and one below its cells. With a tallest cell of 20 and a gap of 5, a row above the
// middle gives 25 here and 5 in RowDescentPart, 30 in all.
int TKivEqMat::RowAscentPart(int row, int gap) const
{
    if (row < 0 || row >= int(FRowTallest.size()))
        return 0;
    // Rows above the middle lie wholly above the baseline; with an odd count
    // the middle row straddles it.
    const int n = RowCount();
    const int half = n / 2;
    int part = 0;
    if (n % 2 == 1 && row == half)
        part = FRowAscent[size_t(row)];
    else if (row < half)
        part = FRowTallest[size_t(row)];
    return EqCheckedAdd(part, gap);
}

// Mirror of RowAscentPart: of 3 rows, row 1 is split and row 2 counts here in full; of 4 rows,
// rows 2 and 3 do.
int TKivEqMat::RowDescentPart(int row, int gap) const
{
    if (row < 0 || row >= int(FRowTallest.size()))
        return 0;
    const int n = RowCount();
    const int half = n / 2;
    int part = 0;
    if (n % 2 == 1 && row == half)
        part = FRowDescent[size_t(row)];
    else if (row > half || (n % 2 == 0 && row >= half))
        part = FRowTallest[size_t(row)];
    return EqCheckedAdd(part, gap);
}

int TKivEqMat::RowHeight(int row, int gap) const
{
    return EqCheckedAdd(RowAscentPart(row, gap), RowDescentPart(row, gap));
}

int TKivEqMat::ColumnsWidth(int last, int gap) const
{
    // Summed in 64 bits and checked once at the end; a last index of -1, from an empty grid, gives
    // 0.
    long long sum = 0;
    for (int c = 0; c <= last; ++c)
        sum += ColumnWidth(c, gap);
    return checkedInt(sum);
}

int TKivEqMat::RowsAscent(int last, int gap) const
{
    long long sum = 0;
    for (int r = 0; r <= last; ++r)
        sum += RowAscentPart(r, gap);
    return checkedInt(sum);
}

int TKivEqMat::RowsDescent(int last, int gap) const
{
    long long sum = 0;
    for (int r = 0; r <= last; ++r)
        sum += RowDescentPart(r, gap);
    return checkedInt(sum);
}

TKivEqMetrics TKivEqMat::CalcMetrics()
{
    // Has to run first: the width and height helpers below read the vectors it fills.
    MeasureGrid();
    const TextMetrics f = GetFontMetrics();
    const int h = EqFontHeight(f);
    const int g = ScalePercent(30, h);
    FGap = g;
    const int n = RowCount();
    const int cols = ColCount();
    const int wc = ColumnsWidth(cols - 1, g);
    const int as = RowsAscent(n - 1, g);
    const int ds = RowsDescent(n - 1, g);
    TKivEqMetrics m;
    m.Width = wc;
    m.Ascent = as;
    m.Descent = ds;
    switch (familyOf(FKind)) {
    case MatFamily::Matrix:
        break;
    case MatFamily::Augmented:
        m.Width = EqCheckedAdd(wc, 1);
        break;
    case MatFamily::RowsRuled:
        m.Width = EqCheckedAdd(wc, 1);
        m.Descent = EqCheckedAdd(ds, std::max(0, n - 1));
        break;
    case MatFamily::ColumnsRuled:
        m.Width = EqCheckedAdd(wc, std::max(0, cols - 1));
        m.Ascent = EqCheckedAdd(as, 1);
        break;
    case MatFamily::Framed:
        m.Width = EqCheckedAdd(wc, cols);
        m.Ascent = EqCheckedAdd(as, 2);
        m.Descent = EqCheckedAdd(RowsDescent(n - 1, g + 1), 1);
        break;
    case MatFamily::CrossRuled:
        m.Width = EqCheckedAdd(wc, 1);
        m.Ascent = EqCheckedAdd(as, 1);
        break;
    }
    if (n % 2 == 0) {
        // With an even count the boundary between the middle rows sits half
        // the font's ascent above the baseline.
        const int shift = EqHalfRounded(f.Ascent);
        // Moves the baseline within the box and leaves the height as it was: 60 and 60 with a
        // shift of 10 become 70 and 50.
        m.Ascent = EqCheckedAdd(m.Ascent, shift);
        m.Descent -= shift;
    }
    m.Em = h;
    return m;
}

void TKivEqMat::Layout()
{
    const int g = FGap;
    const MatFamily family = familyOf(FKind);
    const MatAlign align = alignOf(FKind);
    const int cols = ColCount();
    // Rows ruled apart take one pixel more below each row for the rule.
    const int descentGap = family == MatFamily::RowsRuled ? g + 1 : g;
    long long rowTop = 0;
    for (int r = 0; r < RowCount(); ++r) {
        const int rowHeight = EqCheckedAdd(RowAscentPart(r, g), RowDescentPart(r, descentGap));
        long long colLeft = 0;
        for (int c = 0; c < RowLength(r); ++c) {
            TKivEqRow *cell = Cell(r, c);
            const int columnWidth = ColumnWidth(c, g);
            const int cellWidth = cell->GetWidth();
            long long x = 0;
            switch (align) {
            case MatAlign::Centre: x = colLeft + (columnWidth - cellWidth) / 2; break;
            case MatAlign::Left: x = colLeft + g; break;
            case MatAlign::Right: x = colLeft + columnWidth - cellWidth - g; break;
            }
            // Cells are centred in the height of their row, not lined up on a common baseline.
            long long y = rowTop + (rowHeight - cell->GetHeight()) / 2;
            // The offsets step over the rules that Draw puts before this cell: in a framed grid
            // column 1 moves by 2 pixels, one for the frame and one for the rule between the
            // columns.
            switch (family) {
            case MatFamily::Matrix:
                break;
            case MatFamily::Augmented:
                x += c == cols - 1 ? 1 : 0;
                break;
            case MatFamily::RowsRuled:
                x += c > 0 ? 1 : 0;
                break;
            case MatFamily::ColumnsRuled:
                x += c;
                y += r > 0 ? 1 : 0;
                break;
            case MatFamily::Framed:
                x += c + 1;
                y += r > 0 ? 2 : 1;
                break;
            case MatFamily::CrossRuled:
                x += c > 0 ? 1 : 0;
                y += r > 0 ? 1 : 0;
                break;
            }
            cell->SetPosition(checkedInt(x), checkedInt(y));
            colLeft += columnWidth;
        }
        rowTop += rowHeight;
    }
}

void TKivEqMat::Draw(Canvas &canvas)
{
    const int g = FGap;
    const int n = RowCount();
    const int cols = ColCount();
    const int W = GetWidth();
    const int H = GetHeight();
    // Rules between the columns, the first at x = first; each further one a
    // column width and the rule's pixel to the right.
    auto columnRules = [&](int first) {
        int x = first;
        for (int c = 0; c + 1 < cols; ++c) {
            // With first = 40 and column widths 40, 50, 30 the rules fall at 40 and 91, just
            // before the columns that Layout starts at 41 and 92.
            if (c > 0)
                x = EqCheckedAdd(x, ColumnWidth(c, g) + 1);
            EqLine(canvas, x, 0, x, H - 1);
        }
    };
    switch (familyOf(FKind)) {
    case MatFamily::Matrix:
        // No brackets: they come from an enclosing bracket structure.
        break;
    case MatFamily::Augmented:
        if (cols > 0) {
            const int x = W - ColumnWidth(cols - 1, g) - 1;
            EqLine(canvas, x, 0, x, H - 1);
        }
        break;
    case MatFamily::RowsRuled: {
        if (cols > 0)
            EqLine(canvas, ColumnWidth(0, g), 0, ColumnWidth(0, g), H - 1);
        int y = 0;
        for (int r = 0; r + 1 < n; ++r) {
            // The first row has no rule above it; later ones start below a rule whose pixel must
            // be counted, so rows 30 high put the rules at 30 and 61.
            y = EqCheckedAdd(y, RowAscentPart(r, g) + RowDescentPart(r, r == 0 ? g : g + 1));
            EqLine(canvas, 0, y, W - 1, y);
        }
        break;
    }
    case MatFamily::ColumnsRuled:
        if (n > 0)
            EqLine(canvas, 0, RowHeight(0, g), W - 1, RowHeight(0, g));
        columnRules(ColumnWidth(0, g));
        break;
    case MatFamily::Framed:
        canvas.Polyline({QPoint(0, 0), QPoint(W - 1, 0), QPoint(W - 1, H - 1), QPoint(0, H - 1), QPoint(0, 0)});
        if (n > 0)
            EqLine(canvas, 0, RowHeight(0, g) + 1, W - 1, RowHeight(0, g) + 1);
        columnRules(1 + ColumnWidth(0, g));
        break;
    case MatFamily::CrossRuled:
        EqLine(canvas, 0, RowHeight(0, g), W - 1, RowHeight(0, g));
        EqLine(canvas, ColumnWidth(0, g), 0, ColumnWidth(0, g), H - 1);
        break;
    }
}

std::unique_ptr<TKivEqNode> TKivEqMat::Clone() const
{
    // Starts without cells or rows, so the row starts must be copied along with the cells;
    // otherwise RowCount would stay 0 and the cells would be in no row.
    auto copy = std::make_unique<TKivEqMat>(0, 0, FKind);
    CloneArgsInto(*copy);
    copy->FRowStarts = FRowStarts;
    return copy;
}

void TKivEqMat::WriteMathML(QStringList &lines, int indent) const
{
    EqWriteElementMathML(*this, lines, indent, QLatin1String(kMathMLNames[FKind - emMat]), TKivEqOpenLine::Flush);
}

QString TKivEqMat::GetText() const
{
    QString text = QLatin1Char('@') + GetName() + QLatin1Char('{');
    const int columns = ColCount();
    // A grid without rows still writes one (empty) row, so that the markup
    // reads back.
    const int rows = std::max(1, RowCount());
    for (int r = 0; r < rows; ++r) {
        if (r > 0)
            text += QLatin1Char(';');
        text += QLatin1Char('{');
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                text += QLatin1Char(';');
            // Separators are written even where the cell is absent: a row of a and b above a row
            // of only c gives @MAT{{a;b};{c;}}.
            if (const TKivEqRow *cell = Cell(r, c))
                text += cell->GetText();
        }
        text += QLatin1Char('}');
    }
    return text + QLatin1Char('}');
}
