/*
 * Keeps the state of a scrollable cell grid: line counts and sizes, the first scrolled cell, the
 * current cell with its selection anchor, and a single in-place editor. Pixel geometry is not
 * stored; CalcDrawInfo works it out from that state when hit tests, cell rectangles or repaint
 * regions need it. FocusCell moves the current cell through MoveCurrent, where SelectCell may
 * refuse, and then has UpdateEdit take the editor there. The editor remembers the cell it is bound
 * to, which may differ from the current one for a moment, and its text goes back to the bound
 * cell.
 */
#include "objects/grid/KivCustomGrid.h"

#include "objects/grid/KivInplaceEdit.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"
#include "utils/ScopedCount.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>
#include <climits>

// Does not return, so the range checks that call it need no return of their own.
void RaiseGridError(const char *message)
{
    throw TKivGridError(QString::fromLatin1(message));
}

// ---- extent lists ----

void TGridExtents::Set(int index, int value)
{
    // Create must have run first; a list that does not exist raises the same error as a bad index.
    if (!FData || index < 0 || index >= int(FData->size()))
        RaiseGridError(GridMessages::IndexOutOfRange);
    (*FData)[std::size_t(index)] = value;
}

// A list that already exists is left as it is, sizes included, so callers may call this before
// each Set.
void TGridExtents::Create(int count, int defaultExtent)
{
    if (FData)
        return;
    if (count < 0)
        RaiseGridError(GridMessages::TooManyDeleted);
    if (count > MaxCount)
        RaiseGridError(GridMessages::TooLarge);
    FData.emplace(std::size_t(count), defaultExtent);
}

// A positive amount inserts default entries before index; a negative one erases the entries just
// before index. With 5 entries, Change(5, 2) appends two and Change(5, -2) drops entries 3 and 4.
// Without a list there is nothing to keep in step.
void TGridExtents::Change(int index, int amount, int defaultExtent)
{
    if (!FData)
        return;
    const std::int64_t count = std::int64_t(FData->size());
    if (index < 0 || index > count)
        RaiseGridError(GridMessages::IndexOutOfRange);
    // Summed in 64 bits, so a large amount cannot overflow before the limit is tested.
    const std::int64_t newCount = count + amount;
    if (newCount < 0 || index + std::int64_t(std::min(amount, 0)) < 0)
        RaiseGridError(GridMessages::TooManyDeleted);
    if (newCount > MaxCount)
        RaiseGridError(GridMessages::TooLarge);
    auto &v = *FData;
    if (amount > 0)
        v.insert(v.begin() + index, std::size_t(amount), defaultExtent);
    else if (amount < 0)
        v.erase(v.begin() + (index + amount), v.begin() + index);
}

void TGridExtents::Resize(int count, int defaultExtent)
{
    if (FData)
        Change(Count(), count - Count(), defaultExtent);
}

// Takes one entry out and puts it in at the target, moving those between by one place. For sizes
// a, b, c, d, a move from 1 to 3 gives a, c, d, b, and one from 3 to 1 gives a, d, b, c.
void TGridExtents::Move(int from, int to)
{
    if (!FData || from == to)
        return;
    const int n = Count();
    if (from < 0 || from >= n || to < 0 || to >= n)
        RaiseGridError(GridMessages::IndexOutOfRange);
    auto &v = *FData;
    if (from < to)
        std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + to + 1);
    else
        std::rotate(v.begin() + to, v.begin() + from, v.begin() + from + 1);
}

// ---- construction ----

TKivCustomGrid::TKivCustomGrid(QWidget *parent) : QAbstractScrollArea(parent), FMetrics(&screenFontMetrics())
{
    // The platform's standard control font.
    FFont = Font(QStringLiteral("Arial"), 8);
    setFocusPolicy(Qt::StrongFocus);
    // Tells Qt not to erase the viewport before a paint event, so painting has to cover the whole
    // exposed area.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        QScrollBar *bar = o == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
        bar->setRange(0, 0);
        bar->setSingleStep(1);
        bar->setPageStep(16);
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, o](int action) { OnScrollAction(o, action); });
        // On release the grid is asked to scroll to the slider's place, then the slider is put
        // where ScrollPos says the grid now is, which need not be where it was dropped.
        connect(bar, &QAbstractSlider::sliderReleased, this, [this, o, bar] {
            ScrollRequest(o, scPosition, bar->sliderPosition());
            bar->setSliderPosition(ScrollPos(o));
        });
    }
    Initialize();
    resize(FColCount * FDefaultColWidth, FRowCount * FDefaultRowHeight);
}

TKivCustomGrid::~TKivCustomGrid()
{
    // Set first, because UpdateEdit tests it and would otherwise be free to build a new editor
    // during the teardown. The editor is a child of the viewport too; deleting it here takes it
    // off the viewport's child list, so it is not deleted twice.
    FDestroying = true;
    FTimer.stop();
    FInplaceEdit.reset();
}

