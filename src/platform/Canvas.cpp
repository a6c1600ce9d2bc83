#include "platform/Canvas.h"
#include "platform/FontMetrics.h"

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

Canvas::Canvas(QPainter &painter, FontMetrics &metrics) : m_painter(painter), m_metrics(&metrics)
{
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
}

void Canvas::MoveOrigin(int dx, int dy)
{
    m_origin += QPoint(dx, dy);
}

bool Canvas::penVisible() const
{
    return m_pen.Style != PenStyle::Clear && toQColor(m_pen.Color).isValid();
}

void Canvas::MoveTo(int x, int y)
{
    m_penPos = QPoint(x, y);
}

void Canvas::LineTo(int x, int y)
{
    const QPoint to(x, y);
    line(m_penPos, to);
    m_penPos = to;
}

// A line from `from` up to, but not including, `to` in logical coordinates.
void Canvas::line(QPoint from, QPoint to)
{
    if (!penVisible() || from == to)
        return;
    const QColor color = toQColor(m_pen.Color);
    const QPoint a = from + m_origin;
    const QPoint b = to + m_origin;
    // Very long lines (far outside any device) go to Qt, which clips them.
    const bool shortLine = std::abs(b.x() - a.x()) <= kMaxRasterLine && std::abs(b.y() - a.y()) <= kMaxRasterLine;
    if (shortLine && m_pen.Width <= 1 && (m_pen.Style == PenStyle::Solid || m_pen.Style == PenStyle::InsideFrame)) {
        // Bresenham, stopping one pixel short of the end point.
        QList<QPoint> pixels;
        int x0 = a.x(), y0 = a.y();
        const int dx = std::abs(b.x() - x0), sx = x0 < b.x() ? 1 : -1;
        const int dy = -std::abs(b.y() - y0), sy = y0 < b.y() ? 1 : -1;
        int err = dx + dy;
        pixels.reserve(std::max(dx, -dy));
        while (x0 != b.x() || y0 != b.y()) {
            pixels.append(QPoint(x0, y0));
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
        m_painter.save();
        m_painter.setPen(QPen(color, 1));
        m_painter.drawPoints(pixels.constData(), int(pixels.size()));
        m_painter.restore();
        return;
    }
    m_painter.save();
    QPen pen(color, std::max(1, m_pen.Width), qtPenStyle(m_pen.Style), Qt::RoundCap, Qt::RoundJoin);
    if (m_pen.Width <= 1)
        pen.setWidth(0);
    m_painter.setPen(pen);
    m_painter.drawLine(a, b);
    m_painter.restore();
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
        poly << p + m_origin;
    m_painter.save();
    if (m_brush.Style == BrushStyle::Solid && toQColor(m_brush.Color).isValid())
        m_painter.setBrush(toQColor(m_brush.Color));
    else
        m_painter.setBrush(Qt::NoBrush);
    if (penVisible())
        m_painter.setPen(QPen(toQColor(m_pen.Color), m_pen.Width <= 1 ? 0 : m_pen.Width,
                              qtPenStyle(m_pen.Style)));
    else
        m_painter.setPen(Qt::NoPen);
    m_painter.drawPolygon(poly, Qt::OddEvenFill);
    m_painter.restore();
}

void Canvas::FillRect(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return;
    const QColor color = toQColor(m_brush.Color);
    if (!color.isValid())
        return;
    m_painter.fillRect(QRect(left + m_origin.x(), top + m_origin.y(), right - left, bottom - top), color);
}

void Canvas::Rectangle(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1)
        return;
    const bool fill = m_brush.Style == BrushStyle::Solid;
    if (!penVisible()) {
        // Without a pen GDI fills one pixel less in each direction.
        if (fill)
            FillRect(left, top, right - 1, bottom - 1);
        return;
    }
    if (m_pen.Width <= 1) {
        if (fill)
            FillRect(left + 1, top + 1, right - 1, bottom - 1);
        const QColor color = toQColor(m_pen.Color);
        const int x = left + m_origin.x(), y = top + m_origin.y();
        const int w = right - left, h = bottom - top;
        m_painter.fillRect(QRect(x, y, w, 1), color);
        m_painter.fillRect(QRect(x, y + h - 1, w, 1), color);
        m_painter.fillRect(QRect(x, y, 1, h), color);
        m_painter.fillRect(QRect(x + w - 1, y, 1, h), color);
        return;
    }
    if (fill)
        FillRect(left, top, right, bottom);
    m_painter.save();
    m_painter.setBrush(Qt::NoBrush);
    m_painter.setPen(QPen(toQColor(m_pen.Color), m_pen.Width, qtPenStyle(m_pen.Style), Qt::SquareCap,
                          Qt::MiterJoin));
    m_painter.drawRect(QRectF(left + m_origin.x() + 0.5, top + m_origin.y() + 0.5, right - left - 1,
                              bottom - top - 1));
    m_painter.restore();
}

void Canvas::Ellipse(int left, int top, int right, int bottom)
{
    if (right - left < 1 || bottom - top < 1)
        return;
    m_painter.save();
    if (m_brush.Style == BrushStyle::Solid && toQColor(m_brush.Color).isValid())
        m_painter.setBrush(toQColor(m_brush.Color));
    else
        m_painter.setBrush(Qt::NoBrush);
    if (penVisible())
        m_painter.setPen(QPen(toQColor(m_pen.Color), m_pen.Width <= 1 ? 0 : m_pen.Width,
                              qtPenStyle(m_pen.Style)));
    else
        m_painter.setPen(Qt::NoPen);
    m_painter.drawEllipse(QRect(left + m_origin.x(), top + m_origin.y(), right - left - 1, bottom - top - 1));
    m_painter.restore();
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
    m_painter.save();
    m_painter.setBrush(Qt::NoBrush);
    m_painter.setPen(QPen(toQColor(m_pen.Color), m_pen.Width <= 1 ? 0 : m_pen.Width, qtPenStyle(m_pen.Style)));
    m_painter.drawArc(QRect(left + m_origin.x(), top + m_origin.y(), right - left - 1, bottom - top - 1),
                      int(std::nearbyint(start * 16)), int(std::nearbyint(span * 16)));
    m_painter.restore();
}

void Canvas::drawText(int x, int y, const QString &shown)
{
    const QFont qfont = toQFont(m_font);
    const QFontMetrics qm(qfont);
    const int width = qm.horizontalAdvance(shown);
    const QPoint at = QPoint(x, y) + m_origin;
    m_painter.save();
    if (m_brush.Style == BrushStyle::Solid && toQColor(m_brush.Color).isValid())
        m_painter.fillRect(QRect(at.x(), at.y(), width, qm.ascent() + qm.descent()), toQColor(m_brush.Color));
    QColor color = toQColor(m_font.Color);
    if (!color.isValid())
        color = Qt::black;
    m_painter.setFont(qfont);
    m_painter.setPen(color);
    m_painter.drawText(QPoint(at.x(), at.y() + qm.ascent()), shown);
    m_painter.restore();
    m_penPos = QPoint(x + width, y);
}

void Canvas::TextOut(int x, int y, const QString &text)
{
    drawText(x, y, displayText(m_font, text, true));
}

void Canvas::TextOutW(int x, int y, const QString &text)
{
    drawText(x, y, text);
}

int Canvas::TextWidth(const QString &text)
{
    return m_metrics->TextWidth(m_font, text);
}

QSize Canvas::TextExtent(const QString &text)
{
    return m_metrics->TextExtent(m_font, text);
}
