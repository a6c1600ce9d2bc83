// Cubic Bezier paths in 16.16 fixed point: arcs built from cubic pieces, and
// the flattening that turns a path into a polygon for the polygon routines.
//
// A path is P0, (C1, C2, P1), (C1, C2, P2), ...: a start point and three
// points per cubic segment, 1 + 3n points in all. A straight piece has its
// control points on its ends. Angles are radians counter-clockwise from the
// positive x direction on screen: the point at angle a lies at
// (cx + rx cos a, cy - ry sin a).
#pragma once

#include "platform/Bitmap32.h"
#include "platform/FixedPoint.h"
#include "platform/PolygonFill.h"

#include <cstdint>

// The flattening tolerance for curves and glyph outlines: 2 pixels of summed
// |dx| + |dy| along a piece's control polygon.
constexpr TFixed BezierTolerance = 2 * FixedOne;

// Whether a path has the length 1 + 3n (n >= 0).
inline bool IsBezierPathLength(std::size_t length)
{
    return length >= 1 && (length - 1) % 3 == 0;
}

// Appends the arc from Start to End (radians) of the ellipse with radii RX, RY
// about Centre as cubic pieces of less than half a turn each. Nothing for an
// arc shorter than about 0.0015 pixel (|sweep| (RX + RY) < 100 fixed units)
// or a sweep that is not a number; a sweep beyond one full turn draws one
// turn. The first point is added only when Path is empty; otherwise the arc
// continues from Path's last point.
void AddArcBeziers(TFixedPoint Centre, TFixed RX, TFixed RY, double Start, double End, TArrayOfFixedPoint &Path);

// Flattens a path into the shared polygon buffer and returns it: the start
// point and the end points of the pieces subdivided until their control
// polygon is within Tolerance. With Clip not all zero, a segment whose four
// points lie outside Clip on the same side is not subdivided (its end point
// stands for it). Subdivision depth and buffer size are bounded: a segment
// that would overflow them ends at its end point. A path of the wrong length
// gives an empty polygon. The buffer is reused by the next call.
const TArrayOfFixedPoint &FlattenBezierPath(const TArrayOfFixedPoint &Path, TFixed Tolerance, const TFixedRect &Clip);

// Whether every point lies outside Rect on the same side (right, below, left
// or above).
bool PointsOutsideOnOneSide(const TFixedPoint *Points, std::size_t Count, const TFixedRect &Rect);

// The bitmap as a fixed-point clip rectangle.
TFixedRect BitmapClip(const Bitmap32 &Bitmap);

// Flatten against the bitmap and draw under the draw flags (PolygonFill.h).
// A path of the wrong length or wholly outside the bitmap on one side draws
// nothing; of several paths, those outside are left out and the others drawn
// in one poly-polygon.
void DrawBezierPath(Bitmap32 &Bitmap, const TArrayOfFixedPoint &Path, TColor32 Color, std::uint8_t Flags,
                    bool Closed, TPolyFillMode FillRule);
void DrawBezierPathStroked(Bitmap32 &Bitmap, const TArrayOfFixedPoint &Path, bool Closed,
                           const TStrokeStyle &Stroke, const TFillStyle &Fill, bool Antialiased,
                           TPolyFillMode FillRule);
void DrawBezierPaths(Bitmap32 &Bitmap, const TArrayOfArrayOfFixedPoint &Paths, TColor32 Color, std::uint8_t Flags,
                     bool Closed, TPolyFillMode FillRule);
