// Draggable points ("blobs"): points on a graph that the user presses, drags,
// moves with the arrow keys, or that follow the pointer. Each visible blob is
// drawn on a transparent layer of its own above the rendered graph, so a move
// redraws only that layer. A blob keeps its location inside the axis ranges,
// snaps it to a grid or to the axis ticks, reports every move through OnMoved
// (whose handler may change the location) and can hold the graph's keyboard
// focus. The shape blob draws a disc; the cursor and the handle are the
// drawing toolkit's.
#pragma once

#include "graphframe/KivGraphPart.h"

#include <cstdint>
#include <functional>

// What moved a blob: pressed, dragged, released, tracking the pointer, arrow
// keys, focus gained.
using TKivGraphBlobState = std::uint8_t;
enum : TKivGraphBlobState {
    bsPressed = 0,
    bsDragged = 1,
    bsReleased = 2,
    bsTracking = 3,
    bsKeys = 4,
    bsFocus = 5,
};

class TKivGraphBlob;
using TKivGraphBlobMovedEvent = std::function<void(TKivGraphBlob &, double &X, double &Y, TKivGraphBlobState)>;
using TKivNotifyEvent = std::function<void(TKivGraphBlob &)>;

class TKivGraphBlob : public TKivGraphPart {
public:
    TKivGraphPartKind PartKind() const override { return TKivGraphPartKind::Blob; }

    double LocationX() const { return FLocationX; }
    double LocationY() const { return FLocationY; }
    // A new coordinate is snapped together with the other one and the graph renders again.
    void SetLocationX(double V);
    void SetLocationY(double V);
    // The position in pixels; an infinite coordinate lies InfinityOffset
    // pixels beyond the axis end.
    int ViewX() const;
    int ViewY() const;

    double SnapIntervalX() const { return FSnapIntervalX; }
    double SnapIntervalY() const { return FSnapIntervalY; }
    double SnapOriginX() const { return FSnapOriginX; }
    double SnapOriginY() const { return FSnapOriginY; }
    void SetSnapIntervalX(double V);
    void SetSnapIntervalY(double V);
    void SetSnapOriginX(double V);
    void SetSnapOriginY(double V);
    bool SnapToTicks = false;
    bool StickyFocus = false;
    int InfinityOffset = 10;
    // Keep the pointer visible while dragging or tracking.
    bool ShowCursor = false;
    bool DisableRedraw = false;
    bool CanMove = true;

    TKivGraphBlobMovedEvent OnMoved;
    TKivNotifyEvent OnFocusGained, OnFocusLost;

    // The allowed range: the caller's values, shrunk inward to the snap grid.
    virtual void GetLimits(double &MinX, double &MaxX, double &MinY, double &MaxY);
    virtual void DoFocusGained();
    virtual void DoFocusLost();
    // This blob (or one it stands for) when (X, Y) in graph units hits it.
    virtual TKivGraphBlob *BlobAt(double X, double Y) { return nullptr; }
    // Snaps (X, Y), lets OnMoved change them, and unless nothing moved stores
    // them and redraws the layer; the graph is not rendered again.
    virtual void MoveTo(TKivGraphBlobState State, double X, double Y);
    // Clamps into the limits, then snaps to the grid or to the ticks.
    virtual void SnapPoint(double &X, double &Y);

    // Hiding a focused blob takes the focus away.
    void SetVisible(bool Value) override;
    void Draw(Bitmap32 &, bool, TColor32) override {}

    // Clears the layer and draws the blob into it (or redraws the blob that
    // owns this one).
    void Redraw();
    // The layer the graph gave the blob at its last render, or none.
    Bitmap32 *Layer() const;

    void SetTracksMouse(bool Value);
    bool GetTracksMouse() const;
    void SetFocused(bool Value);
    bool GetFocused() const;
    // One arrow-key step: one snap interval, or one pixel without a grid.
    void MoveByKeys(int DX, int DY);

private:
    void setSnap(double &Field, double V);
    double FLocationX = 0, FLocationY = 0;
    double FSnapIntervalX = 0, FSnapIntervalY = 0;
    double FSnapOriginX = 0, FSnapOriginY = 0;
};

// A blob drawn as a red disc of Size pixels, with optional dotted guide lines
// across the plot.
class TKivGraphShapeBlob : public TKivGraphBlob {
public:
    QString ClassName() const override { return QStringLiteral("TKivGraphShapeBlob"); }
    int Size() const { return FSize; }
    void SetSize(int V);
    bool ShowVertLine() const { return FShowVertLine; }
    void SetShowVertLine(bool V);
    bool ShowHorzLine() const { return FShowHorzLine; }
    void SetShowHorzLine(bool V);

    void Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor) override;
    virtual void DrawShape(Bitmap32 &Bitmap, TFixedPoint Centre);
    // Hit within Size pixels both ways of the view position.
    TKivGraphBlob *BlobAt(double X, double Y) override;

private:
    int FSize = 10;
    bool FShowVertLine = false, FShowHorzLine = false;
};

// The drawing toolkit's colours.
constexpr TColor32 clGraphHandleOutline32 = Color32(51, 102, 204);
constexpr TColor32 clGraphHandleFill32 = Color32(64, 128, 255);
constexpr TColor32 clGraphHandleFocused32 = Color32(255, 203, 90);
constexpr TColor32 clGraphCursor32 = Color32(153, 153, 153);

// The mark of a drag handle: a square (or disc) outlined in the handle
// colour, filled in the focused colour while it holds the focus.
void DrawGraphHandleMark(Bitmap32 &Bitmap, TFixedPoint Centre, bool Round, bool Focused);

// Draws a tool's mark at a blob's location (graph units), before its own mark.
using TGraphDrawMarkEvent = std::function<void(TKivGraphBlob &, Bitmap32 &, double X, double Y)>;

// The drawing toolkit's cursor: follows the pointer, keeps the focus on
// clicks beside it, a small grey disc with guide lines while focused.
class TGraphCursor : public TKivGraphShapeBlob {
public:
    QString ClassName() const override { return QStringLiteral("TGraphCursor"); }
    TGraphDrawMarkEvent OnDrawMark;
    bool HideMark() const { return FHideMark; }
    void SetHideMark(bool Value);

    void DrawShape(Bitmap32 &Bitmap, TFixedPoint Centre) override;
    void DoFocusGained() override;
    void DoFocusLost() override;

protected:
    void GraphAttached() override;

private:
    void applyAppearance();
    bool FHideMark = false;
};

// The drag handle of one defining point of a selected drawn object: a square
// (or round) mark, filled in the focused colour while it holds the focus.
class TGraphHandle : public TKivGraphShapeBlob {
public:
    QString ClassName() const override { return QStringLiteral("TGraphHandle"); }
    TGraphDrawMarkEvent OnDrawMark;
    bool RoundMark = false;
    bool HideMark = false;

    void DrawShape(Bitmap32 &Bitmap, TFixedPoint Centre) override;
    void DoFocusGained() override;
    void DoFocusLost() override;

protected:
    void GraphAttached() override;

private:
    void applyAppearance();
};
