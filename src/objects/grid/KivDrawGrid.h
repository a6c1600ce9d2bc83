// The grid whose hooks are callbacks: the owner draws cells, supplies and
// receives the editor's texts, allows or refuses moves of the current cell and
// hears of moved lines and of a moved view. It also paints the coloured frame
// ring between the window's border (or scroll bars) and the cells.
#pragma once

#include "objects/grid/KivCustomGrid.h"

using TMovedEvent = std::function<void(TKivCustomGrid &sender, int fromIndex, int toIndex)>;
using TDrawCellEvent =
    std::function<void(TKivCustomGrid &sender, int col, int row, const TRect &rect, TGridDrawState state)>;
using TGetEditEvent = std::function<void(TKivCustomGrid &sender, int col, int row, QString &value)>;
using TSelectCellEvent = std::function<void(TKivCustomGrid &sender, int col, int row, bool &canSelect)>;
using TSetEditEvent = std::function<void(TKivCustomGrid &sender, int col, int row, const QString &value)>;

class TKivCustomDrawGrid : public TKivCustomGrid {
public:
    explicit TKivCustomDrawGrid(QWidget *parent = nullptr);

    TMovedEvent OnColumnMoved;
    TDrawCellEvent OnDrawCell;
    TGetEditEvent OnGetEditMask;
    TGetEditEvent OnGetEditText;
    TMovedEvent OnRowMoved;
    TSelectCellEvent OnSelectCell;
    TSetEditEvent OnSetEditText;
    TGridNotifyEvent OnTopLeftChanged;

    // Width (pixels) and colour of the frame ring; setting either recomputes
    // and repaints the frame.
    int FrameWidth() const { return FFrameWidth; }
    void SetFrameWidth(int value);
    TColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(TColor value);

    void DrawCell(int col, int row, const TRect &rect, TGridDrawState state) override;
    bool SelectCell(int col, int row) override;
    QString GetEditText(int col, int row) override;
    QString GetEditMask(int col, int row) override;
    void SetEditText(int col, int row, const QString &value) override;
    void ColumnMoved(int fromIndex, int toIndex) override;
    void RowMoved(int fromIndex, int toIndex) override;
    void TopLeftChanged() override;

protected:
    bool event(QEvent *e) override;
    int ClientInset() const override { return FFrameWidth > 0 ? FFrameWidth : 0; }

private:
    int FFrameWidth = 0;
    TColor FFrameColor = 0;
};

// The grid as owners use it; no behaviour of its own.
class TKivDrawGrid : public TKivCustomDrawGrid {
public:
    using TKivCustomDrawGrid::TKivCustomDrawGrid;
};
