#include "platform/Canvas.h"
#include "platform/FontMetrics.h"
#include "platform/LineRaster.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <cmath>
#include <numbers>

namespace {

constexpr int kMaxRasterLine = 1 << 15;

Qt::PenStyle qtPenStyle(PenStyle style)
{
    switch (style) {
    case PenStyle::Dash: return Qt::DashLine;
    case PenStyle::Dot: return Qt::DotLine;
    case PenStyle::DashDot: return Qt::DashDotLine;
    case PenStyle::DashDotDot: return Qt::DashDotDotLine;
    case PenStyle::Clear: return Qt::NoPen;
    case PenStyle::Solid:
    case PenStyle::InsideFrame: break;
    }
    return Qt::SolidLine;
}

// Angle of a point seen from a centre, in degrees counter-clockwise from the
// positive x axis (device y grows downwards).
double angleOf(double cx, double cy, int x, int y)
{
    return std::atan2(cy - y, x - cx) * 180.0 / std::numbers::pi;
}

} // namespace

Canvas::Canvas(QPainter &painter) : Canvas(painter, screenFontMetrics()) {}

Canvas::Canvas(QPainter &painter, FontMetrics &metrics) : FPainter(painter), FMetrics(&metrics)
{
    FPainter.setRenderHint(QPainter::Antialiasing, false);
    FPainter.setRenderHint(QPainter::TextAntialiasing, true);
}

void Canvas::MoveOrigin(int dx, int dy)
{
    FOrigin += QPoint(dx, dy);
}

bool Canvas::penVisible() const
{
    return FPen.Style != PenStyle::Clear && toQColor(FPen.Color).isValid();
}

void Canvas::MoveTo(int x, int y)
{
    FPenPos = QPoint(x, y);
}

void Canvas::LineTo(int x, int y)
{
    const QPoint to(x, y);
    line(FPenPos, to);
    FPenPos = to;
}

// A line from `from` up to, but not including, `to` in logical coordinates.
void Canvas::line(QPoint from, QPoint to)
{
    if (!penVisible() || from == to)
        return;
    const QColor color = toQColor(FPen.Color);
    const QPoint a = from + FOrigin;
    const QPoint b = to + FOrigin;
    // Very long lines (far outside any device) go to Qt, which clips them.
    const bool shortLine = std::abs(b.x() - a.x()) <= kMaxRasterLine && std::abs(b.y() - a.y()) <= kMaxRasterLine;
    if (shortLine && FPen.Width <= 1 && (FPen.Style == PenStyle::Solid || FPen.Style == PenStyle::InsideFrame)) {
        QList<QPoint> pixels;
        pixels.reserve(std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
        RasterizeLine(a.x(), a.y(), b.x(), b.y(), false, [&](int x, int y) { pixels.append(QPoint(x, y)); });
        FPainter.save();
        FPainter.setPen(QPen(color, 1));
        FPainter.drawPoints(pixels.constData(), int(pixels.size()));
        FPainter.restore();
        return;
    }
    FPainter.save();
    QPen pen(color, std::max(1, FPen.Width), qtPenStyle(FPen.Style), Qt::RoundCap, Qt::RoundJoin);
    if (FPen.Width <= 1)
        pen.setWidth(0);
    FPainter.setPen(pen);
    FPainter.drawLine(a, b);
    FPainter.restore();
}

void Canvas::Polyline(const QList<QPoint> &points)
{
    if (points.isEmpty())
        return;
    for (qsizetype i = 1; i < points.size(); ++i)
        line(points[i - 1], points[i]);
}

void Canvas::Polygon(const QList<QPoint> &points)
{
    if (points.size() < 2)
        return;
    QPolygon poly;
    for (const QPoint &p : points)
        poly << p + FOrigin;
    FPainter.save();
    if (FBrush.Style == BrushStyle::Solid && toQColor(FBrush.Color).isValid())
        FPainter.setBrush(toQColor(FBrush.Color));
    else
        FPainter.setBrush(Qt::NoBrush);
    if (penVisible())
        FPainter.setPen(QPen(toQColor(FPen.Color), FPen.Width <= 1 ? 0 : FPen.Width,
                              qtPenStyle(FPen.Style)));
    else
        FPainter.setPen(Qt::NoPen);
    FPainter.drawPolygon(poly, Qt::OddEvenFill);
    FPainter.restore();
}

void Canvas::FillRect(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return;
    const QColor color = toQColor(FBrush.Color);
    if (!color.isValid())
        return;
    FPainter.fillRect(QRect(left + FOrigin.x(), top + FOrigin.y(), right - left, bottom - top), color);
}

void Canvas::Rectangle(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1)
        return;
    const bool fill = FBrush.Style == BrushStyle::Solid;
    if (!penVisible()) {
        // Without a pen GDI fills one pixel less in each direction.
        if (fill)
            FillRect(left, top, right - 1, bottom - 1);
        return;
    }
    if (FPen.Width <= 1) {
        if (fill)
            FillRect(left + 1, top + 1, right - 1, bottom - 1);
        const QColor color = toQColor(FPen.Color);
        const int x = left + FOrigin.x(), y = top + FOrigin.y();
        const int w = right - left, h = bottom - top;
        FPainter.fillRect(QRect(x, y, w, 1), color);
        FPainter.fillRect(QRect(x, y + h - 1, w, 1), color);
        FPainter.fillRect(QRect(x, y, 1, h), color);
        FPainter.fillRect(QRect(x + w - 1, y, 1, h), color);
        return;
    }
    if (fill)
        FillRect(left, top, right, bottom);
    FPainter.save();
    FPainter.setBrush(Qt::NoBrush);
    FPainter.setPen(QPen(toQColor(FPen.Color), FPen.Width, qtPenStyle(FPen.Style), Qt::SquareCap,
                          Qt::MiterJoin));
    FPainter.drawRect(QRectF(left + FOrigin.x() + 0.5, top + FOrigin.y() + 0.5, right - left - 1,
                              bottom - top - 1));
    FPainter.restore();
}

