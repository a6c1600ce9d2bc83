// Smooth shapes drawn antialiased into a Bitmap32: ellipses, elliptic arcs and
// pie slices as cubic Bezier paths, smooth curves through points as cardinal
// splines, and text drawn from glyph outlines (which lets a title be turned a
// quarter turn). Every shape is built as a fixed-point Bezier path
// (platform/BezierPath.h), flattened against the bitmap and drawn under a
// draw-flags byte (platform/PolygonFill.h).
//
// Angles are radians counter-clockwise from the positive x direction on
// screen: the point at angle a lies at (cx + rx cos a, cy - ry sin a).
// Degenerate shapes draw nothing. The routines share work buffers and are
// for the user-interface thread only.
#pragma once

#include "platform/BezierPath.h"
#include "platform/Bitmap32.h"
#include "platform/FixedPoint.h"
#include "platform/PolygonFill.h"

#include <QString>
#include <cstdint>

class Font;

// 4 (sqrt 2 - 1) / 3: the handle length of a cubic quarter circle.
constexpr double BezierCircleFactor = 0.5522847498;

// The 13 points of the ellipse of full size Width x Height about Centre: four
// cubic quarters starting at the left. Path is replaced by them.
void AddEllipseBeziers(TFixedPoint Centre, TFixed Width, TFixed Height, TArrayOfFixedPoint &Path);
// The same path inscribed in a rectangle (the ellipse routine's own rounding).
void EllipseRectBeziers(const TFixedRect &Rect, TArrayOfFixedPoint &Path);

// Turns the points by Angle about Centre (x' = cos a dx + sin a dy + cx,
// y' = cos a dy - sin a dx + cy, rounded).
void RotateFixedPoints(TArrayOfFixedPoint &Points, TFixedPoint Centre, double Angle);

// The cubic Bezier path of the cardinal spline through the points (nothing
// for two points or fewer): handles d (P(i+1) - P(i-1)) with d = (1 -
// Tension) / 6; an open curve has 3n - 2 points, a closed one 3n + 1.
// Tension 0 is a Catmull-Rom curve, 1 straight lines. Path is replaced.
void CardinalToBeziers(const TArrayOfFixedPoint &Points, bool Closed, TArrayOfFixedPoint &Path, double Tension);

void G32DrawEllipse(Bitmap32 &Bitmap, const TFixedRect &Rect, TColor32 Color, std::uint8_t Flags);
void G32DrawEllipseStroked(Bitmap32 &Bitmap, const TFixedRect &Rect, const TStrokeStyle &Stroke,
                           const TFillStyle &Fill, bool Antialiased);
void G32DrawRotatedEllipse(Bitmap32 &Bitmap, TFixedPoint Centre, TFixed Width, TFixed Height, double Angle,
                           TColor32 Color, std::uint8_t Flags);
void G32DrawArc(Bitmap32 &Bitmap, TFixedPoint Centre, TFixed RX, TFixed RY, double StartAngle, double EndAngle,
                TColor32 Color, std::uint8_t Flags);
void G32DrawEllipticPie(Bitmap32 &Bitmap, TFixedPoint Centre, TFixed RX, TFixed RY, double StartAngle,
                        double EndAngle, TColor32 Color, std::uint8_t Flags);
void G32DrawPie(Bitmap32 &Bitmap, TFixedPoint Centre, TFixed R, double StartAngle, double EndAngle, TColor32 Color,
                std::uint8_t Flags);
// One smooth curve through each point array, all drawn in one call.
void G32DrawSmoothCurves(Bitmap32 &Bitmap, const TArrayOfArrayOfFixedPoint &Curves, TColor32 Color, double Tension,
                         bool Closed, std::uint8_t Flags);

// Text from glyph outlines: each character's outline (y upwards, as outlines
// come) is transformed by the 2 x 2 part of Matrix, placed at (X, Y) plus the
// pen, flattened and drawn closed with the alternate rule. The pen starts at
// (0, 0) and advances by the character's width transformed by Matrix; a
// character without outline advances it by its rounded cell increment. A
// matrix that mirrors y draws upright text; one that then turns by 90 degrees
// draws text that reads upwards.
void G32DrawGlyphText(Bitmap32 &Bitmap, const Font &Font, TFixed X, TFixed Y, const QString &Text, TColor32 Color,
                      std::uint8_t Flags, const TFloatMatrix &Matrix);
