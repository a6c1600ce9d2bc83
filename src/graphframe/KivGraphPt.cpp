#include "graphframe/KivGraphPt.h"

#include <cmath>

bool SegmentIntersection(const TKivGraphPt &P1, const TKivGraphPt &P2, const TKivGraphPt &P3,
                         const TKivGraphPt &P4, TKivGraphPt &Pt, double Tol)
{
    const double dx12 = P2.X - P1.X, dy12 = P2.Y - P1.Y;
    const double dx34 = P4.X - P3.X, dy34 = P4.Y - P3.Y;
    const double d = dx12 * dy34 - dy12 * dx34;
    // A NaN determinant fails this test as well as a zero one.
    if (!(std::fabs(d) > 1e-12) || !std::isfinite(d))
        return false;
    // Position on P3-P4, then on P1-P2. Comparisons with NaN are false, so a
    // failed computation ends here too.
    const double u = (dx12 * (P1.Y - P3.Y) - dy12 * (P1.X - P3.X)) / d;
    if (!(u >= -Tol && u <= 1 + Tol))
        return false;
    const double t = (dx34 * (P1.Y - P3.Y) - dy34 * (P1.X - P3.X)) / d;
    if (!(t >= -Tol && t <= 1 + Tol))
        return false;
    const TKivGraphPt p = GraphPt(P1.X + t * dx12, P1.Y + t * dy12);
    if (!std::isfinite(p.X) || !std::isfinite(p.Y))
        return false;
    Pt = p;
    return true;
}
