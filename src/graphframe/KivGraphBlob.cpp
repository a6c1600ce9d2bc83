#include "graphframe/KivGraphBlob.h"

#include "graphframe/KivCustomGraph.h"
#include "platform/AntialiasedDrawing.h"
#include "utils/KivMath.h"

#include <QCursor>
#include <cmath>

namespace {

// The snap grid is off for intervals within 1e-8 of zero.
bool hasGrid(double Interval)
{
    return std::abs(Interval) > 1e-8;
}

// Clamps V into [Min, Max], then snaps it to the grid, or to a tick at the
// same whole pixel.
void snapOne(double &V, double Min, double Max, double Interval, double Origin, bool ToTicks, TKivGraphAxis &Axis)
{
    if (V < Min)
        V = Min;
    if (V > Max)
        V = Max;
    if (hasGrid(Interval)) {
        // A grid point further away than the grid's own spacing is the
        // arithmetic's loss (an origin or a value far from the spacing's
        // scale), never the grid: the value stays where it is.
        const double snapped = Origin + std::nearbyint((V - Origin) / Interval) * Interval;
        if (std::isfinite(snapped) && std::abs(snapped - V) <= std::abs(Interval))
            V = snapped;
        return;
    }
    // Ticks are not built for this: before the axis has drawn them nothing snaps.
    if (!ToTicks || !Axis.HasTickList())
        return;
    const int pixel = Axis.ValueToFixed(V) >> 16;
    const TKivGraphTickList &ticks = Axis.TickList();
    for (int i = 0; i < ticks.Count(); ++i) {
        if ((Axis.ValueToFixed(ticks.Items(i).Value) >> 16) == pixel) {
            V = ticks.Items(i).Value;
            return;
        }
    }
}

void gridLimits(double &Min, double &Max, double AxisMin, double AxisMax, double Interval, double Origin)
{
    if (!hasGrid(Interval))
        return;
    // A grid line within 1e-8 of an axis end counts as on it. A limit
    // further from its end than the spacing is the arithmetic's loss (an
    // origin far from the axis), and would pull every value onto it: the
    // end itself stays the limit then.
    const double max = std::floor((AxisMax - Origin) / Interval + 1e-8) * Interval + Origin;
    const double min = std::ceil((AxisMin - Origin) / Interval - 1e-8) * Interval + Origin;
    const double reach = std::abs(Interval);
    if (std::abs(max - AxisMax) <= reach)
        Max = max;
    if (std::abs(min - AxisMin) <= reach)
        Min = min;
}

} // namespace

// ---- Blob

void TKivGraphBlob::SetLocationX(double V)
{
    if (V == FLocationX)
        return;
    double y = FLocationY;
    SnapPoint(V, y);
    FLocationX = V;
    FLocationY = y;
    Changed();
}

void TKivGraphBlob::SetLocationY(double V)
{
    if (V == FLocationY)
        return;
    double x = FLocationX;
    SnapPoint(x, V);
    FLocationX = x;
    FLocationY = V;
    Changed();
}

int TKivGraphBlob::ViewX() const
{
    const TKivGraphAxis *a = GetAxisX();
    if (!a)
        return 0;
    if (std::isinf(FLocationX))
        return FLocationX > 0 ? a->PixelEnd() + InfinityOffset : a->PixelStart() - InfinityOffset;
    return a->ValueToPixel(FLocationX);
}

int TKivGraphBlob::ViewY() const
{
    const TKivGraphAxis *a = GetAxisY();
    if (!a)
        return 0;
    // For a vertical axis PixelEnd is the top edge and PixelStart the bottom:
    // infinite y values show inside the plot area.
    if (std::isinf(FLocationY))
        return FLocationY > 0 ? a->PixelEnd() + InfinityOffset : a->PixelStart() - InfinityOffset;
    return a->ValueToPixel(FLocationY);
}

void TKivGraphBlob::setSnap(double &Field, double V)
{
    if (V == Field)
        return;
    Field = V;
    SnapPoint(FLocationX, FLocationY);
    // The layer shows the new place at the next render or redraw.
    if (TKivCustomGraph *g = GetGraph())
        g->update();
}

void TKivGraphBlob::SetSnapIntervalX(double V)
{
    setSnap(FSnapIntervalX, V);
}

void TKivGraphBlob::SetSnapIntervalY(double V)
{
    setSnap(FSnapIntervalY, V);
}

void TKivGraphBlob::SetSnapOriginX(double V)
{
    setSnap(FSnapOriginX, V);
}

void TKivGraphBlob::SetSnapOriginY(double V)
{
    setSnap(FSnapOriginY, V);
}

void TKivGraphBlob::GetLimits(double &MinX, double &MaxX, double &MinY, double &MaxY)
{
    TKivCustomGraph *g = GetGraph();
    if (!g)
        return;
    gridLimits(MinX, MaxX, g->AxisX().Minimum(), g->AxisX().Maximum(), FSnapIntervalX, FSnapOriginX);
    gridLimits(MinY, MaxY, g->AxisY().Minimum(), g->AxisY().Maximum(), FSnapIntervalY, FSnapOriginY);
}

