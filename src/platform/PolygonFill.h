// Polygons and polylines on fixed-point points drawn into a Bitmap32 under a
// draw-flags byte:
//   bit 2 (4) clear: an outline, open or closed as the caller says;
//   bit 2 (4) set:   a fill with the caller's fill rule;
//   bits 0-1: 0 or 2 without antialiasing, 1 antialiased, 3 antialiased at the
//   higher outline quality; all four low bits (15): a plain fill, then a
//   closed antialiased outline in the same colour.
// Common values: 3 antialiased outlines, 5 and 7 antialiased fills, 15 fill
// plus edge.
//
// Coverage comes from QPainterPath filled white on black into a shared opaque
// work image (Qt rasterises opaque 32-bit images about ten times faster than
// non-premultiplied ones) and is blended into the bitmap here, pixel by pixel
// inside the shape's bounding box: pixels the shape does not cover are never
// written, so their RGB survives at alpha 0. Fills cover areas: pixel (x, y)
// is the square from (x, y) to (x + 1, y + 1), so a rectangle from (0, 0) to
// (w, h) covers exactly w x h pixels. Outlines are the bitmap's own lines,
// whose whole fixed coordinates are pixel centres.
//
// The shared work state makes these routines non-reentrant: drawing happens
// on the user-interface thread only.
#pragma once

#include "platform/Bitmap32.h"
#include "platform/FixedPoint.h"

#include <cstdint>

class QPainterPath;

enum class TPolyFillMode { pfAlternate, pfWinding };

enum : std::uint8_t {
    dfAntialiasMask = 3,
    dfFill = 4,
    dfOutline = 0,
    dfAntialiasedOutline = 3,
    dfAntialiasedFill = 5,
    dfFillAndEdge = 15,
};

// A thick stroke: colour, width (fixed point; the outline grows by it to each
// side), join kind and edge sharpness (0 rounds joins and ends, above 0 mitres).
struct TStrokeStyle {
    TColor32 Color = clBlack32;
    TFixed Width = FixedOne;
    std::uint8_t JoinKind = 0;
    double EdgeSharpness = 0;
};

struct TFillStyle {
    TColor32 Color = clWhite32;
    bool Clear = false;
};

// Fills the points (several arrays together, so holes work with the alternate
// rule). Arrays of fewer than three points cover nothing.
void FillPolyPolygon(Bitmap32 &Bitmap, const TArrayOfArrayOfFixedPoint &Points, TColor32 Color, bool Antialiased,
                     TPolyFillMode FillRule);
// Fills a path given in pixel coordinates.
void FillPathCoverage(Bitmap32 &Bitmap, const QPainterPath &Path, TColor32 Color, bool Antialiased);

// One-pixel polyline: plain blended or antialiased; the last point's pixel is
// included for open lines.
void DrawPolylineFixed(Bitmap32 &Bitmap, const TArrayOfFixedPoint &Points, TColor32 Color, bool Closed,
                       bool Antialiased);

void G32DrawPolygonFlags(Bitmap32 &Bitmap, const TArrayOfFixedPoint &Points, TColor32 Color, std::uint8_t Flags,
                         bool Closed, TPolyFillMode FillRule);
void G32DrawPolyPolygonFlags(Bitmap32 &Bitmap, const TArrayOfArrayOfFixedPoint &Points, TColor32 Color,
                             std::uint8_t Flags, bool Closed, TPolyFillMode FillRule);

// The outline of the point path (open or closed) grown by Width to each side,
// in pixel coordinates: the area a thick stroke covers.
QPainterPath GrownOutline(const TArrayOfFixedPoint &Points, bool Closed, TFixed Width, double EdgeSharpness);

// Unless Fill is clear, fills the points with Fill's colour and FillRule;
// then fills the grown outline (winding rule) in the stroke colour.
void G32DrawStrokedPolygon(Bitmap32 &Bitmap, const TArrayOfFixedPoint &Points, bool Closed,
                           const TStrokeStyle &Stroke, const TFillStyle &Fill, bool Antialiased,
                           TPolyFillMode FillRule);
