/*
 * Answers questions about a finished layout: an item's first box, the line at a height, the place
 * under a point. A hit test picks the line first, then a box in it, then, for text, a character
 * boundary; inside a table cell it starts again with the cell's own layout.
 */
#include "platform/RichLayout.h"

#include "platform/RichFormatter.h"
#include "platform/RichItemList.h"
#include "platform/RichStyleSheet.h"
#include "platform/RichTextItem.h"

#include <algorithm>

const RichBox *RichListLayout::firstBoxOf(int itemNo) const
{
    for (const RichBox &box : Boxes)
        if (box.ItemNo == itemNo)
            return &box;
    return nullptr;
}

int RichListLayout::lineAt(int y) const
{
    if (Lines.empty())
        return -1;
    auto it = std::upper_bound(Lines.begin(), Lines.end(), y,
                               [](int v, const RichLine &line) { return v < line.Top; });
    return it == Lines.begin() ? 0 : int(it - Lines.begin()) - 1;
}

namespace {

// The character boundary of a text box nearest to x.
int textOffsetAt(const RichBox &box, const RichListLayout &layout, FontMetrics &metrics,
                 const RichStyleSheet &sheet, int x)
{
    const auto *item = dynamic_cast<const RichTextItem *>(layout.List->item(box.ItemNo));
    if (!item || box.Length == 0)
        return box.From;
    const RichTextStyle &style = sheet.textStyleAt(item->TextStyleNo);
    int previous = 0;
    for (int n = 1; n <= box.Length; ++n) {
        const int w = richTextWidth(metrics, style, QStringView(item->Text).mid(box.From, n));
        // The first prefix that reaches past x decides, and a tie goes to the right edge. With
        // Left 10 and prefix widths 8 and 18, x = 21 lies 3 from the first edge and 7 from the
        // second, so the result is From + 1.
        if (box.Left + w > x)
            return box.From + ((x - box.Left) - previous < w - (x - box.Left) ? n - 1 : n);
        previous = w;
    }
    return box.From + box.Length;
}

} // namespace

RichHit richHitTest(const RichListLayout &layout, FontMetrics &metrics, const RichStyleSheet &sheet, QPoint point,
                    bool intoTables)
{
    RichHit hit;
    hit.Layout = &layout;
    hit.Position.List = layout.List;
    const int li = layout.lineAt(point.y());
    if (li < 0)
        return hit;
    const RichLine &line = layout.Lines[std::size_t(li)];
    if (line.BoxCount == 0)
        return hit;
    const bool inLine = point.y() >= line.Top && point.y() < line.bottom();
    const RichBox *first = &layout.Boxes[std::size_t(line.FirstBox)];
    const RichBox *last = first + (line.BoxCount - 1);
    const RichBox *found = nullptr;
    for (const RichBox *b = first; b <= last; ++b)
        if (point.x() >= b->Left && point.x() < b->right()) {
            found = b;
            break;
        }
    if (intoTables && found && found->Kind == RichBoxKind::Table && found->Table >= 0) {
        const RichTableLayout &table = *layout.Tables[std::size_t(found->Table)];
        // A point that no cell with content contains falls through and hits the table box itself.
        for (const RichCellLayout &cell : table.Cells)
            if (cell.Rect.contains(point) && cell.Content)
                return richHitTest(*cell.Content, metrics, sheet, point);
    }
    const RichBox *nearest = found ? found : (point.x() < first->Left ? first : last);
    hit.Position.ItemNo = nearest->ItemNo;
    if (nearest->Kind == RichBoxKind::Text)
        hit.Position.Offset = textOffsetAt(*nearest, layout, metrics, sheet, point.x());
    else
        hit.Position.Offset = point.x() < nearest->Left + nearest->Width / 2 ? 0 : 1;
    // lineAt() also answers for heights outside the lines, so Box is set only when the point is
    // really inside this one.
    if (found && inLine)
        hit.Box = found;
    return hit;
}
