// The formatted form of rich text: where every piece of every item stands,
// in document coordinates (pixels from the top-left corner of the whole
// document, margins included). RichFormatter builds it; painting, hit
// testing, the placing of control widgets and pagination only read it.
//
// A list of items (the document, or one table cell) is laid out as
// paragraphs of lines of boxes. A box is one piece of one item in one line: a
// run of a text item's characters, a picture, a control, a tab, a list marker,
// a break or a table (whose cells hold layouts of their own).
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

class RichItem;
class RichItemList;
class RichTableCell;
class RichTableItem;

enum class RichBoxKind {
    Text,   // characters From .. From + Length - 1 of a text item
    Rect,   // picture, bullet, hotspot, control or custom item
    Tab,
    Marker, // list marker
    Break,  // horizontal line across the text
    Table,
};

struct RichBox {
    RichBoxKind Kind = RichBoxKind::Text;
    int ItemNo = -1; // in the list the layout belongs to
    int Line = -1;
    int From = 0;    // text boxes
    int Length = 0;
    // The room the box takes in its line.
    int Left = 0;
    int Width = 0;
    // What is drawn: the text cell or the item's rectangle. Text is drawn on
    // Baseline (which already holds the style's vertical shift).
    QRect Content;
    int Baseline = 0;
    int Table = -1; // Table boxes: index into RichListLayout::Tables
    QString Shown;  // list markers: the marker text; tabs: the leader
    int Counter = 0; // list markers: the number the marker shows

    int right() const { return Left + Width; }
};

struct RichLine {
    int Top = 0;
    int Height = 0;
    int Baseline = 0;
    int FirstBox = 0;
    int BoxCount = 0;
    int Para = 0;
    int bottom() const { return Top + Height; }
};

// One paragraph (or the paragraph a break or a table stands in).
struct RichParaBlock {
    int FirstItem = 0;
    int ItemCount = 0;
    int ParaNo = 0;     // the paragraph style (already checked against the sheet)
    int OuterTop = 0;   // with the space before
    int Top = 0;        // the first line's top
    int Bottom = 0;     // the last line's bottom
    int OuterBottom = 0; // with the space after
    int Left = 0;       // the paragraph's indented edges
    int Right = 0;
    int FirstLine = 0;
    int LineCount = 0;
};

struct RichListLayout;

struct RichCellLayout {
    int Row = 0;
    int Col = 0;
    RichTableCell *Cell = nullptr;
    QRect Rect; // the cell with its border
    std::unique_ptr<RichListLayout> Content;
};

struct RichTableLayout {
    RichTableItem *Table = nullptr;
    int ItemNo = -1;
    QRect Rect; // the whole table with its outer border
    std::vector<int> ColLeft, ColWidth, RowTop, RowHeight;
    std::vector<RichCellLayout> Cells;
    // Rows that page breaks may not separate from the row before, because a
    // cell spans both.
    std::vector<bool> JoinedToPrevious;

    void translate(int dx, int dy);
};

struct RichListLayout {
    RichItemList *List = nullptr;
    std::vector<RichBox> Boxes;
    std::vector<RichLine> Lines;
    std::vector<RichParaBlock> Paras;
    std::vector<std::unique_ptr<RichTableLayout>> Tables;
    QRect Area;     // the text area the list was laid out in (its height: the content's)
    int ContentRight = 0; // the rightmost edge any box reaches

    // Moves everything by (dx, dy), nested tables included.
    void translate(int dx, int dy);
    // The first box of an item, or none.
    const RichBox *firstBoxOf(int itemNo) const;
    // The line index at a height (the nearest line above or below when the
    // height is between lines), or -1 without lines.
    int lineAt(int y) const;
};

struct RichFormattedDocument {
    std::unique_ptr<RichListLayout> Root;
    int ClientWidth = 0; // the width the document was formatted for
    int Width = 0;       // the widest extent, right margin included
    int Height = 0;      // the whole height, margins included
};

// A place in formatted text: the list (document or cell), the item, and for
// text the character offset (0 .. length).
struct RichPosition {
    RichItemList *List = nullptr;
    int ItemNo = -1;
    int Offset = 0;
    bool isValid() const { return List && ItemNo >= 0; }
    bool operator==(const RichPosition &) const = default;
};

// What lies under a point.
struct RichHit {
    RichPosition Position;
    const RichBox *Box = nullptr; // the box under the point, or none
    const RichListLayout *Layout = nullptr;
};

class FontMetrics;
class RichStyleSheet;

// The item under a point (document coordinates): the box that contains it,
// searching table cells unless told not to (a table is then hit as a whole);
// Position is the nearest place in the nearest line even when no box is hit.
RichHit richHitTest(const RichListLayout &layout, FontMetrics &metrics, const RichStyleSheet &sheet, QPoint point,
                    bool intoTables = true);

// Calls f(list layout, box) for every box of a layout and of its tables'
// cells, in document order.
template <typename F>
void forEachRichBox(const RichListLayout &layout, F &&f)
{
    for (const RichBox &box : layout.Boxes) {
        f(layout, box);
        if (box.Kind == RichBoxKind::Table && box.Table >= 0)
            for (const RichCellLayout &cell : layout.Tables[std::size_t(box.Table)]->Cells)
                if (cell.Content)
                    forEachRichBox(*cell.Content, f);
    }
}
