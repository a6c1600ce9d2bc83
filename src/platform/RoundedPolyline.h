// Polylines whose corners are rounded by arc fillets, one radius per vertex,
// built as a Bezier path (BezierPath.h) and drawn under the draw flags. The
// graph framework's drawn shapes and the answer tool palette's outline share
// them.
#pragma once

#include "platform/BezierPath.h"

#include <vector>

// The arc of radius Radius tangent to both edges of the corner at V between A
// and C: tangent points T1 on VA and T2 on VC at Radius |cot(phi/2)| from V,
// the centre on the inner bisector at Radius / |sin(phi/2)|, and the angles
// (BezierPath.h convention) of T1 and T2 seen from the centre, the sweep
// being the short way round. Valid is false where no arc exists: coincident
// neighbours, a straight or reversed corner, or a radius that is not positive.
// The radius is first cut so that the tangent points lie no further from V
// than half of the shorter edge.
struct TFillet {
    bool Valid = false;
    QPointF T1, T2, Centre;
    double Radius = 0;
    double StartAngle = 0;
    double EndAngle = 0;
};
TFillet ComputeFillet(TFixedPoint A, TFixedPoint V, TFixedPoint C, TFixed Radius);

// Appends the corner at V to the path: a straight segment to T1, then the arc
// pieces to T2; a sharp corner (no fillet) is a straight segment to V. An
// empty path starts at T1 (or V).
void AddFilletArc(TArrayOfFixedPoint &Path, TFixedPoint A, TFixedPoint V, TFixedPoint C, TFixed Radius);

// The path through the points with corner i rounded by Radii[i] (missing radii
// count as 0). Fewer than two points: empty. Two points: one straight segment.
// Open: from P0 through the rounded interior corners to the last point.
// Closed: every corner rounded, the corner at P0 last (left out when the last
// point repeats P0); the path starts at the first corner's tangent point and
// the drawing closes it.
void BuildRoundedPath(const TArrayOfFixedPoint &Points, const std::vector<TFixed> &Radii, bool Closed,
                      TArrayOfFixedPoint &Path);

void DrawRoundedPolyline(Bitmap32 &Bitmap, const TArrayOfFixedPoint &Points, const std::vector<TFixed> &Radii,
                         TColor32 Color, std::uint8_t Flags, bool Closed, TPolyFillMode FillRule);
