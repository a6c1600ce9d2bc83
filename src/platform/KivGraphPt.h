// The point of the graph framework in graph units, and the segment
// intersection on it (the computation lives in utils, where the answer
// language's market models use it too).
#pragma once

#include "utils/SegmentIntersection.h"

#include <vector>

struct TKivGraphPt {
    double X = 0;
    double Y = 0;
};

using TKivGraphPtArray = std::vector<TKivGraphPt>;

inline TKivGraphPt GraphPt(double X, double Y)
{
    return TKivGraphPt{X, Y};
}

// SegmentIntersection of utils on graph points.
inline bool SegmentIntersection(const TKivGraphPt &P1, const TKivGraphPt &P2, const TKivGraphPt &P3,
                                const TKivGraphPt &P4, TKivGraphPt &Pt, double Tol)
{
    QPointF crossing;
    if (!SegmentIntersection(QPointF(P1.X, P1.Y), QPointF(P2.X, P2.Y), QPointF(P3.X, P3.Y), QPointF(P4.X, P4.Y),
                             crossing, Tol))
        return false;
    Pt = GraphPt(crossing.x(), crossing.y());
    return true;
}
