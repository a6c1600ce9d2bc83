// The drawing helpers that graph parts, drawn objects, charts and palettes
// share, all drawing into a Bitmap32: line styles as stipple patterns, point
// markers, supersampled antialiased text, styled polylines and ellipses,
// arrow heads, the paint-bucket marker of shaded regions and the distance
// from a point to a segment. Rounded polylines (BuildRoundedPath,
// DrawRoundedPolyline) live with the platform's Bezier paths, which the
// answer tool palette uses as well. Points are 16.16 fixed point unless said
// otherwise; colours are 32-bit with alpha.
#pragma once

#include "platform/Alignment.h"
#include "platform/Bitmap32.h"
#include "platform/FixedPoint.h"
#include "platform/GdiRect.h"
#include "platform/PolygonFill.h"
#include "platform/RoundedPolyline.h"

#include <QString>

enum TKivGRLineStyle { grSolid, grDashed, grDotted, grDashDot };
enum TKivGRShape { grNone, grCircle, grSquare, grDiamond, grCross, grPlus, grTriangle };

// DrawText flags that the text routines understand.
enum : unsigned {
    DT_CENTER = 1,
    DT_VCENTER = 4,
    DT_WORDBREAK = 16,
    DT_CALCRECT = 1024,
};

// The stipple pattern of a style: '1' a pixel in the line colour, '0' a
// transparent one.
QString LineStylePattern(TKivGRLineStyle Style);
// Sets the bitmap's stipple to the style's pattern in Color.
void SetLineStipple(Bitmap32 &Bitmap, TKivGRLineStyle Style, TColor32 Color);

// A marker of the shape in the box X +- Size pixels, Y +- Size pixels.
void DrawMarker(Bitmap32 &Bitmap, TKivGRShape Shape, TFixed X, TFixed Y, TColor32 LineColor, TColor32 FillColor,
                bool Filled, int Size);

// Text in the bitmap's font, supersampled 2^Level times in each direction
// (Level clamped to 0..4). With DT_CALCRECT only measures: Rect becomes
// (Left, Top, Left + width, Top + height), where above level 0 the width is
// the supersampled width div 2^Level plus one column. Otherwise draws at
// Rect's top-left (moved to centre the text with DT_CENTER and DT_VCENTER),
// with Color's alpha as overall opacity; DT_WORDBREAK breaks lines at Rect's
// width.
void DrawTextAA(Bitmap32 &Bitmap, const QString &Text, int Level, unsigned Flags, TRect &Rect, TColor32 Color);
// The size of one line of text, and of text word-wrapped at MaxWidth.
QSize TextExtentAA(Bitmap32 &Bitmap, const QString &Text, int Level);
QSize TextExtentWrappedAA(Bitmap32 &Bitmap, const QString &Text, int Level, int MaxWidth);

// Swaps Left/Right and Top/Bottom where they are inverted.
void NormalizeRect(TRect &Rect);

// Pen moves and a stippled antialiased line-to that draws only when the
// whole-pixel parts of pen and target are at least a pixel apart, so short
// steps add up until they span one.
void MoveToFixed(Bitmap32 &Bitmap, TFixed X, TFixed Y);
void LineToMinStep(Bitmap32 &Bitmap, TFixed X, TFixed Y);

// A polyline in a line style and a width in pixels: dashed, dotted and thin
// solid lines as antialiased one-pixel lines, solid lines with a width as a
// thick stroke.
void DrawStyledPolyline(Bitmap32 &Bitmap, const TArrayOfFixedPoint &Points, TColor32 Color, TKivGRLineStyle Style,
                        float Width);
// Stippled lines; a two-point line is drawn three times, at its place and
// Width / 2 to each side, with aligned dashes. Needs two points or more.
void DrawStippledPolyline(Bitmap32 &Bitmap, const TArrayOfFixedPoint &Points, TColor32 Color,
                          TKivGRLineStyle Style, float Width);
void DrawStyledEllipse(Bitmap32 &Bitmap, const TFixedRect &Rect, TColor32 Color, TKivGRLineStyle Style,
                       float Width);

// A filled arrow head with its tip at To, pointing away from From; Size in
// pixels. From = To gives a degenerate head (nothing visible).
void DrawArrowHeadFixed(Bitmap32 &Bitmap, TFixedPoint From, TFixedPoint To, TColor32 Color, int Size);

// The paint-bucket marker of a region's seed point at pixel (X, Y).
void DrawPaintBucket(Bitmap32 &Bitmap, int X, int Y, TColor32 LineColor, bool Filled, TColor32 FillColor);

// Distance from pixel (PX, PY) to the segment (X1, Y1)-(X2, Y2), or to its
// line when Infinite.
double PointSegmentDistance(int PX, int PY, bool Infinite, double X1, double Y1, double X2, double Y2);
