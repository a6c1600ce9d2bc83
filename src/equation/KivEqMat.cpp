#include "equation/KivEqMat.h"
#include "equation/KivEqInlineArgs.h"
#include "equation/KivEqKindNames.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"
#include "platform/Error.h"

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
    EqCheckKind(kind, emMat, emTableR, ClassName());
    if (rows < 0 || columns < 0)
        throw RangeError(QStringLiteral("Invalid matrix size %1 x %2").arg(rows).arg(columns));
    for (int r = 0; r < rows; ++r) {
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
    if (row < 0 || row >= RowCount() || column < 0 || column >= RowLength(row))
        return nullptr;
    return Arg(FRowStarts[size_t(row)] + column);
}

TKivEqRow *TKivEqMat::AddCell(TKivEqCellStart start)
{
    if (start == TKivEqCellStart::StartsRow || FRowStarts.empty())
        FRowStarts.push_back(GetCount());
    AddArg(std::make_unique<TKivEqRow>());
    return Arg(GetCount() - 1);
}

bool TKivEqMat::CellPosition(int index, int &row, int &column) const
{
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

TKivEqMetrics TKivEqMat::CalcMetrics()
{
    return EqInlineArgsMetrics(*this);
}

void TKivEqMat::Layout()
{
    EqInlineArgsLayout(*this);
}

std::unique_ptr<TKivEqNode> TKivEqMat::Clone() const
{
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
            if (const TKivEqRow *cell = Cell(r, c))
                text += cell->GetText();
        }
        text += QLatin1Char('}');
    }
    return text + QLatin1Char('}');
}
