/*
 * Forwards the grid's virtual hooks to optional callbacks and paints the frame ring. Each hook
 * tests its callback first; without one, nothing is drawn, selection is allowed and the editor's
 * text and mask are empty. The ring is painted on the widget itself, outside the viewport, in the
 * room that ClientInset reports.
 */
#include "objects/grid/KivDrawGrid.h"

#include <QPaintEvent>
#include <QPainter>

TKivCustomDrawGrid::TKivCustomDrawGrid(QWidget *parent) : TKivCustomGrid(parent) {}

// The width also changes ClientInset, so the frame is rebuilt, while a new colour needs just a
// repaint. Zero or less means no ring.
void TKivCustomDrawGrid::SetFrameWidth(int value)
{
    FFrameWidth = value;
    RecreateFrame();
}

void TKivCustomDrawGrid::SetFrameColor(TColor value)
{
    FFrameColor = value;
    update();
}

bool TKivCustomDrawGrid::event(QEvent *e)
{
    if (e->type() == QEvent::Paint && FFrameWidth > 0) {
        // The ring lies between the border (or the scroll bars) and the cells.
        const QRect client = viewport()->geometry();
        const QRect ring = client.adjusted(-FFrameWidth, -FFrameWidth, FFrameWidth, FFrameWidth);
        QPainter p(this);
        p.setClipRegion(QRegion(ring).subtracted(QRegion(client)));
        p.fillRect(ring, toQColor(FFrameColor));
    }
    // The painter above has ended with its block, as it must before the base class opens its own
    // on this widget.
    return TKivCustomGrid::event(e);
}

void TKivCustomDrawGrid::DrawCell(int col, int row, const TRect &rect, TGridDrawState state)
{
    if (OnDrawCell)
        OnDrawCell(*this, col, row, rect, state);
}

bool TKivCustomDrawGrid::SelectCell(int col, int row)
{
    // Starts as true, so a callback has to act only to refuse the cell.
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(*this, col, row, canSelect);
    return canSelect;
}

QString TKivCustomDrawGrid::GetEditText(int col, int row)
{
    QString value;
    if (OnGetEditText)
        OnGetEditText(*this, col, row, value);
    return value;
}

QString TKivCustomDrawGrid::GetEditMask(int col, int row)
{
    QString value;
    if (OnGetEditMask)
        OnGetEditMask(*this, col, row, value);
    return value;
}

void TKivCustomDrawGrid::SetEditText(int col, int row, const QString &value)
{
    if (OnSetEditText)
        OnSetEditText(*this, col, row, value);
}

void TKivCustomDrawGrid::ColumnMoved(int fromIndex, int toIndex)
{
    if (OnColumnMoved)
        OnColumnMoved(*this, fromIndex, toIndex);
}

void TKivCustomDrawGrid::RowMoved(int fromIndex, int toIndex)
{
    if (OnRowMoved)
        OnRowMoved(*this, fromIndex, toIndex);
}

void TKivCustomDrawGrid::TopLeftChanged()
{
    TKivCustomGrid::TopLeftChanged();
    if (OnTopLeftChanged)
        OnTopLeftChanged(*this);
}
