// The point of the graph framework in graph units, and the segment
// intersection that the drawn-object rules and the market-equilibrium models
// of the answer language share.
#pragma once

struct TKivGraphPt {
    double X = 0;
    double Y = 0;
};

inline TKivGraphPt GraphPt(double X, double Y)
{
    return TKivGraphPt{X, Y};
}

// Intersects the segment P1-P2 with the segment P3-P4. True, with the
// crossing point in Pt (computed on P1-P2), when the lines are not parallel
// (|determinant| > 1e-12) and both segment parameters lie in
// [-Tol, 1 + Tol]: Tol widens both segments at both ends by that fraction of
// their length (a negative Tol shrinks them). Parallel or degenerate
// segments, and any computation that does not give finite numbers, give
// False and leave Pt alone.
bool SegmentIntersection(const TKivGraphPt &P1, const TKivGraphPt &P2, const TKivGraphPt &P3,
                         const TKivGraphPt &P4, TKivGraphPt &Pt, double Tol);