// Puts view, current cell and anchor at the first cell that is not fixed. With row selection the
// anchor goes to the last column, so that the selection spans the row.
void TKivCustomGrid::Initialize()
{
    FTopLeft = {FFixedCols, FFixedRows};
    FCurrent = FTopLeft;
    FAnchor = FCurrent;
    if (FOptions & goRowSelect)
        FAnchor.X = FColCount - 1;
}

// ---- sizes ----

void TKivCustomGrid::SetColCount(int value)
{
    if (value == FColCount)
        return;
    // At least one column remains; a request for 0 or less gives 1.
    if (value < 1)
        value = 1;
    // Fixed columns must stay fewer than the columns. Shrinking from 5 to 2 with 2 fixed first
    // lowers the fixed count to 1, which also resets the view and the current cell through
    // Initialize.
    if (FFixedCols >= value)
        SetFixedCols(value - 1);
    ChangeSize(value, FRowCount);
    if (FOptions & goRowSelect) {
        FAnchor.X = FColCount - 1;
        InvalidateGrid();
    }
}

void TKivCustomGrid::SetRowCount(int value)
{
    if (value == FRowCount)
        return;
    if (value < 1)
        value = 1;
    if (FFixedRows >= value)
        SetFixedRows(value - 1);
    ChangeSize(FColCount, value);
}

// Either the new size is applied in full or the old one is applied again and the first error goes
// on to the caller. An error during the way back is swallowed so that it cannot replace the first.
// SizeChanged runs after success alone.
void TKivCustomGrid::ChangeSize(int newColCount, int newRowCount)
{
    const int oldColCount = FColCount;
    const int oldRowCount = FRowCount;
    try {
        ApplySize(newColCount, newRowCount);
    } catch (...) {
        // Put the old counts back and run the same steps again; they worked for them.
        try {
            ApplySize(oldColCount, oldRowCount);
        } catch (...) {
        }
        InvalidateGrid();
        throw;
    }
    SizeChanged(oldColCount, oldRowCount);
}

void TKivCustomGrid::ApplySize(int newColCount, int newRowCount)
{
    // Check the extent lists before anything changes, so nothing is allocated
    // for a size that cannot be held.
    if ((FColWidths.Exists() && newColCount > TGridExtents::MaxCount)
        || (FRowHeights.Exists() && newRowCount > TGridExtents::MaxCount))
        RaiseGridError(GridMessages::TooLarge);
    // The counts change before the current cell moves, since MoveCurrent checks its target against
    // them.
    FColCount = newColCount;
    FRowCount = newRowCount;
    if (FFixedCols > newColCount)
        FFixedCols = newColCount - 1;
    if (FFixedRows > newRowCount)
        FFixedRows = newRowCount - 1;
    FColWidths.Resize(newColCount, FDefaultColWidth);
    FRowHeights.Resize(newRowCount, FDefaultRowHeight);
    // A view that starts beyond the last line would show nothing at all.
    FTopLeft.X = std::clamp(FTopLeft.X, FFixedCols, std::max(FFixedCols, FColCount - 1));
    FTopLeft.Y = std::clamp(FTopLeft.Y, FFixedRows, std::max(FFixedRows, FRowCount - 1));
    if (FCurrent.X >= FColCount || FCurrent.Y >= FRowCount)
        MoveCurrent(std::min(FCurrent.X, FColCount - 1), std::min(FCurrent.Y, FRowCount - 1), true, true);
    // The anchor can lie outside while the current cell does not: with the current cell in column
    // 1 and the anchor in column 6, a cut to 5 columns brings the anchor to column 4.
    const TGridCoord anchor{std::min(FAnchor.X, FColCount - 1), std::min(FAnchor.Y, FRowCount - 1)};
    if (anchor != FAnchor)
        MoveAnchor(anchor);
    InvalidateGrid();
    UpdateScrollRange();
}

void TKivCustomGrid::SetFixedLines(int &field, int value, int count, const char *tooBig)
{
    if (value == field)
        return;
    if (value < 0)
        RaiseGridError(GridMessages::IndexOutOfRange);
    if (value >= count)
        RaiseGridError(tooBig);
    field = value;
    Initialize();
    InvalidateGrid();
    UpdateScrollRange();
}

void TKivCustomGrid::SetFixedCols(int value)
{
    SetFixedLines(FFixedCols, value, FColCount, GridMessages::FixedColTooBig);
}

void TKivCustomGrid::SetFixedRows(int value)
{
    SetFixedLines(FFixedRows, value, FRowCount, GridMessages::FixedRowTooBig);
}

void TKivCustomGrid::SetDefaultColWidth(int value)
{
    FColWidths.Clear();
    FDefaultColWidth = value;
    ColWidthsChanged();
    InvalidateGrid();
}

void TKivCustomGrid::SetDefaultRowHeight(int value)
{
    FRowHeights.Clear();
    FDefaultRowHeight = value;
    RowHeightsChanged();
    InvalidateGrid();
}