void TKivGraphBlob::SnapPoint(double &X, double &Y)
{
    TKivCustomGraph *g = GetGraph();
    if (!g)
        return;
    // The graph's main axes, whatever UseAltYAxis says.
    double minX = g->AxisX().Minimum(), maxX = g->AxisX().Maximum();
    double minY = g->AxisY().Minimum(), maxY = g->AxisY().Maximum();
    GetLimits(minX, maxX, minY, maxY);
    snapOne(X, minX, maxX, FSnapIntervalX, FSnapOriginX, SnapToTicks, g->AxisX());
    snapOne(Y, minY, maxY, FSnapIntervalY, FSnapOriginY, SnapToTicks, g->AxisY());
}

void TKivGraphBlob::DoFocusGained()
{
    if (OnFocusGained)
        OnFocusGained(*this);
}

void TKivGraphBlob::DoFocusLost()
{
    if (OnFocusLost)
        OnFocusLost(*this);
}

void TKivGraphBlob::MoveTo(TKivGraphBlobState State, double X, double Y)
{
    SnapPoint(X, Y);
    // The handler's values are stored as they come, unsnapped.
    if (OnMoved)
        OnMoved(*this, X, Y, State);
    if (FloatEquals(X, FLocationX) && FloatEquals(Y, FLocationY))
        return;
    FLocationX = X;
    FLocationY = Y;
    TKivCustomGraph *g = GetGraph();
    if (g && State == bsKeys && g->TrackingBlob() == this) {
        // Where the platform cannot place the pointer this does nothing.
        QCursor::setPos(g->mapToGlobal(QPoint(ViewX(), ViewY())));
    }
    Redraw();
}

void TKivGraphBlob::SetVisible(bool Value)
{
    if (!Value) {
        TKivCustomGraph *g = GetGraph();
        if (g && g->FocusedBlob() == this)
            g->SetFocusedBlob(nullptr);
    }
    TKivGraphPart::SetVisible(Value);
}

void TKivGraphBlob::Redraw()
{
    if (DisableRedraw)
        return;
    if (auto *owner = dynamic_cast<TKivGraphBlob *>(OwnerPart())) {
        owner->Redraw();
        return;
    }
    Bitmap32 *layer = Layer();
    if (!layer)
        return;
    layer->Clear(clTransparentWhite32);
    Draw(*layer, false, 0xFFFFFFFFu);
    GetGraph()->update();
}

Bitmap32 *TKivGraphBlob::Layer() const
{
    TKivCustomGraph *g = GetGraph();
    return g ? g->BlobLayer(this) : nullptr;
}

void TKivGraphBlob::SetTracksMouse(bool Value)
{
    TKivCustomGraph *g = GetGraph();
    if (!g)
        return;
    if (Value)
        g->SetTrackingBlob(this);
    else if (g->TrackingBlob() == this)
        g->SetTrackingBlob(nullptr);
    Changed();
}

bool TKivGraphBlob::GetTracksMouse() const
{
    const TKivCustomGraph *g = GetGraph();
    return g && g->TrackingBlob() == this;
}

void TKivGraphBlob::SetFocused(bool Value)
{
    TKivCustomGraph *g = GetGraph();
    if (!g)
        return;
    if (Value)
        g->SetFocusedBlob(this);
    else if (g->FocusedBlob() == this)
        g->SetFocusedBlob(nullptr);
    Changed();
}

bool TKivGraphBlob::GetFocused() const
{
    const TKivCustomGraph *g = GetGraph();
    return g && g->FocusedBlob() == this;
}

void TKivGraphBlob::MoveByKeys(int DX, int DY)
{
    TKivCustomGraph *g = GetGraph();
    if (!g)
        return;
    // An infinite coordinate comes back to the range end by a step toward the range.
    auto step = [](double Location, double Step, double Min, double Max) {
        if (std::isinf(Location)) {
            if (Location < 0 && Step > 0)
                return Min;
            if (Location > 0 && Step < 0)
                return Max;
            return Location;
        }
        return Location + Step;
    };
    const double stepX = FSnapIntervalX > 0 ? FSnapIntervalX * DX : PixelsToXLength(DX);
    // The pixel axis points down: -DY pixels is upward for DY = +1.
    const double stepY = FSnapIntervalY > 0 ? FSnapIntervalY * DY : PixelsToYLength(-DY);
    const double x = step(FLocationX, stepX, g->AxisX().Minimum(), g->AxisX().Maximum());
    const double y = step(FLocationY, stepY, g->AxisY().Minimum(), g->AxisY().Maximum());
    MoveTo(bsKeys, x, y);
}

// ---- Shape blob

