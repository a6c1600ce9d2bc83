// Geometry of the things students draw on a graph: lines cut to a box,
// segments, arrow heads, circles, parabolas, three-point curves, curves
// through points, polylines and filled polygons drawn in graph units, and
// the distances and angles that hit tests and grading rules measure. Points
// are in graph units and map to pixels through the graph's AxisX and AxisY;
// colours are 32-bit with alpha.
#pragma once

#include "platform/GraphDrawing.h"
#include "platform/KivGraphPt.h"

class TKivCustomGraph;

enum TKivParabolaType { ptUpDown, ptLeftRight };

// The line through P and Q cut to the box: a vertical line from YMin to
// YMax, a horizontal one from XMin to XMax, otherwise the ends at XMin and
// XMax, each moved along the line onto YMin or YMax where it lies beyond.
void ExtendLineToBox(const TKivGraphPt &P, const TKivGraphPt &Q, double XMin, double XMax, double YMin, double YMax,
                     TKivGraphPt &End1, TKivGraphPt &End2);

void DrawExtendedLine(Bitmap32 &Bitmap, TKivCustomGraph &Graph, TColor32 Color, float Width, TKivGRLineStyle Style,
                      const TKivGraphPt &P, const TKivGraphPt &Q);
void DrawSegment(Bitmap32 &Bitmap, TKivCustomGraph &Graph, TColor32 Color, float Width, TKivGRLineStyle Style,
                 const TKivGraphPt &P, const TKivGraphPt &Q);
// An arrow head of Size pixels with its tip at Tip, pointing away from From.
void DrawArrowHead(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPt &From, const TKivGraphPt &Tip,
                   TColor32 Color, int Size);
// The heads of the segment from P to Q: one with its tip at P (Start), one
// with its tip at Q (End), each of Size pixels, or smaller on a short segment
// so that the heads together cover at most two thirds of it and a shaft
// always shows between them (two full heads on a short segment would meet
// and read as a diamond).
void DrawSegmentArrowHeads(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPt &P, const TKivGraphPt &Q,
                           bool Start, bool End, TColor32 Color, int Size);
// The circle about C through P in graph units: an ellipse on screen unless
// both axes have the same scale.
void DrawCircle(Bitmap32 &Bitmap, TKivCustomGraph &Graph, TColor32 Color, float Width, TKivGRLineStyle Style,
                const TKivGraphPt &C, const TKivGraphPt &P);

// 100 points of the parabola with vertex V through P within the box (up-down:
// y a function of x; left-right: x of y); a degenerate parabola gives the
// line through the vertex, or the ray from it; none when the parabola does
// not reach the box.
void BuildParabolaPoints(TKivGraphPtArray &Pts, TKivParabolaType Type, double XMin, double XMax, double YMin,
                         double YMax, const TKivGraphPt &V, const TKivGraphPt &P);
void DrawParabola(Bitmap32 &Bitmap, TKivCustomGraph &Graph, TColor32 Color, float Width, TKivParabolaType Type,
                  TKivGRLineStyle Style, const TKivGraphPt &V, const TKivGraphPt &P);

// The quadratic curve x(t) = AX t^2 + BX t + X0 (and y likewise) through
// P0 at t = 0, P1 at t = E and P2 at t = 1, E the share of the path to P1.
struct TKivCurve3 {
    double AX = 0, BX = 0, AY = 0, BY = 0, X0 = 0, Y0 = 0, E = 0;
    TKivGraphPt At(double T) const { return GraphPt(AX * T * T + BX * T + X0, AY * T * T + BY * T + Y0); }
};
TKivCurve3 FitCurve3(const TKivGraphPt &P0, const TKivGraphPt &P1, const TKivGraphPt &P2);
// The three-point curve in Samples points, fitted in axis-span units (so the
// curve looks the same whatever the scales).
TKivGraphPtArray Curve3Points(TKivCustomGraph &Graph, const TKivGraphPtArray &Pts, int Samples);
void DrawCurve3(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPtArray &Pts, float Width,
                TKivGRLineStyle Style, TColor32 Color);
// The natural cubic spline through the points, sorted by x, in Samples
// points at equal x steps from the first x to the last.
TKivGraphPtArray SplineCurvePoints(const TKivGraphPtArray &Pts, int Samples);
void DrawSplineCurve(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPtArray &Pts, float Width,
                     TKivGRLineStyle Style, TColor32 Color);
void DrawPolyline(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPtArray &Pts, float Width,
                  TKivGRLineStyle Style, TColor32 Color);
void FillPolygon(Bitmap32 &Bitmap, TKivCustomGraph &Graph, const TKivGraphPtArray &Pts, TColor32 Color);

// Rounded pixel distance between a point in graph units and the pixel (X, Y);
// -1 without a graph.
int PointPixelDistance(const TKivCustomGraph *Graph, const TKivGraphPt &Pt, int X, int Y);
int PixelDistance(const TKivCustomGraph *Graph, double X1, double Y1, int X2, int Y2);
// Rounded pixel distance from the pixel (X, Y) to the segment AB (to its
// line when Infinite).
int SegmentPixelDistance(const TKivCustomGraph &Graph, const TKivGraphPt &A, const TKivGraphPt &B, bool Infinite,
                         int X, int Y);
// The same in graph units, not rounded; a segment shorter than 1e-9 counts
// as its ends.
double PointToSegmentDistance(const TKivGraphPt &A, const TKivGraphPt &B, bool Infinite, double X, double Y);
// The angle between the directions A1-A2 and B1-B2 in degrees, 0 to 90;
// exactly perpendicular segments give 90, a segment of length zero 0.
double AngleBetweenSegments(const TKivGraphPt &A1, const TKivGraphPt &A2, const TKivGraphPt &B1,
                            const TKivGraphPt &B2);