void TKivCustomGrid::SetExtent(TGridExtents &extents, int index, int value, int count, int defaultExtent,
                               bool columns)
{
    if (index < 0 || index >= count)
        RaiseGridError(GridMessages::IndexOutOfRange);
    // The list comes into being with the first size set for a single line, filled with the
    // default, so a grid of uniform lines does without one.
    extents.Create(count, defaultExtent);
    if (value != extents.Get(index, defaultExtent)) {
        InvalidateGrid();
        extents.Set(index, value);
        if (columns)
            ColWidthsChanged();
        else
            RowHeightsChanged();
    }
}

void TKivCustomGrid::SetColWidths(int index, int value)
{
    SetExtent(FColWidths, index, value, FColCount, FDefaultColWidth, true);
}

void TKivCustomGrid::SetRowHeights(int index, int value)
{
    SetExtent(FRowHeights, index, value, FRowCount, FDefaultRowHeight, false);
}

void TKivCustomGrid::SetGridLineWidth(int value)
{
    if (value != FGridLineWidth) {
        FGridLineWidth = value;
        InvalidateGrid();
    }
}

void TKivCustomGrid::SetFixedColor(TColor value)
{
    if (value != FFixedColor) {
        FFixedColor = value;
        InvalidateGrid();
    }
}

void TKivCustomGrid::SetColor(TColor value)
{
    if (value != FColor) {
        FColor = value;
        InvalidateGrid();
    }
}

void TKivCustomGrid::SetOptions(TGridOptions value)
{
    if (value == FOptions)
        return;
    // Row selection rules out editing in CanEditShow, so the option for a permanent editor is
    // dropped with it.
    if (value & goRowSelect)
        value &= TGridOptions(~goAlwaysShowEditor);
    FOptions = value;
    if (!FEditorMode) {
        if (FOptions & goAlwaysShowEditor)
            ShowEditor();
        else
            HideEditor(false);
    }
    // Moving to the same cell looks idle, but it makes MoveCurrent stretch the anchor to the last
    // column and put the current cell in the first column that is not fixed.
    if ((FOptions & goRowSelect) && FCurrent.X >= 0 && FCurrent.Y >= 0)
        MoveCurrent(FCurrent.X, FCurrent.Y, true, false);
    InvalidateGrid();
}

void TKivCustomGrid::SetScrollBars(TScrollStyle value)
{
    if (value == FScrollBars)
        return;
    FScrollBars = value;
    RecreateFrame();
}

void TKivCustomGrid::SetBorderStyle(TBorderStyle value)
{
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    RecreateFrame();
}

void TKivCustomGrid::RecreateFrame()
{
    setFrameStyle(FBorderStyle == bsSingle ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
    if (FScrollBars == ssNone || FScrollBars == ssVertical)
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (FScrollBars == ssNone || FScrollBars == ssHorizontal)
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int inset = ClientInset();
    // The margins change the viewport's size, so they are set before the scroll range is worked
    // out from it.
    setViewportMargins(inset, inset, inset, inset);
    update();
    InvalidateGrid();
    UpdateScrollRange();
}

void TKivCustomGrid::SetDefaultDrawing(bool value)
{
    if (value != FDefaultDrawing) {
        FDefaultDrawing = value;
        InvalidateGrid();
    }
}

void TKivCustomGrid::SetGridFont(const Font &font)
{
    FFont = font;
    // An editor made later takes FFont in UpdateEdit; one that exists has to be told here.
    if (FInplaceEdit)
        FInplaceEdit->setFont(toQFont(font));
    InvalidateGrid();
}

// The pointer is kept, so the metrics must live as long as the grid uses them. Null goes back to
// the screen's metrics.
void TKivCustomGrid::SetMetrics(FontMetrics *metrics)
{
    FMetrics = metrics ? metrics : &screenFontMetrics();
    InvalidateGrid();
}

// ---- current cell and view ----

void TKivCustomGrid::SetCol(int value)
{
    if (value != FCurrent.X)
        FocusCell(value, FCurrent.Y >= 0 ? FCurrent.Y : FFixedRows, true);
}

void TKivCustomGrid::SetRow(int value)
{
    if (value != FCurrent.Y)
        FocusCell(FCurrent.X >= 0 ? FCurrent.X : FFixedCols, value, true);
}

void TKivCustomGrid::SetLeftCol(int value)
{
    if (value != FTopLeft.X)
        MoveTopLeft({value, FTopLeft.Y});
}

void TKivCustomGrid::SetTopRow(int value)
{
    if (value != FTopLeft.Y)
        MoveTopLeft({FTopLeft.X, value});
}

// The anchor may lie on either side of the current cell, so the corners are sorted: current (4, 1)
// and anchor (2, 3) give columns 2 to 4 and rows 1 to 3.
TGridRect TKivCustomGrid::Selection() const
{
    return {std::min(FCurrent.X, FAnchor.X), std::min(FCurrent.Y, FAnchor.Y), std::max(FCurrent.X, FAnchor.X),
            std::max(FCurrent.Y, FAnchor.Y)};
}

// Writes both corners directly, without SelectCell, a range check, scrolling or a move of the
// editor, so the caller must pass cells that exist. The right bottom corner becomes the current
// cell.
void TKivCustomGrid::SetSelection(const TGridRect &value)
{
    const TGridRect oldSel = Selection();
    FAnchor = {value.Left, value.Top};
    FCurrent = {value.Right, value.Bottom};
    SelectionMoved(oldSel);
}

// With column 3 leftmost and column 5 the last that fits, this gives 3. CalcDrawInfo starts the
// last cell at the first one, so the result is 1 even when that column does not fit.
int TKivCustomGrid::VisibleColCount() const
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    return info.Horz.LastFullVisibleCell - FTopLeft.X + 1;
}

