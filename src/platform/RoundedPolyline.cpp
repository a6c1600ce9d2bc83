/*
 * Turns a list of points into one cubic Bezier path, replacing corners with circular arcs. For a
 * corner, the tangent points, centre and angles are worked out in floating point; the path then
 * gets a straight piece to the first tangent point and the arc after it. Straight pieces start
 * from the last point already in the path, so corners must be added in order.
 */
#include "platform/RoundedPolyline.h"

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A straight segment from the path's last point to P (its control points on
// its ends); an empty path starts at P.
void straightTo(TArrayOfFixedPoint &path, TFixedPoint p)
{
    if (path.empty()) {
        path.push_back(p);
        return;
    }
    // One cubic piece takes three more points, two controls and an end: from (0,0) to (9,0) this
    // adds (0,0), (9,0), (9,0).
    const TFixedPoint last = path.back();
    path.push_back(last);
    path.push_back(p);
    path.push_back(p);
}

double screenAngle(QPointF centre, QPointF p)
{
    // y grows downwards on screen, so it is negated to make angles grow counter-clockwise.
    return std::atan2(-(p.y() - centre.y()), p.x() - centre.x());
}

} // namespace

TFillet ComputeFillet(TFixedPoint A, TFixedPoint V, TFixedPoint C, TFixed Radius)
{
    TFillet f;
    if (Radius <= 0 || A == V || V == C)
        return f;
    const QPointF a = FixedToQPointF(A), v = FixedToQPointF(V), c = FixedToQPointF(C);
    const double la = QLineF(v, a).length(), lc = QLineF(v, c).length();
    if (!(la > 0) || !(lc > 0))
        return f;
    const QPointF u = (a - v) / la, w = (c - v) / lc;
    // Rounding can push the product just past 1 or -1, where acos would give NaN.
    const double cosPhi = std::clamp(QPointF::dotProduct(u, w), -1.0, 1.0);
    const double phi = std::acos(cosPhi);
    const double half = phi / 2;
    const double sinHalf = std::abs(std::sin(half)), cotHalf = std::abs(std::cos(half) / std::sin(half));
    // A straight-through corner has no arc; a reversed one none that fits.
    if (!(sinHalf > 1e-9) || !(cotHalf > 1e-9) || !std::isfinite(cotHalf))
        return f;
    double r = FixedToFloat(Radius);
    const double limit = std::min(la, lc) / 2;
    // With a right angle, edges 10 and 20 and radius 8, cotHalf is 1 and limit 5, so r becomes 5.
    // Halving the shorter edge keeps the fillets at both ends of an edge from overlapping.
    if (r * cotHalf > limit)
        r = limit / cotHalf;
    const double d = r * cotHalf;
    QPointF bisector = u + w;
    const double lb = std::hypot(bisector.x(), bisector.y());
    if (!(lb > 0))
        return f;
    bisector /= lb;
    f.Valid = true;
    f.Radius = r;
    f.T1 = v + u * d;
    f.T2 = v + w * d;
    f.Centre = v + bisector * (r / sinHalf);
    f.StartAngle = screenAngle(f.Centre, f.T1);
    double sweep = screenAngle(f.Centre, f.T2) - f.StartAngle;
    // The difference of two atan2 results can be nearly a full turn either way: from 170 to -170
    // degrees it is -340, which becomes 20, the short way round.
    while (sweep > std::numbers::pi)
        sweep -= 2 * std::numbers::pi;
    while (sweep <= -std::numbers::pi)
        sweep += 2 * std::numbers::pi;
    f.EndAngle = f.StartAngle + sweep;
    return f;
}

void AddFilletArc(TArrayOfFixedPoint &Path, TFixedPoint A, TFixedPoint V, TFixedPoint C, TFixed Radius)
{
    const TFillet f = ComputeFillet(A, V, C, Radius);
    if (!f.Valid) {
        straightTo(Path, V);
        return;
    }
    straightTo(Path, FixedPointFromFloat(f.T1.x(), f.T1.y()));
    const TFixed r = Fixed(f.Radius);
    const TFixedPoint centre = FixedPointFromFloat(f.Centre.x(), f.Centre.y());
    AddArcBeziers(centre, r, r, f.StartAngle, f.EndAngle, Path);
}

void BuildRoundedPath(const TArrayOfFixedPoint &Points, const std::vector<TFixed> &Radii, bool Closed,
                      TArrayOfFixedPoint &Path)
{
    Path.clear();
    const std::size_t n = Points.size();
    if (n < 2)
        return;
    auto radius = [&](std::size_t i) { return i < Radii.size() ? Radii[i] : 0; };
    if (n == 2) {
        // Closed and Radii play no part here: two points have no corner to round.
        Path = {Points[0], Points[0], Points[1], Points[1]};
        return;
    }
    if (!Closed) {
        Path.push_back(Points[0]);
        for (std::size_t i = 1; i + 1 < n; ++i)
            AddFilletArc(Path, Points[i - 1], Points[i], Points[i + 1], radius(i));
        straightTo(Path, Points[n - 1]);
        return;
    }
    for (std::size_t i = 1; i + 1 < n; ++i)
        AddFilletArc(Path, Points[i - 1], Points[i], Points[i + 1], radius(i));
    AddFilletArc(Path, Points[n - 2], Points[n - 1], Points[0], radius(n - 1));
    if (!(Points[n - 1] == Points[0]))
        AddFilletArc(Path, Points[n - 1], Points[0], Points[1], radius(0));
}

void DrawRoundedPolyline(Bitmap32 &Bitmap, const TArrayOfFixedPoint &Points, const std::vector<TFixed> &Radii,
                         TColor32 Color, std::uint8_t Flags, bool Closed, TPolyFillMode FillRule)
{
    TArrayOfFixedPoint path;
    BuildRoundedPath(Points, Radii, Closed, path);
    DrawBezierPath(Bitmap, path, Color, Flags, Closed, FillRule);
}
