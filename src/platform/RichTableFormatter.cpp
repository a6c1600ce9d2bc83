/*
 * Lays out a table: column widths first, then cell contents at those widths, then row heights, and
 * last the final cell positions. The order matters, because a cell's height depends on its width
 * and its vertical alignment on the finished row heights. Both measure and format start from
 * columns, which gives each column a minimum and a maximum width and the table a fixed overhead.
 * Cells themselves are measured and formatted by FFormatter. Sizes from the table are clamped
 * first to keep the sums within range.
 */
#include "platform/RichTableFormatter.h"

#include "platform/RichTableItem.h"

#include <algorithm>

namespace {

int clampSize(int v) { return std::clamp(v, 0, 100000); }
int clampSmall(int v) { return std::clamp(v, 0, 1000); }

// Adds an amount to n values from first on, as evenly as integers allow (the
// first ones get the remainder).
void spread(std::vector<int> &values, std::size_t first, std::size_t n, qint64 amount)
{
    // Callers pass the shortage of a span, which is zero or negative when the span already fits;
    // nothing changes then.
    if (n == 0 || amount <= 0)
        return;
    // An amount of 7 over three values adds 3, 2 and 2.
    const qint64 each = amount / qint64(n);
    qint64 more = amount % qint64(n);
    for (std::size_t i = first; i < first + n; ++i) {
        values[i] = int(std::min<qint64>(values[i] + each + (more > 0 ? 1 : 0), 1 << 24));
        if (more > 0)
            --more;
    }
}

qint64 sum(const std::vector<int> &values, std::size_t first, std::size_t n)
{
    qint64 s = 0;
    for (std::size_t i = first; i < first + n && i < values.size(); ++i)
        s += values[i];
    return s;
}

} // namespace

// Border and padding on both sides of a cell: a border of 1 and padding of 2 give 6. The same
// amount is used for width and height.
int RichTableFormatter::cellExtra(const RichTableItem &table) const
{
    return 2 * (clampSmall(table.CellBorderWidth) + clampSmall(table.CellPadding));
}

RichTableFormatter::Columns RichTableFormatter::columns(RichTableItem &table)
{
    const int rows = table.rowCount();
    const int cols = table.colCount();
    const int hs = clampSmall(table.CellHSpacing);
    const int extra = cellExtra(table);
    Columns c;
    c.Min.assign(std::size_t(cols), 0);
    c.Max.assign(std::size_t(cols), 0);
    struct Span {
        int Col, Count, Min, Max;
    };
    std::vector<Span> spans;
    for (int r = 0; r < rows; ++r)
        for (int col = 0; col < cols; ++col) {
            RichTableCell *cell = table.cell(r, col);
            if (!cell)
                continue;
            const RichFormatter::WidthRange w = FFormatter.measureList(*cell);
            const int mn = w.Min + extra;
            // A preferred width replaces the content's maximum but never goes below its minimum.
            int mx = std::max(w.Max + extra, mn);
            if (cell->BestWidth > 0)
                mx = std::max(mn, clampSize(cell->BestWidth));
            // A span that reaches past the last column is cut off at the table's edge.
            const int count = std::min(cell->colSpan(), cols - col);
            if (count <= 1) {
                c.Min[std::size_t(col)] = std::max(c.Min[std::size_t(col)], mn);
                c.Max[std::size_t(col)] = std::max(c.Max[std::size_t(col)], mx);
            } else {
                spans.push_back({col, count, mn, mx});
            }
        }
    // Narrow spans go first, so that a wider one sees the columns they have already widened and
    // adds only what is still lacking.
    std::stable_sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.Count < b.Count; });
    for (const Span &s : spans) {
        const auto first = std::size_t(s.Col);
        const auto n = std::size_t(s.Count);
        const qint64 between = qint64(s.Count - 1) * hs;
        // The gaps inside the span count towards its width. A minimum of 100 over columns of 30
        // and 40 with a gap of 2 lacks 28, so they become 44 and 54.
        spread(c.Min, first, n, s.Min - (sum(c.Min, first, n) + between));
        spread(c.Max, first, n, s.Max - (sum(c.Max, first, n) + between));
    }
    // The two spreads are independent, so a minimum can pass its maximum: with minimums 10, 10 and
    // maximums 50, 10, a span of 60 for both raises the minimums to 30, 30 and leaves the
    // maximums.
    for (std::size_t i = 0; i < c.Max.size(); ++i)
        c.Max[i] = std::max(c.Max[i], c.Min[i]);
    c.Overhead = 2 * (clampSmall(table.BorderWidth) + clampSmall(table.BorderHSpacing)) + std::max(0, cols - 1) * hs;
    return c;
}

