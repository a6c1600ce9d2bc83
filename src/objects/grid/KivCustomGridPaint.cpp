// Painting of the grid: grid lines, cell backgrounds, the drawing hook for
// every visible cell, fixed-cell edges, focus marks, the empty area beyond the
// last cells, and the sizing and move lines shown while the mouse drags.
#include "objects/grid/KivCustomGrid.h"

#include "platform/Canvas.h"
#include "platform/FontMetrics.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace {

enum EdgeFlag : unsigned { edLeft = 1, edTop = 2, edRight = 4, edBottom = 8 };

// Dotted one-pixel frame that inverts what lies under it; only the part
// inside `bounds` is walked, however large the rectangle.
void drawFocusRect(QPainter &p, const TRect &r, const QRect &bounds)
{
    if (r.IsEmpty())
        return;
    // Rounds the distance from `start` up to an even number, so the dots keep their places within
    // the rectangle however much of it the bounds cut off. With start 10 and from 13, the distance
    // 3 becomes 4 and the first dot is at 14.
    auto firstDot = [](int from, int start) { return start + (((from > start ? from - start : 0) + 1) & ~1); };
    p.save();
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const int xEnd = std::min(r.Right, bounds.right() + 1);
    for (int x = firstDot(bounds.left(), r.Left); x < xEnd; x += 2) {
        p.fillRect(x, r.Top, 1, 1, Qt::white);
        p.fillRect(x, r.Bottom - 1, 1, 1, Qt::white);
    }
    // The sides leave out the top and bottom rows, which the loop above has done; a corner dot
    // inverted twice would vanish.
    const int yEnd = std::min(r.Bottom - 1, bounds.bottom() + 1);
    for (int y = firstDot(bounds.top(), r.Top + 1); y < yEnd; y += 2) {
        p.fillRect(r.Left, y, 1, 1, Qt::white);
        p.fillRect(r.Right - 1, y, 1, 1, Qt::white);
    }
    p.restore();
}

// The raised inner edge of a fixed cell: light on the left and top, shadow on
// the right and bottom.
void drawRaisedInner(Canvas &canvas, const TRect &r, unsigned edges)
{
    CanvasStateSaver saver(canvas);
    Brush brush;
    if (edges & edLeft) {
        brush.Color = clBtnHighlight;
        canvas.SetBrush(brush);
        canvas.FillRect(r.Left, r.Top, r.Left + 1, r.Bottom);
    }
    if (edges & edTop) {
        brush.Color = clBtnHighlight;
        canvas.SetBrush(brush);
        canvas.FillRect(r.Left, r.Top, r.Right, r.Top + 1);
    }
    if (edges & edRight) {
        brush.Color = clBtnShadow;
        canvas.SetBrush(brush);
        canvas.FillRect(r.Right - 1, r.Top, r.Right, r.Bottom);
    }
    if (edges & edBottom) {
        brush.Color = clBtnShadow;
        canvas.SetBrush(brush);
        canvas.FillRect(r.Left, r.Bottom - 1, r.Right, r.Bottom);
    }
}

} // namespace

void TKivCustomGrid::paintEvent(QPaintEvent *e)
{
    QPainter painter(viewport());
    Canvas canvas(painter, *FMetrics);
    // Declared after the canvas, so it is destroyed first: FCanvas is null again before the canvas
    // is gone, also when an exception passes through.
    struct CanvasScope {
        Canvas *&slot;
        CanvasScope(Canvas *&s, Canvas &c) : slot(s) { slot = &c; }
        ~CanvasScope() { slot = nullptr; }
    } scope(FCanvas, canvas);
    Guarded([&] { Paint(canvas, e->region()); });
}