void Canvas::Ellipse(int left, int top, int right, int bottom)
{
    if (right - left < 1 || bottom - top < 1)
        return;
    FPainter.save();
    if (FBrush.Style == BrushStyle::Solid && toQColor(FBrush.Color).isValid())
        FPainter.setBrush(toQColor(FBrush.Color));
    else
        FPainter.setBrush(Qt::NoBrush);
    if (penVisible())
        FPainter.setPen(QPen(toQColor(FPen.Color), FPen.Width <= 1 ? 0 : FPen.Width,
                              qtPenStyle(FPen.Style)));
    else
        FPainter.setPen(Qt::NoPen);
    FPainter.drawEllipse(QRect(left + FOrigin.x(), top + FOrigin.y(), right - left - 1, bottom - top - 1));
    FPainter.restore();
}

void Canvas::Arc(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY)
{
    if (!penVisible() || right - left < 1 || bottom - top < 1)
        return;
    const double cx = (left + right) / 2.0;
    const double cy = (top + bottom) / 2.0;
    const double start = angleOf(cx, cy, startX, startY);
    double span = angleOf(cx, cy, endX, endY) - start;
    while (span <= 0)
        span += 360.0;
    FPainter.save();
    FPainter.setBrush(Qt::NoBrush);
    FPainter.setPen(QPen(toQColor(FPen.Color), FPen.Width <= 1 ? 0 : FPen.Width, qtPenStyle(FPen.Style)));
    FPainter.drawArc(QRect(left + FOrigin.x(), top + FOrigin.y(), right - left - 1, bottom - top - 1),
                      int(std::nearbyint(start * 16)), int(std::nearbyint(span * 16)));
    FPainter.restore();
}

void Canvas::drawText(int x, int y, const QString &shown)
{
    const QFont qfont = toQFont(FFont);
    const QFontMetrics qm(qfont);
    const int width = qm.horizontalAdvance(shown);
    const QPoint at = QPoint(x, y) + FOrigin;
    FPainter.save();
    if (FBrush.Style == BrushStyle::Solid && toQColor(FBrush.Color).isValid())
        FPainter.fillRect(QRect(at.x(), at.y(), width, qm.ascent() + qm.descent()), toQColor(FBrush.Color));
    QColor color = toQColor(FFont.Color);
    if (!color.isValid())
        color = Qt::black;
    FPainter.setFont(qfont);
    FPainter.setPen(color);
    FPainter.drawText(QPoint(at.x(), at.y() + qm.ascent()), shown);
    FPainter.restore();
    FPenPos = QPoint(x + width, y);
}

void Canvas::TextOut(int x, int y, const QString &text)
{
    drawText(x, y, displayText(FFont, text, true));
}

void Canvas::TextOutW(int x, int y, const QString &text)
{
    drawText(x, y, text);
}

int Canvas::TextWidth(const QString &text)
{
    return FMetrics->TextWidth(FFont, text);
}

QSize Canvas::TextExtent(const QString &text)
{
    return FMetrics->TextExtent(FFont, text);
}
