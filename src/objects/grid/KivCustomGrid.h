// An owner-drawn table of cells: columns and rows (the leading ones may be
// fixed headers that do not scroll), per-line widths and heights, column spans,
// a current cell with a rectangular selection, keyboard and mouse navigation,
// line sizing and moving, scroll bars and one in-place editor for the current
// cell. The grid holds no cell data: every cell is painted by DrawCell and the
// editor's text comes from GetEditText and goes back through SetEditText.
//
// The client area is the viewport of a QAbstractScrollArea; every pixel
// coordinate here is a viewport coordinate. The scroll bars run on a 0..127
// scale (pixels in a one-column grid) and are hidden when nothing can scroll.
// The grid leaves the mouse wheel to its owner's callbacks.
#pragma once

#include "objects/grid/KivGridTypes.h"
#include "platform/Color.h"
#include "platform/Font.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <functional>
#include <memory>

class Canvas;
class FontMetrics;
class TKivCustomGrid;
class TKivInplaceEdit;

using TGridNotifyEvent = std::function<void(TKivCustomGrid &sender)>;
// A key (Qt key code) before the grid handles it; setting it to 0 swallows it.
using TGridKeyEvent = std::function<void(TKivCustomGrid &sender, int &key, Qt::KeyboardModifiers shift)>;
// A typed character; setting it to 0 swallows it.
using TGridKeyPressEvent = std::function<void(TKivCustomGrid &sender, QChar &key)>;
using TGridMouseEvent = std::function<void(TKivCustomGrid &sender, Qt::MouseButton button,
                                           Qt::KeyboardModifiers shift, int x, int y)>;
using TGridMouseWheelEvent = std::function<void(TKivCustomGrid &sender, Qt::KeyboardModifiers shift,
                                                QPoint mousePos, bool &handled)>;

class TKivCustomGrid : public QAbstractScrollArea {
    friend class TKivInplaceEdit;

public:
    static constexpr int TimerInterval = 60;

    explicit TKivCustomGrid(QWidget *parent = nullptr);
    ~TKivCustomGrid() override;