// The order of the steps matters. Lines go first, so that the background of a cell spanning
// columns covers the lines inside it. The frame of a selected row follows the cells, whose fills
// would wipe it out, and the overlay comes last because it inverts what is already there.
void TKivCustomGrid::Paint(Canvas &canvas, const QRegion &update)
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    if (!FDefaultDrawing) {
        // Cells the owner leaves unpainted show the control colour.
        Brush brush;
        brush.Color = FColor;
        canvas.SetBrush(brush);
        const QRect b = update.boundingRect();
        canvas.FillRect(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
    }
    PaintLines(canvas, info);
    PaintCells(canvas, info, update);
    if ((FOptions & goRowSelect) && FDefaultDrawing && IsActiveControl())
        drawFocusRect(canvas.Painter(), GridRectToScreenRect(Selection(), false), viewport()->rect());
    Brush brush;
    brush.Color = FColor;
    canvas.SetBrush(brush);
    const int width = viewport()->width(), height = viewport()->height();
    // The two fills meet without overlapping. In a 300 x 200 viewport with a 240 x 150 grid, the
    // first covers x 240 to 300 down to y 150, the second the full width below that.
    if (info.Horz.GridBoundary < width)
        canvas.FillRect(info.Horz.GridBoundary, 0, width, info.Vert.GridBoundary);
    if (info.Vert.GridBoundary < height)
        canvas.FillRect(0, info.Vert.GridBoundary, width, height);
    PaintOverlay(canvas, info);
}

// Draws both sets of lines in four areas: fixed corner, fixed rows, fixed columns and scrolling
// cells. A set whose option is off is still drawn, in the background colour, because the cell
// fills leave the gaps between cells untouched.
void TKivCustomGrid::PaintLines(Canvas &canvas, const TGridDrawInfo &info)
{
    if (info.Horz.EffectiveLineWidth <= 0 && info.Vert.EffectiveLineWidth <= 0)
        return;
    const TColor lineColor = toQColor(FColor) == toQColor(clSilver) ? clGray : clSilver;
    // Upper limit for the strokes of one axisLines call, taken from the axis with more cells in
    // view. With last full cell 9, first scrolled cell 2 and one fixed cell, an axis gives 9 - 2 +
    // 1 + 3 = 11.
    const int maxStroke = std::max(info.Horz.LastFullVisibleCell - FTopLeft.X + FFixedCols,
                                   info.Vert.LastFullVisibleCell - FTopLeft.Y + FFixedRows)
                          + 3;
    CanvasStateSaver saver(canvas);
    // bounds: left, top, right, bottom of the area; major 0 draws the
    // vertical lines between columns, 1 the horizontal ones between rows.
    auto axisLines = [&](const TGridAxisDrawInfo &axis, int cell, int major, const int (&bounds)[4], TColor color) {
        const int lineWidth = axis.EffectiveLineWidth;
        if (lineWidth == 0)
            return;
        Brush brush;
        brush.Color = color;
        canvas.SetBrush(brush);
        // The middle of the gap after the first cell. With a bound of 0, a cell of 64 and line and
        // pen widths of 3, it is 0 + 1 + 64 = 65, and the stroke fills pixels 64 to 66.
        std::int64_t line = std::int64_t(bounds[major]) + lineWidth / 2 + axis.GetExtent(cell);
        const int startMinor = bounds[major ^ 1];
        const int stopMinor = bounds[2 + (major ^ 1)];
        const std::int64_t stopMajor = std::int64_t(bounds[2 + major]) + lineWidth;
        const int penWidth = std::max(1, FGridLineWidth);
        int strokes = 0;
        do {
            // A pen of width w centred on `line`, flat ends, last pixel left out.
            const int from = int(line - penWidth / 2);
            if (major == 0)
                canvas.FillRect(from, startMinor, from + penWidth, stopMinor);
            else
                canvas.FillRect(startMinor, from, stopMinor, from + penWidth);
            ++strokes;
            std::int64_t increment;
            // Steps over cells that take no room: an extent of -1 with a line width of 1 gives an
            // increment of 0, and the stroke would fall on the previous one.
            do {
                ++cell;
                increment = std::int64_t(axis.GetExtent(cell)) + lineWidth;
            } while (increment <= 0 && cell <= axis.LastFullVisibleCell);
            line += increment;
        } while (line <= stopMajor && cell <= axis.LastFullVisibleCell && strokes < maxStroke);
    };
    auto area = [&](bool doHorz, bool doVert, int col, int row, const int (&bounds)[4], TColor onColor,
                    TColor offColor) {
        // axisLines draws a stroke before it tests its limits, so an empty area has to be turned
        // away here.
        if (bounds[0] >= bounds[2] || bounds[1] >= bounds[3])
            return;
        // The set that is switched off goes first; its background-coloured strokes would otherwise
        // cut gaps into the visible lines where the two cross.
        if (!doHorz) {
            axisLines(info.Vert, row, 1, bounds, doHorz ? onColor : offColor);
            axisLines(info.Horz, col, 0, bounds, doVert ? onColor : offColor);
        } else {
            axisLines(info.Horz, col, 0, bounds, doVert ? onColor : offColor);
            axisLines(info.Vert, row, 1, bounds, doHorz ? onColor : offColor);
        }
    };
    const bool fixedHorz = FOptions & goFixedHorzLine, fixedVert = FOptions & goFixedVertLine;
    const auto &h = info.Horz;
    const auto &v = info.Vert;
    area(fixedHorz, fixedVert, 0, 0, {0, 0, h.FixedBoundary, v.FixedBoundary}, clBlack, FFixedColor);
    area(fixedHorz, fixedVert, FTopLeft.X, 0, {h.FixedBoundary, 0, h.GridBoundary, v.FixedBoundary}, clBlack,
         FFixedColor);
    area(fixedHorz, fixedVert, 0, FTopLeft.Y, {0, v.FixedBoundary, h.FixedBoundary, v.GridBoundary}, clBlack,
         FFixedColor);
    area(FOptions & goHorzLine, FOptions & goVertLine, FTopLeft.X, FTopLeft.Y,
         {h.FixedBoundary, v.FixedBoundary, h.GridBoundary, v.GridBoundary}, lineColor, FColor);
}

