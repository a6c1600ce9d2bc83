/*
 * Builds, copies and merges the grid of cells behind a table. Each position owns its cell through
 * a pointer, and a merge empties the covered positions, so code that walks the rows has to test
 * for null. Style marking, style renumbering and the inserted notice are passed on to the items in
 * the cells, which reach their surrounding list through the table's owner.
 */
#include "platform/RichTableItem.h"

#include "platform/RichStyleSheet.h"

#include <stdexcept>

const RichItemList *RichTableCell::parentList() const
{
    // Null while the table itself is in no list.
    return FTable ? FTable->owner() : nullptr;
}

RichTableItem::RichTableItem(int rows, int cols)
{
    if (rows < 1 || cols < 1)
        throw std::invalid_argument("RichTableItem: a table has at least one row and one column");
    FRows.resize(std::size_t(rows));
    for (RichTableRow &row : FRows)
        for (int c = 0; c < cols; ++c)
            row.Cells.push_back(std::make_unique<RichTableCell>(this));
}

RichTableItem::RichTableItem(const RichTableItem &other)
    : RichItem(other), RichTableProperties(other)
{
    FRows.resize(other.FRows.size());
    for (std::size_t r = 0; r < FRows.size(); ++r) {
        FRows[r].VAlign = other.FRows[r].VAlign;
        for (const auto &source : other.FRows[r].Cells) {
            std::unique_ptr<RichTableCell> cell;
            // A covered position stays null in the copy too, so the copied spans still match the
            // grid.
            if (source) {
                cell = std::make_unique<RichTableCell>(this);
                static_cast<RichTableCellProperties &>(*cell) = *source;
                cell->FRowSpan = source->FRowSpan;
                cell->FColSpan = source->FColSpan;
                cell->appendCopies(*source);
            }
            FRows[r].Cells.push_back(std::move(cell));
        }
    }
}

bool RichTableItem::mergeCells(int row, int col, int colSpan, int rowSpan)
{
    if (row < 0 || col < 0 || row >= rowCount() || col >= colCount())
        return false;
    RichTableCell *target = cell(row, col);
    if (!target || target->FRowSpan != 1 || target->FColSpan != 1)
        return false;
    // Spans below 1 count as 1. With 4 columns, col 2 and colSpan 5, lastCol is min(4, 7) - 1 = 3,
    // so two columns are merged.
    const int lastRow = std::min(rowCount(), row + std::max(rowSpan, 1)) - 1;
    const int lastCol = std::min(colCount(), col + std::max(colSpan, 1)) - 1;
    // The whole rectangle is checked before anything moves, so that a refusal leaves the table as
    // it was.
    for (int r = row; r <= lastRow; ++r)
        for (int c = col; c <= lastCol; ++c) {
            const RichTableCell *other = cell(r, c);
            if (!other || other->FRowSpan != 1 || other->FColSpan != 1)
                return false;
        }
    for (int r = row; r <= lastRow; ++r)
        for (int c = col; c <= lastCol; ++c) {
            if (r == row && c == col)
                continue;
            // Moving the pointer out leaves the position null, which marks it as covered; the
            // emptied cell is destroyed at the end of this pass.
            std::unique_ptr<RichTableCell> covered = std::move(FRows[std::size_t(r)].Cells[std::size_t(c)]);
            // Taking from the front keeps the items in order, row by row.
            while (!covered->isEmpty())
                target->append(covered->take(0));
        }
    target->FRowSpan = lastRow - row + 1;
    target->FColSpan = lastCol - col + 1;
    if (const RichItemList *list = owner())
        list->touch();
    return true;
}

void RichTableItem::markStylesInUse(RichStyleUsage &usage) const
{
    RichItem::markStylesInUse(usage);
    for (const RichTableRow &row : FRows)
        for (const auto &cell : row.Cells)
            if (cell)
                cell->markStylesInUse(usage);
}

void RichTableItem::renumberStyles(const RichStyleRenumbering &renumbering)
{
    RichItem::renumberStyles(renumbering);
    for (RichTableRow &row : FRows)
        for (const auto &cell : row.Cells)
            if (cell)
                cell->renumberStyles(renumbering);
}

void RichTableItem::inserted()
{
    // The cells now reach a style sheet through this table's list.
    for (RichTableRow &row : FRows)
        for (const auto &cell : row.Cells)
            if (cell)
                for (int i = 0; i < cell->count(); ++i)
                    cell->item(i)->inserted();
}