int TKivCustomGrid::VisibleRowCount() const
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    return info.Vert.LastFullVisibleCell - FTopLeft.Y + 1;
}

void TKivCustomGrid::MoveCurrent(int col, int row, bool moveAnchor, bool show)
{
    if (col < 0 || row < 0 || col >= FColCount || row >= FRowCount)
        RaiseGridError(GridMessages::IndexOutOfRange);
    // SelectCell may refuse the move, and then nothing at all has changed.
    if (!SelectCell(col, row))
        return;
    const TGridRect oldSel = Selection();
    const TGridCoord oldCurrent = FCurrent;
    FCurrent = {col, row};
    // FCurrent has changed already, but hiding the editor stores its text in FInplaceCol and
    // FInplaceRow, the cell it was opened for. A permanent editor stays up until UpdateEdit binds
    // it anew.
    if (!(FOptions & goAlwaysShowEditor))
        HideEditor(false);
    if (moveAnchor || !(FOptions & goRangeSelect)) {
        FAnchor = FCurrent;
        if (FOptions & goRowSelect)
            FAnchor.X = FColCount - 1;
    }
    // The current cell goes to the first scrollable column and the anchor to the last, so together
    // they span the row whichever column was asked for.
    if (FOptions & goRowSelect)
        FCurrent.X = FFixedCols;
    if (show)
        ClampInView(FCurrent);
    SelectionMoved(oldSel);
    // SelectionMoved leaves out the area shared by the old and new selection, so the two current
    // cells are repainted on their own.
    InvalidateCell(oldCurrent.X, oldCurrent.Y);
    InvalidateCell(col, row);
}

void TKivCustomGrid::FocusCell(int col, int row, bool moveAnchor)
{
    MoveCurrent(col, row, moveAnchor, true);
    UpdateEdit();
    Click();
}

void TKivCustomGrid::MoveAnchor(TGridCoord coord)
{
    // The anchor moves alone just when ranges may be selected and editing is off; otherwise the
    // current cell goes along and the selection shrinks to it.
    if ((FOptions & (goRangeSelect | goEditing)) == goRangeSelect) {
        const TGridRect oldSel = Selection();
        FAnchor = coord;
        if (FOptions & goRowSelect)
            FAnchor.X = FColCount - 1;
        ClampInView(coord);
        SelectionMoved(oldSel);
    } else {
        MoveCurrent(coord.X, coord.Y, true, true);
    }
}

// Keeps an index on the same line after a move. From 1 to 4, index 1 becomes 4, index 3 becomes 2
// and 5 stays; from 4 to 1, index 2 becomes 3. An unbound -1 is never touched, as the move's
// indexes are not negative.
void TKivCustomGrid::MoveAdjust(int &p, int fromIndex, int toIndex)
{
    if (p == fromIndex)
        p = toIndex;
    else if (fromIndex < toIndex && p > fromIndex && p <= toIndex)
        --p;
    else if (fromIndex > toIndex && p >= toIndex && p < fromIndex)
        ++p;
}

void TKivCustomGrid::MoveLine(bool columns, int fromIndex, int toIndex)
{
    if (fromIndex == toIndex)
        return;
    const int count = columns ? FColCount : FRowCount;
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= count || toIndex >= count)
        RaiseGridError(GridMessages::IndexOutOfRange);
    TGridExtents &extents = columns ? FColWidths : FRowHeights;
    extents.Move(fromIndex, toIndex);
    MoveAdjust(columns ? FCurrent.X : FCurrent.Y, fromIndex, toIndex);
    MoveAdjust(columns ? FAnchor.X : FAnchor.Y, fromIndex, toIndex);
    // The editor's cell moves along as well, so that its pending text is stored in the line it was
    // typed for.
    MoveAdjust(columns ? FInplaceCol : FInplaceRow, fromIndex, toIndex);
    InvalidateGrid();
    if (columns) {
        ColumnMoved(fromIndex, toIndex);
        // Without a list the lines share one size, so swapping them moves no boundary and the
        // scroll range holds.
        if (extents.Exists())
            ColWidthsChanged();
    } else {
        RowMoved(fromIndex, toIndex);
        if (extents.Exists())
            RowHeightsChanged();
    }
    UpdateEdit();
}