KIV_CHANGED_SETTER(TKivGraphShapeBlob, Size, int, FSize)
KIV_CHANGED_SETTER(TKivGraphShapeBlob, ShowVertLine, bool, FShowVertLine)
KIV_CHANGED_SETTER(TKivGraphShapeBlob, ShowHorzLine, bool, FShowHorzLine)

void TKivGraphShapeBlob::Draw(Bitmap32 &Bitmap, bool, TColor32)
{
    TKivCustomGraph *g = GetGraph();
    if (!g)
        return;
    const TFixedPoint centre = FixedPointFromInt(ViewX(), ViewY());
    const TColor32 guide = Color32(0, 0, 0, 225);
    TKivGraphAxis &ax = g->AxisX(), &ay = g->AxisY();
    if (FShowVertLine && std::isfinite(LocationX())) {
        const TFixed column = FixedFromInt(ax.ValueToPixel(LocationX()));
        SetLineStipple(Bitmap, grDotted, guide);
        Bitmap.ResetStippleCounter();
        Bitmap.LineXSP(column, ay.ValueToFixed(ay.Maximum()), column, ay.ValueToFixed(ay.Minimum()), true);
    }
    if (FShowHorzLine && std::isfinite(LocationY())) {
        const TFixed row = FixedFromInt(ay.ValueToPixel(LocationY()));
        SetLineStipple(Bitmap, grDotted, guide);
        Bitmap.ResetStippleCounter();
        Bitmap.LineXSP(ax.ValueToFixed(ax.Maximum()), row, ax.ValueToFixed(ax.Minimum()), row, true);
    }
    SetLineStipple(Bitmap, grSolid, guide);
    DrawShape(Bitmap, centre);
}

void TKivGraphShapeBlob::DrawShape(Bitmap32 &Bitmap, TFixedPoint Centre)
{
    const TFixed r = FixedFromInt(FSize);
    G32DrawEllipse(Bitmap, {Centre.X - r, Centre.Y - r, Centre.X + r, Centre.Y + r}, Color32(255, 0, 0, 200),
                   dfFillAndEdge);
}

TKivGraphBlob *TKivGraphShapeBlob::BlobAt(double X, double Y)
{
    if (!GetGraph())
        return nullptr;
    if (std::abs(ViewX() - XToPixel(X)) <= FSize && std::abs(ViewY() - YToPixel(Y)) <= FSize)
        return this;
    return nullptr;
}

// ---- Cursor

void TGraphCursor::SetHideMark(bool Value)
{
    FHideMark = Value;
    applyAppearance();
}

void TGraphCursor::applyAppearance()
{
    SetShowVertLine(false);
    SetShowHorzLine(false);
    SetTracksMouse(true);
    StickyFocus = true;
    SetSize(3);
    if (GetFocused() && !FHideMark) {
        SetShowVertLine(true);
        SetShowHorzLine(true);
    }
}

void TGraphCursor::GraphAttached()
{
    applyAppearance();
}

void TGraphCursor::DoFocusGained()
{
    applyAppearance();
    TKivGraphShapeBlob::DoFocusGained();
}

void TGraphCursor::DoFocusLost()
{
    applyAppearance();
    TKivGraphShapeBlob::DoFocusLost();
}

void TGraphCursor::DrawShape(Bitmap32 &Bitmap, TFixedPoint Centre)
{
    if (OnDrawMark)
        OnDrawMark(*this, Bitmap, LocationX(), LocationY());
    if (!FHideMark)
        DrawMarker(Bitmap, grCircle, Centre.X, Centre.Y, clGraphCursor32, clGraphCursor32, true, Size());
}

// ---- Handle

void TGraphHandle::applyAppearance()
{
    SetShowVertLine(false);
    SetShowHorzLine(false);
    SetTracksMouse(false);
    StickyFocus = false;
    SetSize(4);
}

void TGraphHandle::GraphAttached()
{
    applyAppearance();
}

void TGraphHandle::DoFocusGained()
{
    applyAppearance();
    TKivGraphShapeBlob::DoFocusGained();
}

void TGraphHandle::DoFocusLost()
{
    applyAppearance();
    TKivGraphShapeBlob::DoFocusLost();
}

void TGraphHandle::DrawShape(Bitmap32 &Bitmap, TFixedPoint Centre)
{
    if (OnDrawMark)
        OnDrawMark(*this, Bitmap, LocationX(), LocationY());
    if (!HideMark)
        DrawGraphHandleMark(Bitmap, Centre, RoundMark, GetFocused());
}

void DrawGraphHandleMark(Bitmap32 &Bitmap, TFixedPoint Centre, bool Round, bool Focused)
{
    const TKivGRShape shape = Round ? grCircle : grSquare;
    const TColor32 fill = Focused ? clGraphHandleFocused32 : clGraphHandleFill32;
    DrawMarker(Bitmap, shape, Centre.X, Centre.Y, clGraphHandleOutline32, clGraphHandleOutline32, true, 3);
    DrawMarker(Bitmap, shape, Centre.X, Centre.Y, fill, fill, true, 2);
}