RichFormatter::WidthRange RichTableFormatter::measure(RichTableItem &table)
{
    const Columns c = columns(table);
    RichFormatter::WidthRange w;
    w.Min = int(std::min<qint64>(sum(c.Min, 0, c.Min.size()) + c.Overhead, 1 << 24));
    w.Max = int(std::min<qint64>(sum(c.Max, 0, c.Max.size()) + c.Overhead, 1 << 24));
    if (table.BestWidth > 0)
        w.Min = w.Max = std::max(w.Min, clampSize(table.BestWidth));
    return w;
}

std::unique_ptr<RichTableLayout> RichTableFormatter::format(RichTableItem &table, int room)
{
    const int rows = table.rowCount();
    const int cols = table.colCount();
    const Columns c = columns(table);
    const qint64 sumMin = sum(c.Min, 0, c.Min.size());
    const qint64 sumMax = sum(c.Max, 0, c.Max.size());

    qint64 width;
    // Positive is pixels, negative is a percentage of the room, and zero fits the contents. With
    // 600 of room, -50 gives 300, and anything below -100 counts as the full width.
    if (table.BestWidth > 0)
        width = clampSize(table.BestWidth);
    else if (table.BestWidth < 0)
        width = qint64(room) * std::min(100, -std::max(table.BestWidth, -100)) / 100;
    else
        width = std::min<qint64>(room, sumMax + c.Overhead);
    // Contents are not squeezed below their minimum, so the table may become wider than the room.
    width = std::max(width, sumMin + c.Overhead);
    const qint64 inner = width - c.Overhead;

    // Column widths.
    std::vector<int> widths = c.Min;
    if (inner > sumMin && !widths.empty()) {
        if (inner <= sumMax) {
            // Each column grows in proportion to the gap between its minimum and maximum. Minimums
            // 20, 40 and maximums 60, 120 with 100 inside give 33 and 66. The range cannot be
            // zero, since inner lies above sumMin and not above sumMax.
            const qint64 room2 = inner - sumMin;
            const qint64 range = sumMax - sumMin;
            for (std::size_t i = 0; i < widths.size(); ++i)
                widths[i] = c.Min[i] + int(room2 * (c.Max[i] - c.Min[i]) / range);
        } else {
            const qint64 extra = inner - sumMax;
            for (std::size_t i = 0; i < widths.size(); ++i)
                widths[i] = c.Max[i]
                            + int(sumMax > 0 ? extra * c.Max[i] / sumMax : extra / qint64(widths.size()));
        }
        // Integer division loses pixels; the last column takes them so that the widths add up to
        // inner exactly. In the example above 66 becomes 67.
        widths.back() += int(inner - sum(widths, 0, widths.size()));
    }

    auto t = std::make_unique<RichTableLayout>();
    // The layout points at the table and does not own it, so the table must outlive it.
    t->Table = &table;
    t->ColWidth = widths;
    const int border = clampSmall(table.BorderWidth);
    const int hs = clampSmall(table.CellHSpacing);
    const int vs = clampSmall(table.CellVSpacing);
    const int extra = cellExtra(table);
    t->ColLeft.resize(std::size_t(cols));
    int x = border + clampSmall(table.BorderHSpacing);
    for (int col = 0; col < cols; ++col) {
        t->ColLeft[std::size_t(col)] = x;
        x += widths[std::size_t(col)] + hs;
    }

    // Cell contents, then row heights.
    t->RowHeight.assign(std::size_t(rows), 0);
    t->JoinedToPrevious.assign(std::size_t(rows), false);
    struct Spanned {
        int Row, Count, Height;
    };
    std::vector<Spanned> spanned;
    for (int r = 0; r < rows; ++r)
        for (int col = 0; col < cols; ++col) {
            RichTableCell *cell = table.cell(r, col);
            if (!cell)
                continue;
            const int colCount = std::min(cell->colSpan(), cols - col);
            const int rowCount = std::min(cell->rowSpan(), rows - r);
            const int cellWidth = int(sum(widths, std::size_t(col), std::size_t(colCount))) + (colCount - 1) * hs;
            RichCellLayout cl;
            cl.Row = r;
            cl.Col = col;
            cl.Cell = cell;
            // Formatted at the origin because the row positions are not known yet; the last loop
            // moves the content into place.
            cl.Content = FFormatter.formatList(*cell, 0, 0, std::max(0, cellWidth - extra));
            cl.Rect = QRect(t->ColLeft[std::size_t(col)], 0, cellWidth, 0);
            // The preferred height is a minimum for the whole cell, border and padding included;
            // taller content still wins.
            const int h = std::max(cl.Content->Area.height() + extra, clampSize(cell->BestHeight));
            if (rowCount <= 1)
                t->RowHeight[std::size_t(r)] = std::max(t->RowHeight[std::size_t(r)], h);
            else
                spanned.push_back({r, rowCount, h});
            // Marks the rows that a spanning cell continues into, but not the row where it starts.
            for (int k = 1; k < rowCount; ++k)
                t->JoinedToPrevious[std::size_t(r + k)] = true;
            t->Cells.push_back(std::move(cl));
        }
    std::stable_sort(spanned.begin(), spanned.end(),
                     [](const Spanned &a, const Spanned &b) { return a.Count < b.Count; });
    for (const Spanned &s : spanned) {
        const qint64 have = sum(t->RowHeight, std::size_t(s.Row), std::size_t(s.Count)) + qint64(s.Count - 1) * vs;
        // The last row of the span takes the whole shortage. A cell of 60 over two rows of 20 with
        // a gap of 2 lacks 18, so the second row becomes 38.
        if (s.Height > have)
            t->RowHeight[std::size_t(s.Row + s.Count - 1)] += int(s.Height - have);
    }
    t->RowTop.resize(std::size_t(rows));
    int y = border + clampSmall(table.BorderVSpacing);
    for (int r = 0; r < rows; ++r) {
        t->RowTop[std::size_t(r)] = y;
        y += t->RowHeight[std::size_t(r)] + (r + 1 < rows ? vs : 0);
    }
    const int height = y + clampSmall(table.BorderVSpacing) + border;
    t->Rect = QRect(0, 0, int(std::min<qint64>(width, 1 << 24)), height);

    // Cells placed in their rows, contents aligned vertically.
    for (RichCellLayout &cl : t->Cells) {
        // Must be cut off in the same way as when the heights were collected, or the sum would not
        // match the rows.
        const int rowCount = std::min(cl.Cell->rowSpan(), rows - cl.Row);
        const int cellHeight =
            int(sum(t->RowHeight, std::size_t(cl.Row), std::size_t(rowCount))) + (rowCount - 1) * vs;
        cl.Rect = QRect(cl.Rect.left(), t->RowTop[std::size_t(cl.Row)], cl.Rect.width(), cellHeight);
        RichCellVAlign align = cl.Cell->VAlign;
        if (align == RichCellVAlign::Default)
            align = table.row(cl.Row).VAlign;
        // The spare height inside the cell: 60 high with 6 of border and padding and content of 24
        // leaves 30, so Middle moves the content down by 15.
        const int room2 = std::max(0, cellHeight - extra - cl.Content->Area.height());
        int dy = 0;
        if (align == RichCellVAlign::Middle)
            dy = room2 / 2;
        else if (align == RichCellVAlign::Bottom)
            dy = room2;
        // Half of extra is the border and padding of one side, so the content starts inside them.
        cl.Content->translate(cl.Rect.left() + extra / 2, cl.Rect.top() + extra / 2 + dy);
    }
    return t;
}