void TKivCustomGrid::MoveColumn(int fromIndex, int toIndex)
{
    MoveLine(true, fromIndex, toIndex);
}

void TKivCustomGrid::MoveRow(int fromIndex, int toIndex)
{
    MoveLine(false, fromIndex, toIndex);
}

// The column goes to the end, where the shrink cuts it off, and the columns behind it close up
// with their widths. A bad index raises in MoveLine before the count changes, and the last
// remaining column is kept because SetColCount does not go below 1.
void TKivCustomGrid::DeleteColumn(int col)
{
    MoveColumn(col, FColCount - 1);
    SetColCount(FColCount - 1);
}

void TKivCustomGrid::DeleteRow(int row)
{
    MoveRow(row, FRowCount - 1);
    SetRowCount(FRowCount - 1);
}

// ---- geometry ----

namespace {

// Stops at half the int range, which leaves callers room to add to the result without overflow.
int saturate(std::int64_t v)
{
    return int(std::clamp<std::int64_t>(v, INT_MIN / 2, INT_MAX / 2));
}

} // namespace

void TKivCustomGrid::CalcDrawInfo(TGridDrawInfo &info) const
{
    CalcDrawInfoXY(info, viewport()->width(), viewport()->height());
}

void TKivCustomGrid::CalcDrawInfoXY(TGridDrawInfo &info, int useWidth, int useHeight) const
{
    auto calcAxis = [](TGridAxisDrawInfo &a, int extent) {
        a.GridExtent = extent;
        // Fixed lines beyond the client area add nothing visible; stop there.
        std::int64_t fixed = 0;
        for (int i = 0; i < a.FixedCellCount && fixed <= std::int64_t(extent) + a.EffectiveLineWidth; ++i)
            fixed += std::int64_t(a.GetExtent(i)) + a.EffectiveLineWidth;
        a.FixedBoundary = saturate(fixed);
        a.GridBoundary = a.FullVisBoundary = a.FixedBoundary;
        // Starts at the first scrolled cell, so it names a cell even when not one fits whole.
        a.LastFullVisibleCell = a.FirstGridCell;
        std::int64_t boundary = a.FixedBoundary;
        for (int i = a.FirstGridCell; i < a.GridCellCount; ++i) {
            boundary += std::int64_t(a.GetExtent(i)) + a.EffectiveLineWidth;
            // The line after a cell may fall outside the client area. With extent 100, line width
            // 1, a fixed boundary of 25 and cells of 24, the boundaries 50, 75 and 100 fit, while
            // 125 exceeds 101 and ends the loop with GridBoundary at 100.
            if (boundary > std::int64_t(extent) + a.EffectiveLineWidth) {
                a.GridBoundary = extent;
                break;
            }
            a.LastFullVisibleCell = i;
            a.FullVisBoundary = a.GridBoundary = int(boundary);
        }
    };
    TGridAxisDrawInfo &h = info.Horz;
    // One of the two options is enough to reserve the line's width on the whole axis, fixed and
    // scrolled cells alike.
    h.EffectiveLineWidth = (FOptions & (goFixedVertLine | goVertLine)) ? FGridLineWidth : 0;
    h.FixedCellCount = FFixedCols;
    h.FirstGridCell = FTopLeft.X;
    h.GridCellCount = FColCount;
    h.Extents = &FColWidths;
    h.DefaultExtent = FDefaultColWidth;
    calcAxis(h, useWidth);
    TGridAxisDrawInfo &v = info.Vert;
    v.EffectiveLineWidth = (FOptions & (goFixedHorzLine | goHorzLine)) ? FGridLineWidth : 0;
    v.FixedCellCount = FFixedRows;
    v.FirstGridCell = FTopLeft.Y;
    v.GridCellCount = FRowCount;
    v.Extents = &FRowHeights;
    v.DefaultExtent = FDefaultRowHeight;
    calcAxis(v, useHeight);
}

namespace {

// The line under pixel n of one axis, -1 for none. The grid line after a
// cell belongs to it.
int calcAxisHit(const TGridAxisDrawInfo &a, int n)
{
    int first, last;
    std::int64_t pos;
    // Fixed lines are counted from pixel 0, the others from the fixed boundary and the first
    // scrolled cell. With a boundary of 25, cells of 24 and line width 1, pixel 30 hits the first
    // scrolled cell.
    if (n < a.FixedBoundary) {
        first = 0;
        last = a.FixedCellCount - 1;
        pos = 0;
    } else {
        first = a.FirstGridCell;
        last = a.GridCellCount - 1;
        pos = a.FixedBoundary;
    }
    for (int i = first; i <= last; ++i) {
        pos += std::int64_t(a.GetExtent(i)) + a.EffectiveLineWidth;
        if (pos > n)
            return i;
    }
    return -1;
}

} // namespace

