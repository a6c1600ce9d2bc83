#include "utils/SegmentIntersection.h"

#include <cmath>

bool SegmentIntersection(const QPointF &P1, const QPointF &P2, const QPointF &P3, const QPointF &P4, QPointF &Pt,
                         double Tol)
{
    const double dx12 = P2.x() - P1.x(), dy12 = P2.y() - P1.y();
    const double dx34 = P4.x() - P3.x(), dy34 = P4.y() - P3.y();
    const double d = dx12 * dy34 - dy12 * dx34;
    // A NaN determinant fails this test as well as a zero one.
    if (!(std::fabs(d) > 1e-12) || !std::isfinite(d))
        return false;
    // Position on P3-P4, then on P1-P2. Comparisons with NaN are false, so a
    // failed computation ends here too.
    const double u = (dx12 * (P1.y() - P3.y()) - dy12 * (P1.x() - P3.x())) / d;
    if (!(u >= -Tol && u <= 1 + Tol))
        return false;
    const double t = (dx34 * (P1.y() - P3.y()) - dy34 * (P1.x() - P3.x())) / d;
    if (!(t >= -Tol && t <= 1 + Tol))
        return false;
    const QPointF p(P1.x() + t * dx12, P1.y() + t * dy12);
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
        return false;
    Pt = p;
    return true;
}
