// A drawing surface with the rules of the Windows GDI canvas, over QPainter.
// Drawing code written for those rules places every pixel itself, so the rules
// are kept exactly:
//   - TextOut places the top-left corner of the text cell (not the baseline);
//     with a solid brush the cell is filled with the brush colour first;
//   - LineTo and polylines leave out their last pixel;
//   - rectangles, ellipses and arcs cover their box without its right and
//     bottom edge; arcs run counter-clockwise from the start radial to the end
//     radial;
//   - the pen, brush and font are state of the canvas; CanvasStateSaver puts
//     them back when a scope ends, also through an exception;
//   - MoveOrigin shifts every later coordinate (the window origin).
// One-pixel solid lines are rasterised here so their pixels match GDI's; wider
// or dashed pens are left to Qt. Antialiasing is off.
#pragma once

#include "platform/Color.h"
#include "platform/Font.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

class QPainter;
class FontMetrics;

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Clear, InsideFrame };

struct Pen {
    TColor Color = clBlack;
    int Width = 1;
    PenStyle Style = PenStyle::Solid;
    bool operator==(const Pen &) const = default;
};

enum class BrushStyle { Solid, Clear };

struct Brush {
    TColor Color = clWhite;
    BrushStyle Style = BrushStyle::Solid;
    bool operator==(const Brush &) const = default;
};

class Canvas {
public:
    // The painter is the caller's; the metrics serve TextWidth and TextExtent
    // (the screen's when none are given).
    explicit Canvas(QPainter &painter);
    Canvas(QPainter &painter, FontMetrics &metrics);

    QPainter &Painter() { return m_painter; }
    FontMetrics &Metrics() { return *m_metrics; }

    const Font &GetFont() const { return m_font; }
    void SetFont(const Font &font) { m_font = font; }
    const Pen &GetPen() const { return m_pen; }
    void SetPen(const Pen &pen) { m_pen = pen; }
    void SetPenColor(TColor color) { m_pen.Color = color; }
    const Brush &GetBrush() const { return m_brush; }
    void SetBrush(const Brush &brush) { m_brush = brush; }
    void SetBrushStyle(BrushStyle style) { m_brush.Style = style; }

    // Where logical (0, 0) lands on the device.
    QPoint Origin() const { return m_origin; }
    void SetOrigin(QPoint origin) { m_origin = origin; }
    void MoveOrigin(int dx, int dy);

    QPoint PenPos() const { return m_penPos; }
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Polyline(const QList<QPoint> &points);
    // Filled with the brush (alternate filling) and outlined with the pen.
    void Polygon(const QList<QPoint> &points);
    void Rectangle(int left, int top, int right, int bottom);
    // Fills with the brush colour, whatever the brush style; no outline.
    void FillRect(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    void Arc(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY);

    // Text whose characters are taken by their Windows-1252 code (Symbol-font
    // codes when the font is "Symbol"), and Unicode text.
    void TextOut(int x, int y, const QString &text);
    void TextOutW(int x, int y, const QString &text);
    int TextWidth(const QString &text);
    QSize TextExtent(const QString &text);

private:
    void drawText(int x, int y, const QString &shown);
    void line(QPoint from, QPoint to);
    bool penVisible() const;

    QPainter &m_painter;
    FontMetrics *m_metrics;
    Font m_font;
    Pen m_pen;
    Brush m_brush;
    QPoint m_origin;
    QPoint m_penPos;
};

// Restores the canvas pen, brush and font when the scope ends.
class CanvasStateSaver {
public:
    explicit CanvasStateSaver(Canvas &canvas)
        : m_canvas(canvas), m_font(canvas.GetFont()), m_pen(canvas.GetPen()), m_brush(canvas.GetBrush()) {}
    ~CanvasStateSaver()
    {
        m_canvas.SetFont(m_font);
        m_canvas.SetPen(m_pen);
        m_canvas.SetBrush(m_brush);
    }
    CanvasStateSaver(const CanvasStateSaver &) = delete;
    CanvasStateSaver &operator=(const CanvasStateSaver &) = delete;

private:
    Canvas &m_canvas;
    Font m_font;
    Pen m_pen;
    Brush m_brush;
};

// Moves the canvas origin for the length of a scope.
class CanvasOriginMove {
public:
    CanvasOriginMove(Canvas &canvas, int dx, int dy) : m_canvas(canvas), m_saved(canvas.Origin())
    {
        canvas.MoveOrigin(dx, dy);
    }
    ~CanvasOriginMove() { m_canvas.SetOrigin(m_saved); }
    CanvasOriginMove(const CanvasOriginMove &) = delete;
    CanvasOriginMove &operator=(const CanvasOriginMove &) = delete;

private:
    Canvas &m_canvas;
    QPoint m_saved;
};