// Walks the same four areas as PaintLines and handles the cells that touch the update region. The
// raised edges and the focus frame are drawn after DrawCell, so that the hook's own painting does
// not cover them.
void TKivCustomGrid::PaintCells(Canvas &canvas, const TGridDrawInfo &info, const QRegion &update)
{
    const bool focused = IsActiveControl();
    const TGridRect sel = Selection();
    unsigned firstEdges = 0, otherEdges = 0;
    if (FOptions & goFixedVertLine) {
        firstEdges |= edRight;
        otherEdges |= edLeft;
    }
    if (FOptions & goFixedHorzLine) {
        firstEdges |= edBottom;
        otherEdges |= edTop;
    }
    const int hLine = info.Horz.EffectiveLineWidth, vLine = info.Vert.EffectiveLineWidth;
    auto drawCells = [&](int col0, int row0, int x0, int x1, int y0, int y1, TColor color, TGridDrawState base) {
        std::int64_t y = y0;
        for (int row = row0; y < y1 && row < FRowCount; ++row) {
            const std::int64_t bottom = y + RowHeights(row);
            std::int64_t x = x0;
            for (std::int64_t col = col0; x < x1 && col < FColCount;) {
                const int c = int(col);
                const int span = ClampedSpan(c, row);
                // A span covers its columns and the lines between them; its
                // part beyond the area is never seen, so summing stops there.
                std::int64_t right = x;
                // With widths 50, 60 and 70, a line width of 1 and a span of 3 from x = 0, `right`
                // grows to 50, 111 and 182, and the next cell starts at 183.
                for (int k = 0; k < span && right <= x1; ++k)
                    right += ColWidths(c + k) + (k > 0 ? hLine : 0);
                // Half of INT_MAX leaves room to add a line width to these edges later without
                // overflow.
                const TRect where{int(x), int(y), int(std::min<std::int64_t>(right, INT_MAX / 2)),
                                  int(std::min<std::int64_t>(bottom, INT_MAX / 2))};
                // A column without positive width is skipped but still moves x: a width of -1 and
                // a line width of 1 leave x where it was, so the column leaves no gap.
                if (right > x && update.intersects(where.ToQRect())) {
                    TGridDrawState state = base;
                    const bool isFocused = focused && c == FCurrent.X && row == FCurrent.Y;
                    if (isFocused)
                        state |= gdFocused;
                    if (c >= sel.Left && c <= sel.Right && row >= sel.Top && row <= sel.Bottom)
                        state |= gdSelected;
                    if (FDefaultDrawing) {
                        Font font = FFont;
                        Brush brush;
                        // The focused cell keeps its normal colours unless goDrawFocusSelected or
                        // goRowSelect is set. While the grid is not the active control no cell has
                        // gdFocused, so a selected current cell is highlighted like the others.
                        if ((state & gdSelected)
                            && (!(state & gdFocused) || (FOptions & (goDrawFocusSelected | goRowSelect)))) {
                            brush.Color = clHighlight;
                            font.Color = clHighlightText;
                        } else {
                            brush.Color = color;
                        }
                        canvas.SetFont(font);
                        canvas.SetBrush(brush);
                        canvas.FillRect(where.Left, where.Top, where.Right, where.Bottom);
                    }
                    DrawCell(c, row, where, state);
                    if (FDefaultDrawing && (base & gdFixed) && firstEdges) {
                        drawRaisedInner(canvas, where, firstEdges);
                        // With only one kind of fixed line shown, the light edge is stretched
                        // across the gap in the other direction. With horizontal lines only, a
                        // cell from 0 to 64 and a line width of 1, its top edge ends at 65, where
                        // the next cell begins.
                        TRect other = where;
                        if (!(firstEdges & edRight))
                            other.Right += hLine;
                        else if (!(firstEdges & edBottom))
                            other.Bottom += vLine;
                        drawRaisedInner(canvas, other, otherEdges);
                    }
                    // An editor that is always shown takes the place of the frame, and in row
                    // select mode Paint frames the whole selection instead.
                    if (FDefaultDrawing && isFocused
                        && (FOptions & (goEditing | goAlwaysShowEditor)) != (goEditing | goAlwaysShowEditor)
                        && !(FOptions & goRowSelect))
                        drawFocusRect(canvas.Painter(), where, viewport()->rect());
                }
                x = right + hLine;
                col += span;
            }
            y = bottom + vLine;
        }
    };
    const auto &h = info.Horz;
    const auto &v = info.Vert;
    drawCells(0, 0, 0, h.FixedBoundary, 0, v.FixedBoundary, FFixedColor, gdFixed);
    drawCells(FTopLeft.X, 0, h.FixedBoundary - FColOffset, h.GridBoundary, 0, v.FixedBoundary, FFixedColor,
              gdFixed);
    drawCells(0, FTopLeft.Y, 0, h.FixedBoundary, v.FixedBoundary, v.GridBoundary, FFixedColor, gdFixed);
    drawCells(FTopLeft.X, FTopLeft.Y, h.FixedBoundary - FColOffset, h.GridBoundary, v.FixedBoundary,
              v.GridBoundary, FColor, 0);
}