// Finds the smallest first cell that still shows target whole, by walking back and using up the
// extent. With extent 100, line width 1, cells of 24, one fixed cell and target 5, the rest falls
// from 101 to 76, 51 and 26 for cells 5, 4 and 3; cell 2 would leave 1, below the fixed boundary
// of 25, so the result is 3.
int TGridAxisDrawInfo::CalcMaxCell(int target) const
{
    const TGridAxisDrawInfo &a = *this;
    int result = target;
    std::int64_t line = std::int64_t(a.GridExtent) + a.EffectiveLineWidth;
    for (int i = target; i >= a.FixedCellCount; --i) {
        const int extent = a.GetExtent(i);
        // Lines without extent take no room and do not become the result.
        if (extent > 0) {
            line -= std::int64_t(extent) + a.EffectiveLineWidth;
            if (line < a.FixedBoundary) {
                // If target has no extent and the nearest visible line before it does not fit
                // either, that line is taken, so that the view starts on something with a size.
                if (result == target && a.GetExtent(target) <= 0)
                    result = i;
                break;
            }
            result = i;
        }
    }
    return result;
}

namespace {

// Pixel start of a line; 0 when that passes the client extent.
std::int64_t linePos(const TGridAxisDrawInfo &a, int line)
{
    std::int64_t result = 0;
    int start;
    if (line < a.FixedCellCount) {
        start = 0;
    } else {
        if (line >= a.FirstGridCell)
            result = a.FixedBoundary;
        start = a.FirstGridCell;
    }
    for (int i = start; i < line; ++i) {
        result += std::int64_t(a.GetExtent(i)) + a.EffectiveLineWidth;
        // Zero doubles as "off the screen", and a line scrolled away behind the fixed ones gives
        // it too. Callers must tell this from the real position 0 of the first line.
        if (result > a.GridExtent)
            return 0;
    }
    return result;
}

bool calcScreenAxis(const TGridAxisDrawInfo &a, int gridMin, int gridMax, bool includeLine, int &screenMin,
                    int &screenMax)
{
    // A range that starts among lines scrolled out of sight is cut to the first visible one; if it
    // also ends there, nothing of it shows.
    if (gridMin >= a.FixedCellCount && gridMin < a.FirstGridCell) {
        if (gridMax < a.FirstGridCell)
            return false;
        gridMin = a.FirstGridCell;
    }
    if (gridMax > a.LastFullVisibleCell) {
        gridMax = a.LastFullVisibleCell;
        if (gridMax < a.GridCellCount - 1)
            ++gridMax;
        if (linePos(a, gridMax) == 0)
            --gridMax;
    }
    const std::int64_t minPos = linePos(a, gridMin);
    std::int64_t maxPos = linePos(a, gridMax);
    if (maxPos == 0)
        maxPos = minPos + a.GetExtent(gridMin);
    else
        maxPos += a.GetExtent(gridMax);
    if (maxPos > a.GridExtent)
        maxPos = a.GridExtent;
    if (includeLine)
        maxPos += a.EffectiveLineWidth;
    screenMin = saturate(minPos);
    screenMax = saturate(maxPos);
    return true;
}

} // namespace

TGridCoord TKivCustomGrid::CalcMaxTopLeft(TGridCoord coord, const TGridDrawInfo &info) const
{
    return {info.Horz.CalcMaxCell(coord.X), info.Vert.CalcMaxCell(coord.Y)};
}

TRect TKivCustomGrid::GridRectToScreenRect(const TGridRect &rect, bool includeLine) const
{
    TRect result;
    if (rect.Left > rect.Right || rect.Top > rect.Bottom)
        return result;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // The one added lets a partly visible cell through; anything beyond it cannot show.
    if (rect.Left > info.Horz.LastFullVisibleCell + 1 || rect.Top > info.Vert.LastFullVisibleCell + 1)
        return result;
    TRect r;
    if (!calcScreenAxis(info.Horz, rect.Left, rect.Right, includeLine, r.Left, r.Right))
        return result;
    if (!calcScreenAxis(info.Vert, rect.Top, rect.Bottom, includeLine, r.Top, r.Bottom))
        return result;
    return r;
}

TRect TKivCustomGrid::BoxRect(int left, int top, int right, int bottom) const
{
    return GridRectToScreenRect({left, top, right, bottom}, false);
}

int TKivCustomGrid::ClampedSpan(int col, int row)
{
    if (col < 0 || col >= FColCount)
        return 1;
    // With 5 columns, a span of 4 at column 3 is cut to 2. The column check above keeps the upper
    // limit at 1 or more, as clamp needs its limits in order.
    const int span = GetCellColSpan(col, row);
    // A span reaching past the last column is cut there.
    return std::clamp(span, 1, FColCount - col);
}

