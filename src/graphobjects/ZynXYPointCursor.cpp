/*
 * Keeps a point marker's look, limits and snapping in step with its state, its focus and
 * number-line mode. Changes of these, and attachment to a graph, go through UpdateAppearance,
 * which sets the size, guide lines and mouse tracking. In number-line mode GetLimits and SnapPoint
 * both take the room beyond the ends of the axis from beyondEnd, so a point snapped outside lands
 * exactly on the limit.
 */
#include "graphobjects/ZynXYPointCursor.h"

#include "graphframe/KivCustomGraph.h"
#include "graphframe/KivGraphAxis.h"
#include "platform/GraphDrawing.h"

#include <cmath>

namespace {

constexpr TColor32 PlacingGrey = Color32(153, 153, 153);
constexpr TColor32 FocusRing = Color32(255, 203, 90);
constexpr TColor32 PlacedBlack = Color32(0, 0, 0);
constexpr double EndTolerance = 1e-8;

} // namespace

TZynXYPointCursor::TZynXYPointCursor()
{
    UpdateAppearance();
}

TZynXYPointCursor::~TZynXYPointCursor()
{
    // The hook runs while the cursor is being destroyed, so the receiver may drop its reference
    // but must not keep one.
    if (OnFreed)
        OnFreed(*this);
}

void TZynXYPointCursor::GraphAttached()
{
    UpdateAppearance();
}

void TZynXYPointCursor::SetState(std::uint8_t S)
{
    if (S == FState)
        return;
    FState = S;
    UpdateAppearance();
}

void TZynXYPointCursor::SetNumberLineMode(bool On)
{
    if (On == FNumberLineMode)
        return;
    FNumberLineMode = On;
    UpdateAppearance();
}

void TZynXYPointCursor::UpdateAppearance()
{
    // Lines and tracking are switched off first, so each branch turns on just what it needs.
    // Tracking is set only on a graph, which is why GraphAttached runs this again.
    SetShowVertLine(false);
    SetShowHorzLine(false);
    if (GetGraph())
        SetTracksMouse(false);
    if (FState == csPlacing) {
        StickyFocus = true;
        SetSize(3);
        SetShowVertLine(!FNumberLineMode);
        SetShowHorzLine(!FNumberLineMode);
        if (GetGraph())
            SetTracksMouse(true);
    } else if (FState == csPlaced) {
        StickyFocus = true;
        if (GetGraph() && GetFocused()) {
            SetSize(5);
            SetShowVertLine(!FNumberLineMode);
            SetShowHorzLine(!FNumberLineMode);
        } else {
            SetSize(3);
        }
    }
    Changed();
}

double TZynXYPointCursor::beyondEnd() const
{
    TKivCustomGraph *g = GetGraph();
    return g ? g->AxisX().PixelsToLength(10) : 0;
}

void TZynXYPointCursor::GetLimits(double &MinX, double &MaxX, double &MinY, double &MaxY)
{
    if (!FNumberLineMode) {
        TKivGraphShapeBlob::GetLimits(MinX, MaxX, MinY, MaxY);
        return;
    }
    TKivCustomGraph *g = GetGraph();
    if (!g)
        return;
    // With 20 pixels to a unit the margin is 0.5, so an axis from -10 to 10 allows X from -10.5 to
    // 10.5.
    const double d = beyondEnd();
    MinX = g->AxisX().Minimum() - d;
    MaxX = g->AxisX().Maximum() + d;
    MinY = 0;
    MaxY = 0;
}

void TZynXYPointCursor::SnapPoint(double &X, double &Y)
{
    TKivCustomGraph *g = GetGraph();
    if (FNumberLineMode && g) {
        const double lo = g->AxisX().Minimum(), hi = g->AxisX().Maximum();
        // Brought back from an infinity (an arrow key toward the line) the
        // point stands on the line's end: the step it had out there, the
        // distance it was drawn beyond the end, makes no grid the end is on.
        if (std::isinf(LocationX()) && (std::abs(X - lo) <= EndTolerance || std::abs(X - hi) <= EndTolerance)) {
            X = std::abs(X - lo) <= EndTolerance ? lo : hi;
            Y = 0;
            return;
        }
        // Outside the axis X jumps to the limit and skips the base class's snapping: at 20 pixels
        // to a unit, 10.2 on an axis ending at 10 becomes 10.5. The tolerance keeps rounding error
        // at an end from counting as outside.
        if (X < lo - EndTolerance) {
            X = lo - beyondEnd();
            Y = 0;
            return;
        }
        if (X > hi + EndTolerance) {
            X = hi + beyondEnd();
            Y = 0;
            return;
        }
    }
    TKivGraphShapeBlob::SnapPoint(X, Y);
    if (FNumberLineMode)
        Y = 0;
}

void TZynXYPointCursor::DoFocusGained()
{
    UpdateAppearance();
    TKivGraphShapeBlob::DoFocusGained();
}

void TZynXYPointCursor::DoFocusLost()
{
    UpdateAppearance();
    TKivGraphShapeBlob::DoFocusLost();
}

void TZynXYPointCursor::DrawShape(Bitmap32 &Bitmap, TFixedPoint Centre)
{
    switch (FState) {
    case csPlacing: DrawMarker(Bitmap, grCircle, Centre.X, Centre.Y, PlacingGrey, PlacingGrey, true, Size()); break;
    case csPlaced:
        if (GetGraph() && GetFocused()) {
            // The ring goes first and the black disc over it. UpdateAppearance set size 5 for this
            // case, so the disc gets 3, the same as without focus.
            DrawMarker(Bitmap, grCircle, Centre.X, Centre.Y, FocusRing, FocusRing, true, Size());
            DrawMarker(Bitmap, grCircle, Centre.X, Centre.Y, PlacedBlack, PlacedBlack, true, Size() - 2);
        } else {
            DrawMarker(Bitmap, grCircle, Centre.X, Centre.Y, PlacedBlack, PlacedBlack, true, Size());
        }
        break;
    default: break;
    }
}