    // ---- size and look ----
    int ColCount() const { return FColCount; }
    void SetColCount(int value);
    int RowCount() const { return FRowCount; }
    void SetRowCount(int value);
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int value);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int value);
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int value);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int value);
    int ColWidths(int index) const { return FColWidths.Get(index, FDefaultColWidth); }
    void SetColWidths(int index, int value);
    int RowHeights(int index) const { return FRowHeights.Get(index, FDefaultRowHeight); }
    void SetRowHeights(int index, int value);
    // Whether some width or height was set line by line.
    bool HasColWidths() const { return FColWidths.Exists(); }
    bool HasRowHeights() const { return FRowHeights.Exists(); }
    int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int value);
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor value);
    // The control colour: background of the data cells and the empty area.
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool value);
    const Font &GridFont() const { return FFont; }
    void SetGridFont(const Font &font);
    // Measuring for the drawing hook's canvas; the screen's unless set.
    FontMetrics &Metrics() const { return *FMetrics; }
    void SetMetrics(FontMetrics *metrics);
    bool SaveCellExtents() const { return FSaveCellExtents; }
    void SetSaveCellExtents(bool value) { FSaveCellExtents = value; }

    // ---- current cell, selection, view ----
    int Col() const { return FCurrent.X; }
    void SetCol(int value);
    int Row() const { return FCurrent.Y; }
    void SetRow(int value);
    TGridCoord Current() const { return FCurrent; }
    TGridCoord Anchor() const { return FAnchor; }
    int LeftCol() const { return FTopLeft.X; }
    void SetLeftCol(int value);
    int TopRow() const { return FTopLeft.Y; }
    void SetTopRow(int value);
    TGridCoord TopLeft() const { return FTopLeft; }
    TGridRect Selection() const;
    // Stored as given: (-1, -1, -1, -1) leaves the grid without a current cell.
    void SetSelection(const TGridRect &value);
    int VisibleColCount() const;
    int VisibleRowCount() const;
    TGridState GridState() const { return FGridState; }
    int ColOffset() const { return FColOffset; }
    bool TimerRunning() const { return FTimer.isActive(); }
    int SizingIndex() const { return FSizingIndex; }
    int MoveIndex() const { return FMoveIndex; }
    int MovePos() const { return FMovePos; }

    // ---- editor ----
    bool EditorMode() const { return FEditorMode; }
    void SetEditorMode(bool value);
    TKivInplaceEdit *InplaceEdit() const { return FInplaceEdit.get(); }
    int InplaceCol() const { return FInplaceCol; }
    int InplaceRow() const { return FInplaceRow; }
    bool CanEditModifyFlag() const { return FCanEditModify; }
    virtual void ShowEditor();
    void HideEditor(bool force = false);
    // Runs whenever the editor may have to follow the current cell.
    void UpdateEdit();
    // Hands the editor's text to SetEditText for the cell it is bound to.
    void UpdateText();

    // ---- geometry ----
    void CalcDrawInfo(TGridDrawInfo &info) const;
    void CalcDrawInfoXY(TGridDrawInfo &info, int useWidth, int useHeight) const;
    TRect BoxRect(int left, int top, int right, int bottom) const;
    TRect CellRect(int col, int row) const;
    TGridCoord MouseCoord(int x, int y) const;
    void MouseToCell(int x, int y, int &col, int &row) const;
    // The first column of the span covering (col, row), or the coordinate itself.
    TGridCoord NormalizeSpan(TGridCoord coord) const;
    TGridCoord CalcMaxTopLeft(TGridCoord coord, const TGridDrawInfo &info) const;
    TRect GridRectToScreenRect(const TGridRect &rect, bool includeLine) const;
    void InvalidateCell(int col, int row);
    void InvalidateGridRect(const TGridRect &rect);
    void InvalidateGrid();

    // ---- moving ----
    void MoveCurrent(int col, int row, bool moveAnchor, bool show);
    void FocusCell(int col, int row, bool moveAnchor);
    void MoveAnchor(TGridCoord coord);
    void MoveColumn(int fromIndex, int toIndex);
    void MoveRow(int fromIndex, int toIndex);
    virtual void DeleteColumn(int col);
    virtual void DeleteRow(int row);
    // A request of a scroll bar (also what the bars' actions arrive as).
    void ScrollRequest(Qt::Orientation bar, TScrollCode code, int pos);

    // ---- input, as the editor and subclasses call it ----
    virtual void KeyDown(int &key, Qt::KeyboardModifiers shift);
    virtual void KeyPress(QChar &key);
    virtual void KeyUp(int &key, Qt::KeyboardModifiers shift);
    virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y, bool doubleClick);
    virtual void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    // A wheel turn over the grid or its editor: only the owner's callbacks
    // act; true when one of them took the turn.
    bool DoMouseWheel(Qt::KeyboardModifiers shift, int delta, QPoint pos);
    // A wheel turn the grid does not take goes on to the widgets around it,
    // nearest first, until one takes it (the page scrolls).
    void PassWheelOn(QWheelEvent *e);
    virtual void Click();
    virtual void DblClick();

    // ---- platform events of the control ----
    TGridNotifyEvent OnClick, OnDblClick, OnEnter, OnExit;
    TGridKeyEvent OnKeyDown, OnKeyUp;
    TGridKeyPressEvent OnKeyPress;
    TGridMouseEvent OnMouseDown, OnMouseUp;
    std::function<void(TKivCustomGrid &sender, Qt::KeyboardModifiers shift, int x, int y)> OnMouseMove;
    TGridMouseWheelEvent OnMouseWheelDown, OnMouseWheelUp;

    // ---- overridable operations ----
    virtual void CalcSizingState(int x, int y, TGridState &state, int &index, int &sizingPos, int &sizingOfs,
                                 TGridDrawInfo &info);
    virtual TKivInplaceEdit *CreateEditor();
    virtual bool CanEditShow();
    virtual void DrawCell(int col, int row, const TRect &rect, TGridDrawState state) = 0;
    virtual bool SelectCell(int col, int row);
    virtual int GetCellColSpan(int col, int row);
    virtual void GetCellBorders(int col, int row, TRect &borders);
    virtual void EditCellReentered();
    virtual bool FindNextTabCell(bool backward, int &col, int &row);
    virtual bool CanEditAcceptKey(QChar key);
    virtual bool CanGridAcceptKey(int key, Qt::KeyboardModifiers shift);
    virtual bool CanEditModify();
    virtual QString GetEditText(int col, int row);
    virtual QString GetEditMask(int col, int row);
    virtual void SetEditText(int col, int row, const QString &value);
    virtual int GetEditLimit();
    virtual TEditStyle GetEditStyle(int col, int row);
    virtual void ColumnMoved(int fromIndex, int toIndex);
    virtual void RowMoved(int fromIndex, int toIndex);
    virtual void SizeChanged(int oldColCount, int oldRowCount);
    virtual void TopLeftChanged();
    virtual void TimedScroll(unsigned direction);
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    virtual bool BeginColumnDrag(int &origin, int &destination, QPoint mousePt);
    virtual bool BeginRowDrag(int &origin, int &destination, QPoint mousePt);
    virtual bool CheckColumnDrag(int &origin, int &destination, QPoint mousePt);
    virtual bool CheckRowDrag(int &origin, int &destination, QPoint mousePt);
    virtual bool EndColumnDrag(int &origin, int &destination, QPoint mousePt);
    virtual bool EndRowDrag(int &origin, int &destination, QPoint mousePt);

    // The canvas the drawing hook paints on; valid only while painting.
    Canvas &GetCanvas() const;
    bool IsPainting() const { return FCanvas != nullptr; }
    // Whether the grid (or its editor) is the focused control of its window.
    bool IsActiveControl() const;
    // A failure inside an event handler cannot travel through the event loop;
    // it is reported here instead.
    void ReportEventError(const std::exception &e);
    // Runs an action from an event handler, reporting its failure.
    void Guarded(const std::function<void()> &action);

