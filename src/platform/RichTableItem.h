// A table in the text: rows of cells, each cell a list of items of its own.
// Merged cells span several rows or columns; the positions they cover hold no
// cell.
#pragma once

#include "platform/Color.h"
#include "platform/RichItem.h"
#include "platform/RichItemList.h"
#include "platform/RichParaStyle.h"
#include "platform/RichPicture.h"

#include <QString>
#include <memory>
#include <vector>

class RichTableItem;

enum class RichTableBorderStyle { Raised, Lowered, Color, RaisedColor, LoweredColor };
enum class RichCellVAlign { Top, Middle, Bottom, Default };
// How a background picture fills a table or a cell.
enum class RichBackgroundStyle { Color, Stretch, Tile, Center };

struct RichTableCellProperties {
    int BestWidth = 0;
    int BestHeight = 0;
    TColor Color = clNone;
    TColor BorderColor = clNone;
    TColor BorderLightColor = clNone;
    RichCellVAlign VAlign = RichCellVAlign::Default;
    RichBackgroundStyle BackgroundStyle = RichBackgroundStyle::Color;
    QString BackgroundImageFileName;
    RichPicture BackgroundPicture;
    RichBorderSides VisibleBorders;
};

class RichTableCell : public RichItemList, public RichTableCellProperties {
public:
    explicit RichTableCell(RichTableItem *table) : FTable(table) {}

    RichTableItem *table() const { return FTable; }
    int rowSpan() const { return FRowSpan; }
    int colSpan() const { return FColSpan; }

protected:
    const RichItemList *parentList() const override;

private:
    friend class RichTableItem;
    RichTableItem *FTable;
    int FRowSpan = 1;
    int FColSpan = 1;
};

struct RichTableRow {
    RichCellVAlign VAlign = RichCellVAlign::Top;
    // One entry per column; none where a merged cell covers the position.
    std::vector<std::unique_ptr<RichTableCell>> Cells;
};

struct RichTableProperties {
    int BestWidth = 0;
    TColor Color = clWindow;
    RichTableBorderStyle BorderStyle = RichTableBorderStyle::Raised;
    TColor BorderColor = clWindowText;
    TColor BorderLightColor = clBtnHighlight;
    int BorderWidth = 0;
    int BorderHSpacing = 2;
    int BorderVSpacing = 2;
    RichTableBorderStyle CellBorderStyle = RichTableBorderStyle::Lowered;
    TColor CellBorderColor = clWindowText;
    TColor CellBorderLightColor = clBtnHighlight;
    int CellBorderWidth = 0;
    int CellHSpacing = 2;
    int CellVSpacing = 2;
    int CellPadding = 1;
    TColor HRuleColor = clWindowText;
    TColor VRuleColor = clWindowText;
    int HRuleWidth = 0;
    int VRuleWidth = 0;
    bool HOutermostRule = false;
    bool VOutermostRule = false;
    int HeaderRowCount = 0;
    // Options.
    bool AllowEditing = true;
    bool AllowRowSizing = true;
    bool AllowColSizing = true;
    bool AllowRowSelect = true;
    bool AllowColSelect = true;
    bool RTFSaveCellWidth = false;
    bool RTFAllowAutofit = false;
    bool HideGridLines = false;
    bool OverlappingCorners = false;
    bool CellBelowBorder = false;
    bool IgnoreContentWidth = false;
    bool IgnoreContentHeight = false;
    // Print options.
    bool PrintHalftoneBorders = true;
    bool PrintSplitRows = true;
    bool PrintWhiteBack = false;
    // Separators of plain-text output.
    QString TextColSeparator = QStringLiteral("\r\n");
    QString TextRowSeparator = QStringLiteral("\r\n");
    QString BackgroundImageFileName;
    RichBackgroundStyle BackgroundStyle = RichBackgroundStyle::Color;
    RichPicture BackgroundPicture;
};

class RichTableItem : public RichItem, public RichTableProperties {
public:
    // A table of rows x cols empty cells (both at least 1).
    RichTableItem(int rows, int cols);
    // A deep copy: every cell's items are copied.
    RichTableItem(const RichTableItem &other);

    int rowCount() const { return int(FRows.size()); }
    int colCount() const { return FRows.empty() ? 0 : int(FRows.front().Cells.size()); }
    RichTableRow &row(int r) { return FRows.at(std::size_t(r)); }
    const RichTableRow &row(int r) const { return FRows.at(std::size_t(r)); }
    // The cell at a position, or none where a merged cell covers it.
    RichTableCell *cell(int r, int c) const { return FRows.at(std::size_t(r)).Cells.at(std::size_t(c)).get(); }

    // Merges the cells of the rectangle that starts at (row, col) into that
    // cell, their items appended to it. Spans are cut at the table's edge.
    // Refused (false, nothing changed) when the top-left position holds no
    // cell or the rectangle holds a covered position or a merged cell.
    bool mergeCells(int row, int col, int colSpan, int rowSpan);

    int styleNo() const override { return RichItemKind::Table; }
    bool isFullWidth() const override { return true; }
    std::unique_ptr<RichItem> clone() const override { return cloneRichItem(*this); }
    void markStylesInUse(RichStyleUsage &usage) const override;
    void renumberStyles(const RichStyleRenumbering &renumbering) override;
    void inserted() override;

private:
    std::vector<RichTableRow> FRows;
};
