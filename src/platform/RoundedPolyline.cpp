#include "platform/RoundedPolyline.h"

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

QPainterPath RoundedPolylinePath(const QList<QPointF> &points, const QList<double> &radii, bool closed)
{
    QPainterPath path;
    const int n = int(points.size());
    if (n == 0)
        return path;
    auto radius = [&](int i) { return i < radii.size() && std::isfinite(radii[i]) ? std::max(radii[i], 0.0) : 0.0; };
    // The two points where the fillet of corner i meets its sides.
    auto fillet = [&](int i, QPointF &in, QPointF &out) {
        const QPointF p = points[i];
        const QPointF prev = points[(i + n - 1) % n];
        const QPointF next = points[(i + 1) % n];
        const double lin = QLineF(p, prev).length(), lout = QLineF(p, next).length();
        const double r = std::min({radius(i), lin / 2, lout / 2});
        in = lin > 0 ? p + (prev - p) * (r / lin) : p;
        out = lout > 0 ? p + (next - p) * (r / lout) : p;
    };
    const bool roundEnds = closed && n > 2;
    if (roundEnds) {
        QPointF in, out;
        fillet(0, in, out);
        path.moveTo(out);
    } else {
        path.moveTo(points[0]);
    }
    const int last = roundEnds ? n : n - 1;
    for (int k = 1; k <= last; ++k) {
        const int i = k % n;
        if ((!closed && i == n - 1) || n <= 2) {
            path.lineTo(points[i]);
            continue;
        }
        QPointF in, out;
        fillet(i, in, out);
        path.lineTo(in);
        path.quadTo(points[i], out);
    }
    if (closed)
        path.closeSubpath();
    return path;
}

void DrawRoundedPolyline(QImage &bitmap, const QList<QPointF> &points, const QList<double> &radii, QRgb color,
                         bool closed, unsigned flags)
{
    if (bitmap.isNull())
        return;
    QPainter p(&bitmap);
    p.setRenderHint(QPainter::Antialiasing, (flags & drawAntialiasMask) != 0);
    const QPainterPath path = RoundedPolylinePath(points, radii, closed);
    const QColor c = QColor::fromRgba(color);
    if (flags & drawFilled)
        p.fillPath(path, c);
    if (!(flags & drawFilled) || (flags & drawAntialiasMask) == 3)
        p.strokePath(path, QPen(c, 1));
}