// Must run once per paint: a second pass would invert the same pixels back and hide the marks.
void TKivCustomGrid::PaintOverlay(Canvas &canvas, const TGridDrawInfo &info)
{
    QPainter &p = canvas.Painter();
    if (FSizingLineShown) {
        // Dotted one-pixel line across the grid area.
        p.save();
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        if (FGridState == gsRowSizing) {
            for (int x = 0; x < info.Horz.GridBoundary; x += 2)
                p.fillRect(x, FSizingPos, 1, 1, Qt::white);
        } else {
            for (int y = 0; y < info.Vert.GridBoundary; y += 2)
                p.fillRect(FSizingPos, y, 1, 1, Qt::white);
        }
        p.restore();
    }
    if (FMoveLineShown && FMovePos >= 0) {
        int pos;
        p.save();
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        if (FGridState == gsRowMoving) {
            const TRect r = CellRect(0, FMovePos);
            // The mark shows where the line will land. Moving row 2 to row 5 marks the bottom of
            // row 5, since rows 3 to 5 shift up by one and the moved row follows them; moving back
            // marks the top of the target.
            pos = FMovePos > FMoveIndex ? r.Bottom : r.Top;
            p.fillRect(0, pos - 2, viewport()->width(), 5, QBrush(Qt::white, Qt::Dense4Pattern));
        } else {
            const TRect r = CellRect(FMovePos, 0);
            pos = FMovePos > FMoveIndex ? r.Right : r.Left;
            p.fillRect(pos - 2, 0, 5, viewport()->height(), QBrush(Qt::white, Qt::Dense4Pattern));
        }
        p.restore();
    }
}