TRect TKivCustomGrid::CellRect(int col, int row) const
{
    // The cast is needed because GetCellColSpan, which subclasses answer, is not const.
    const int span = const_cast<TKivCustomGrid *>(this)->ClampedSpan(col, row);
    return BoxRect(col, row, col + span - 1, row);
}

// Leads a column covered by a span back to the cell that owns it, stepping from column 0 by whole
// spans. With a span of 3 at column 2, column 4 becomes 2, as 4 lies below 2 + 3; column 5 stays.
TGridCoord TKivCustomGrid::NormalizeSpan(TGridCoord coord) const
{
    auto *self = const_cast<TKivCustomGrid *>(this);
    // Spans are cut at the last column, so a target beyond it is never covered.
    std::int64_t d = 0;
    while (d <= std::int64_t(coord.X) - 1 && d < FColCount) {
        const std::int64_t span = self->ClampedSpan(int(d), coord.Y);
        if (span > 1 && coord.X < d + span)
            return {int(d), coord.Y};
        d += span;
    }
    return coord;
}

TGridCoord TKivCustomGrid::MouseCoord(int x, int y) const
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    TGridCoord result{calcAxisHit(info.Horz, x), calcAxisHit(info.Vert, y)};
    // A miss on either axis makes the whole point a miss, so callers never see half a cell.
    if (result.X < 0 || result.Y < 0)
        return {-1, -1};
    return NormalizeSpan(result);
}

void TKivCustomGrid::MouseToCell(int x, int y, int &col, int &row) const
{
    const TGridCoord c = MouseCoord(x, y);
    col = c.X;
    row = c.Y;
}

void TKivCustomGrid::InvalidateScreenRect(const TRect &r)
{
    if (!r.IsEmpty())
        viewport()->update(r.ToQRect());
}

void TKivCustomGrid::InvalidateCell(int col, int row)
{
    if (col < 0 || row < 0)
        return;
    InvalidateGridRect({col, row, col + ClampedSpan(col, row) - 1, row});
}

void TKivCustomGrid::InvalidateGridRect(const TGridRect &rect)
{
    InvalidateScreenRect(GridRectToScreenRect(rect, true));
}

void TKivCustomGrid::InvalidateGrid()
{
    viewport()->update();
}

void TKivCustomGrid::SelectionMoved(const TGridRect &oldSel)
{
    const TRect o = GridRectToScreenRect(oldSel, true);
    const TRect n = GridRectToScreenRect(Selection(), true);
    const QRect oq = o.ToQRect(), nq = n.ToQRect();
    if (oq.intersects(nq)) {
        const QRegion diff = QRegion(oq).united(nq).subtracted(QRegion(oq.intersected(nq)));
        viewport()->update(diff);
    } else {
        InvalidateScreenRect(o);
        InvalidateScreenRect(n);
    }
}

// ---- default operations ----

TKivInplaceEdit *TKivCustomGrid::CreateEditor() { return new TKivInplaceEdit(); }
bool TKivCustomGrid::SelectCell(int, int) { return true; }
int TKivCustomGrid::GetCellColSpan(int, int) { return 1; }
void TKivCustomGrid::GetCellBorders(int, int, TRect &) {}
void TKivCustomGrid::EditCellReentered() {}
bool TKivCustomGrid::FindNextTabCell(bool, int &, int &) { return false; }
bool TKivCustomGrid::CanEditAcceptKey(QChar) { return true; }
bool TKivCustomGrid::CanGridAcceptKey(int, Qt::KeyboardModifiers) { return true; }
// The flag comes from BindEditor, so it describes the cell the editor was last bound to.
bool TKivCustomGrid::CanEditModify() { return FCanEditModify; }
QString TKivCustomGrid::GetEditText(int, int) { return {}; }
QString TKivCustomGrid::GetEditMask(int, int) { return {}; }
// The base grid holds no cell contents, so the editor's text is dropped unless a subclass stores
// it here.
void TKivCustomGrid::SetEditText(int, int, const QString &) {}
int TKivCustomGrid::GetEditLimit() { return 0; }
TEditStyle TKivCustomGrid::GetEditStyle(int, int) { return esSimple; }
void TKivCustomGrid::ColumnMoved(int, int) {}
void TKivCustomGrid::RowMoved(int, int) {}
void TKivCustomGrid::SizeChanged(int, int) {}
bool TKivCustomGrid::BeginColumnDrag(int &, int &, QPoint) { return true; }
bool TKivCustomGrid::BeginRowDrag(int &, int &, QPoint) { return true; }
bool TKivCustomGrid::CheckColumnDrag(int &, int &, QPoint) { return true; }
bool TKivCustomGrid::CheckRowDrag(int &, int &, QPoint) { return true; }
bool TKivCustomGrid::EndColumnDrag(int &, int &, QPoint) { return true; }
bool TKivCustomGrid::EndRowDrag(int &, int &, QPoint) { return true; }