protected:
    void Paint(Canvas &canvas, const QRegion &update);
    void RecreateFrame();

    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void timerEvent(QTimerEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;

    // Extra inset of the client area on every side (the frame ring).
    virtual int ClientInset() const { return 0; }

private:
    void Initialize();
    void SetFixedLines(int &field, int value, int count, const char *tooBig);
    void SetExtent(TGridExtents &extents, int index, int value, int count, int defaultExtent, bool columns);
    void MoveLine(bool columns, int fromIndex, int toIndex);
    void ChangeSize(int newColCount, int newRowCount);
    void ApplySize(int newColCount, int newRowCount);
    void ClampInView(TGridCoord coord);
    void MoveTopLeft(TGridCoord newTopLeft);
    void TopLeftMoved(TGridCoord oldTopLeft);
    void UpdateScrollRange();
    void UpdateScrollPos();
    int ScrollPos(Qt::Orientation bar) const;
    void ModifyScrollBar(Qt::Orientation bar, TScrollCode code, int pos);
    void SetBar(Qt::Orientation bar, int max);
    void ScrollColOffset(TScrollCode code, int pos);
    void SetColOffset(int value);
    void OnScrollAction(Qt::Orientation bar, int action);
    void SelectionMoved(const TGridRect &oldSel);
    void InvalidateScreenRect(const TRect &r);
    void HideEdit(bool force);
    void BindEditor();
    void ShowEditorChar(QKeyEvent *e);
    void DrawSizingLine(bool shown);
    void DrawMoveLine(bool shown);
    void DragStep(int mousePos, int cellHit, bool columns, QPoint mousePt);
    void TimerStep();
    void CancelMode();
    void StartTimer();
    void StopTimer();
    void UpdateCursor(int x, int y);
    void PaintLines(Canvas &canvas, const TGridDrawInfo &info);
    void PaintCells(Canvas &canvas, const TGridDrawInfo &info, const QRegion &update);
    void PaintOverlay(Canvas &canvas, const TGridDrawInfo &info);
    void DoExit();
    void FocusLeaving(QWidget *newFocus);
    int ClampedSpan(int col, int row);
    static void MoveAdjust(int &p, int fromIndex, int toIndex);

    int FColCount = 5;
    int FRowCount = 5;
    int FFixedCols = 1;
    int FFixedRows = 1;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    TGridExtents FColWidths;
    TGridExtents FRowHeights;
    int FGridLineWidth = 1;
    TColor FFixedColor = clBtnFace;
    TColor FColor = clWindow;
    TGridOptions FOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    TScrollStyle FScrollBars = ssBoth;
    TBorderStyle FBorderStyle = bsSingle;
    bool FDefaultDrawing = true;
    bool FSaveCellExtents = true;
    bool FCanEditModify = true;
    bool FEditorMode = false;
    Font FFont;
    FontMetrics *FMetrics;

    TGridCoord FAnchor;
    TGridCoord FCurrent;
    TGridCoord FTopLeft;
    TGridState FGridState = gsNormal;
    int FSizingIndex = -1;
    int FSizingPos = 0;
    int FSizingOfs = 0;
    int FMoveIndex = -1;
    int FMovePos = -1;
    QPoint FHitTest;
    int FColOffset = 0;
    std::unique_ptr<TKivInplaceEdit> FInplaceEdit;
    int FInplaceCol = -1;
    int FInplaceRow = -1;

    QBasicTimer FTimer;
    Canvas *FCanvas = nullptr;
    bool FHandleAllocated = false;
    bool FUpdatingScrollRange = false;
    bool FSizingLineShown = false;
    bool FMoveLineShown = false;
    bool FFocusFromEditor = false;
    bool FInside = false;
    bool FDestroying = false;
    // Set while a key is handed to the editor: one the editor leaves comes
    // back up to the grid, which must not hand it on again.
    int FPassingKey = 0;
};
