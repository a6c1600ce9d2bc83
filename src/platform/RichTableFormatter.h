// The table part of rich-text layout: column widths from what the cells
// need, rows as tall as their tallest cell, merged cells across their
// columns and rows.
//
// Geometry (pixels): the outer border (BorderWidth) and the border spacing
// (BorderHSpacing, BorderVSpacing) surround the cells; cells are separated
// by the cell spacing (CellHSpacing, CellVSpacing); a cell's content lies
// inside its border (CellBorderWidth) and padding (CellPadding).
//
// Widths: every column has a minimum (the widest unbreakable content of its
// cells) and a preferred width (its cells' content without wrapping, or a
// cell's preferred width when larger); merged cells widen the columns they
// cover evenly when these are too narrow. A table with a preferred width
// (positive: pixels, negative: percent of the room) takes that width; other
// tables take their columns' preferred widths when these fit, else the room.
// Between minimum and preferred widths the room is shared in proportion to
// the difference; beyond the preferred widths in proportion to them. A table
// is never narrower than its columns' minimums.
#pragma once

#include "platform/RichFormatter.h"
#include "platform/RichLayout.h"

#include <memory>
#include <vector>

class RichTableItem;

class RichTableFormatter {
public:
    explicit RichTableFormatter(RichFormatter &formatter) : FFormatter(formatter) {}

    RichFormatter::WidthRange measure(RichTableItem &table);
    // Lays a table out with its top-left corner at (0, 0) in the given room.
    std::unique_ptr<RichTableLayout> format(RichTableItem &table, int room);

private:
    struct Columns {
        std::vector<int> Min, Max;
        int Overhead = 0;
    };
    Columns columns(RichTableItem &table);
    int cellExtra(const RichTableItem &table) const;

    RichFormatter &FFormatter;
};