void TKivCustomGrid::TopLeftChanged()
{
    // Scrolling does not change the editor's cell, just its place, so it is moved and not bound
    // again.
    if (FEditorMode && FInplaceEdit)
        FInplaceEdit->Move(CellRect(FCurrent.X, FCurrent.Y));
}

void TKivCustomGrid::ColWidthsChanged()
{
    UpdateScrollRange();
    UpdateEdit();
}

void TKivCustomGrid::RowHeightsChanged()
{
    UpdateScrollRange();
    UpdateEdit();
}

void TKivCustomGrid::Click()
{
    if (OnClick)
        OnClick(*this);
}

void TKivCustomGrid::DblClick()
{
    if (OnDblClick)
        OnDblClick(*this);
}

Canvas &TKivCustomGrid::GetCanvas() const
{
    if (!FCanvas)
        throw TarnwellError(QStringLiteral("The grid's canvas exists only while it paints"));
    return *FCanvas;
}

bool TKivCustomGrid::IsActiveControl() const
{
    // The window's focus widget counts even while another window is active, and a focused child
    // such as the editor counts as the grid.
    const QWidget *f = window()->focusWidget();
    return f && (f == this || isAncestorOf(f));
}

// ---- editor ----

bool TKivCustomGrid::CanEditShow()
{
    return (FOptions & (goRowSelect | goEditing)) == goEditing && FEditorMode && FHandleAllocated
           && ((FOptions & goAlwaysShowEditor) || IsActiveControl());
}

void TKivCustomGrid::ShowEditor()
{
    FEditorMode = true;
    UpdateEdit();
}

// The mode is cleared before the text is stored, so an UpdateEdit called from SetEditText does not
// bring the editor back.
void TKivCustomGrid::HideEditor(bool force)
{
    FEditorMode = false;
    HideEdit(force);
}

void TKivCustomGrid::SetEditorMode(bool value)
{
    if (value) {
        ShowEditor();
        if (FInplaceEdit)
            FInplaceEdit->Deselect();
    } else {
        HideEditor(false);
    }
}

void TKivCustomGrid::HideEdit(bool force)
{
    if (!FInplaceEdit)
        return;
    // The destructor unbinds and hides the editor even if SetEditText throws while the text is
    // stored. It runs after UpdateText, which still needs the bound cell.
    struct Unbind {
        TKivCustomGrid *g;
        bool force;
        ~Unbind()
        {
            g->FInplaceCol = g->FInplaceRow = -1;
            g->FInplaceEdit->Hide(force);
        }
    } unbind{this, force};
    UpdateText();
}

void TKivCustomGrid::UpdateText()
{
    if (FInplaceEdit && FInplaceCol != -1 && FInplaceRow != -1)
        SetEditText(FInplaceCol, FInplaceRow, FInplaceEdit->text());
}

void TKivCustomGrid::BindEditor()
{
    // The cell is recorded first, so that text stored from here on goes to this cell.
    FInplaceCol = FCurrent.X;
    FInplaceRow = FCurrent.Y;
    FInplaceEdit->UpdateContents();
    // A limit of -1 marks the cell as read-only; other values leave it editable.
    FCanEditModify = FInplaceEdit->EditLimit() != -1;
    FInplaceEdit->setReadOnly(!FCanEditModify);
    FInplaceEdit->selectAll();
}

void TKivCustomGrid::UpdateEdit()
{
    if (FDestroying || !CanEditShow())
        return;
    // Without a current cell there is nothing to edit.
    if (FCurrent.X < 0 || FCurrent.Y < 0 || FCurrent.X >= FColCount || FCurrent.Y >= FRowCount)
        return;
    if (!FInplaceEdit) {
        FInplaceEdit.reset(CreateEditor());
        FInplaceEdit->SetGrid(this);
        FInplaceEdit->setParent(viewport());
        FInplaceEdit->setFont(toQFont(FFont));
        FInplaceEdit->hide();
        // A new editor is bound without HideEdit, as it holds no text of an earlier cell. In the
        // other branch HideEdit stores the old cell's text before the binding changes.
        BindEditor();
    } else if (FCurrent.X != FInplaceCol || FCurrent.Y != FInplaceRow) {
        HideEdit(false);
        BindEditor();
    }
    // Asked again, because storing the old text runs SetEditText, which may have changed the mode
    // or the focus.
    if (CanEditShow())
        FInplaceEdit->UpdateLoc(CellRect(FCurrent.X, FCurrent.Y));
}

void TKivCustomGrid::ShowEditorChar(QKeyEvent *e)
{
    ShowEditor();
    // ShowEditor may leave no editor, for instance when editing is off; the key is then dropped
    // here.
    if (FInplaceEdit) {
        QKeyEvent typed(QEvent::KeyPress, e->key(), e->modifiers(), e->text());
        const ScopedCount passing(FPassingKey);
        // sendEvent delivers at once and does not take the event over, so the copy may live on the
        // stack, with FPassingKey held until it returns.
        QCoreApplication::sendEvent(FInplaceEdit.get(), &typed);
    }
}
