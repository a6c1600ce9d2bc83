#include "platform/PolygonFill.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

namespace {

// The shared opaque image that coverage is rasterised into; grown to the
// largest bitmap drawn on, never shrunk.
QImage &coverageImage(QSize atLeast)
{
    static QImage image;
    if (image.width() < atLeast.width() || image.height() < atLeast.height()) {
        const QSize size(std::max(image.width(), atLeast.width()), std::max(image.height(), atLeast.height()));
        image = QImage();
        image = QImage(size, QImage::Format_RGB32);
        image.fill(Qt::black);
    }
    return image;
}

QPointF pixelPoint(TFixedPoint p)
{
    return QPointF(FixedToFloat(p.X), FixedToFloat(p.Y));
}

QPainterPath polygonPath(const TArrayOfArrayOfFixedPoint &Points, TPolyFillMode FillRule)
{
    QPainterPath path;
    path.setFillRule(FillRule == TPolyFillMode::pfWinding ? Qt::WindingFill : Qt::OddEvenFill);
    for (const TArrayOfFixedPoint &poly : Points) {
        if (poly.size() < 3)
            continue;
        path.moveTo(pixelPoint(poly[0]));
        for (std::size_t i = 1; i < poly.size(); ++i)
            path.lineTo(pixelPoint(poly[i]));
        path.closeSubpath();
    }
    return path;
}

} // namespace

void FillPathCoverage(Bitmap32 &Bitmap, const QPainterPath &Path, TColor32 Color, bool Antialiased)
{
    if (Bitmap.Empty() || Path.isEmpty() || AlphaComponent(Color) == 0)
        return;
    const QRectF bounds = Path.controlPointRect();
    if (!(bounds.left() < Bitmap.Width() + 1 && bounds.right() > -1 && bounds.top() < Bitmap.Height() + 1 &&
          bounds.bottom() > -1))
        return;
    const QRect box = QRect(QPoint(int(std::floor(std::max(bounds.left(), -1.0))) - 1,
                                   int(std::floor(std::max(bounds.top(), -1.0))) - 1),
                            QPoint(int(std::ceil(std::min(bounds.right(), double(Bitmap.Width())))) + 1,
                                   int(std::ceil(std::min(bounds.bottom(), double(Bitmap.Height())))) + 1))
                          .intersected(Bitmap.BoundsRect());
    if (box.isEmpty())
        return;
    QImage &cover = coverageImage(Bitmap.BoundsRect().size());
    {
        QPainter p(&cover);
        p.setClipRect(box);
        p.fillRect(box, Qt::black);
        p.setRenderHint(QPainter::Antialiasing, Antialiased);
        p.fillPath(Path, Qt::white);
    }
    const bool opaque = AlphaComponent(Color) == 255;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const auto *cov = reinterpret_cast<const QRgb *>(cover.constScanLine(y));
        for (int x = box.left(); x <= box.right(); ++x) {
            const int c = qGreen(cov[x]);
            if (c == 0)
                continue;
            if (c == 255 && opaque)
                Bitmap.SetPixel(x, y, Color);
            else
                Bitmap.BlendPixel(x, y, Color, c);
        }
    }
}

void FillPolyPolygon(Bitmap32 &Bitmap, const TArrayOfArrayOfFixedPoint &Points, TColor32 Color, bool Antialiased,
                     TPolyFillMode FillRule)
{
    FillPathCoverage(Bitmap, polygonPath(Points, FillRule), Color, Antialiased);
}

void DrawPolylineFixed(Bitmap32 &Bitmap, const TArrayOfFixedPoint &Points, TColor32 Color, bool Closed,
                       bool Antialiased)
{
    const std::size_t n = Points.size();
    if (n == 0)
        return;
    auto segment = [&](TFixedPoint a, TFixedPoint b, bool last) {
        if (Antialiased) {
            Bitmap.LineXS(a.X, a.Y, b.X, b.Y, Color, last);
        } else {
            auto px = [](TFixed v) { return int(std::nearbyint(FixedToFloat(v))); };
            Bitmap.LineTS(px(a.X), px(a.Y), px(b.X), px(b.Y), Color, last);
        }
    };
    if (n == 1) {
        segment(Points[0], Points[0], true);
        return;
    }
    for (std::size_t i = 1; i < n; ++i)
        segment(Points[i - 1], Points[i], !Closed && i == n - 1);
    if (Closed && !FixedPointsEqual(Points[n - 1], Points[0]))
        segment(Points[n - 1], Points[0], false);
    Bitmap.MoveToX(Points[n - 1].X, Points[n - 1].Y);
}

void G32DrawPolyPolygonFlags(Bitmap32 &Bitmap, const TArrayOfArrayOfFixedPoint &Points, TColor32 Color,
                             std::uint8_t Flags, bool Closed, TPolyFillMode FillRule)
{
    if ((Flags & 15) == dfFillAndEdge) {
        FillPolyPolygon(Bitmap, Points, Color, false, FillRule);
        for (const TArrayOfFixedPoint &poly : Points)
            DrawPolylineFixed(Bitmap, poly, Color, true, true);
        return;
    }
    const int quality = Flags & dfAntialiasMask;
    if (Flags & dfFill) {
        FillPolyPolygon(Bitmap, Points, Color, quality == 1 || quality == 3, FillRule);
        return;
    }
    for (const TArrayOfFixedPoint &poly : Points)
        DrawPolylineFixed(Bitmap, poly, Color, Closed, quality == 1 || quality == 3);
}

void G32DrawPolygonFlags(Bitmap32 &Bitmap, const TArrayOfFixedPoint &Points, TColor32 Color, std::uint8_t Flags,
                         bool Closed, TPolyFillMode FillRule)
{
    // One array is drawn as a poly-polygon of one; the copy is cheap next to
    // the rasterising.
    G32DrawPolyPolygonFlags(Bitmap, TArrayOfArrayOfFixedPoint{Points}, Color, Flags, Closed, FillRule);
}

QPainterPath GrownOutline(const TArrayOfFixedPoint &Points, bool Closed, TFixed Width, double EdgeSharpness)
{
    QPainterPath line;
    if (Points.empty() || Width <= 0)
        return line;
    line.moveTo(pixelPoint(Points[0]));
    for (std::size_t i = 1; i < Points.size(); ++i)
        line.lineTo(pixelPoint(Points[i]));
    if (Points.size() == 1)
        line.lineTo(pixelPoint(Points[0]));
    if (Closed)
        line.closeSubpath();
    QPainterPathStroker stroker;
    stroker.setWidth(2 * FixedToFloat(Width));
    stroker.setCapStyle(EdgeSharpness > 0 ? Qt::SquareCap : Qt::RoundCap);
    stroker.setJoinStyle(EdgeSharpness > 0 ? Qt::MiterJoin : Qt::RoundJoin);
    QPainterPath grown = stroker.createStroke(line);
    grown.setFillRule(Qt::WindingFill);
    return grown;
}

void G32DrawStrokedPolygon(Bitmap32 &Bitmap, const TArrayOfFixedPoint &Points, bool Closed,
                           const TStrokeStyle &Stroke, const TFillStyle &Fill, bool Antialiased,
                           TPolyFillMode FillRule)
{
    if (!Fill.Clear)
        FillPolyPolygon(Bitmap, TArrayOfArrayOfFixedPoint{Points}, Fill.Color, Antialiased, FillRule);
    FillPathCoverage(Bitmap, GrownOutline(Points, Closed, Stroke.Width, Stroke.EdgeSharpness), Stroke.Color,
                     Antialiased);
}
