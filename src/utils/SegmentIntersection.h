// The segment intersection that the graph framework's drawn-object rules and
// the market-equilibrium models of the answer language share.
#pragma once

#include <QPointF>

// Intersects the segment P1-P2 with the segment P3-P4. True, with the
// crossing point in Pt (computed on P1-P2), when the lines are not parallel
// (|determinant| > 1e-12) and both segment parameters lie in
// [-Tol, 1 + Tol]: Tol widens both segments at both ends by that fraction of
// their length (a negative Tol shrinks them). Parallel or degenerate
// segments, and any computation that does not give finite numbers, give
// False and leave Pt alone.
bool SegmentIntersection(const QPointF &P1, const QPointF &P2, const QPointF &P3, const QPointF &P4, QPointF &Pt,
                         double Tol);
