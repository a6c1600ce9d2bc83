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

#include <memory>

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
    ~Canvas();
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    // The painter, with every text gathered so far drawn (see CanvasTextBatch).
    QPainter &Painter()
    {
        FlushText();
        return FPainter;
    }
    FontMetrics &Metrics() { return *FMetrics; }

    const Font &GetFont() const { return FFont; }
    void SetFont(const Font &font) { FFont = font; }
    const Pen &GetPen() const { return FPen; }
    void SetPen(const Pen &pen) { FPen = pen; }
    void SetPenColor(TColor color) { FPen.Color = color; }
    const Brush &GetBrush() const { return FBrush; }
    void SetBrush(const Brush &brush) { FBrush = brush; }
    void SetBrushStyle(BrushStyle style) { FBrush.Style = style; }

    // Where logical (0, 0) lands on the device.
    QPoint Origin() const { return FOrigin; }
    void SetOrigin(QPoint origin) { FOrigin = origin; }
    void MoveOrigin(int dx, int dy);

    QPoint PenPos() const { return FPenPos; }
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

    // Draws the texts a batch has gathered so far (nothing outside a batch).
    void FlushText();

private:
    friend class CanvasTextBatch;
    struct PendingText;

    void drawText(int x, int y, const QString &shown);
    void drawPending();
    void line(QPoint from, QPoint to);
    bool penVisible() const;

    QPainter &FPainter;
    FontMetrics *FMetrics;
    Font FFont;
    Pen FPen;
    Brush FBrush;
    QPoint FOrigin;
    QPoint FPenPos;
    int FBatchDepth = 0;
    std::unique_ptr<PendingText> FPending;
};

// While a batch lasts, texts drawn on the canvas are gathered and drawn
// together: consecutive texts of one face and colour go to the painter in
// one call, which costs about what one short text did before. Drawing order,
// and so every pixel, stays as it was: any other drawing on the canvas, a
// change of face or colour, reaching the painter through Painter() and the
// end of the batch draw what was gathered first. Code that keeps the
// painter from before the batch must not draw on it while the batch lasts.
class CanvasTextBatch {
public:
    explicit CanvasTextBatch(Canvas &canvas) : FCanvas(canvas) { ++canvas.FBatchDepth; }
    ~CanvasTextBatch()
    {
        if (--FCanvas.FBatchDepth == 0)
            FCanvas.FlushText();
    }
    CanvasTextBatch(const CanvasTextBatch &) = delete;
    CanvasTextBatch &operator=(const CanvasTextBatch &) = delete;

private:
    Canvas &FCanvas;
};

// Restores the canvas pen, brush and font when the scope ends.
class CanvasStateSaver {
public:
    explicit CanvasStateSaver(Canvas &canvas)
        : FCanvas(canvas), FFont(canvas.GetFont()), FPen(canvas.GetPen()), FBrush(canvas.GetBrush()) {}
    ~CanvasStateSaver()
    {
        FCanvas.SetFont(FFont);
        FCanvas.SetPen(FPen);
        FCanvas.SetBrush(FBrush);
    }
    CanvasStateSaver(const CanvasStateSaver &) = delete;
    CanvasStateSaver &operator=(const CanvasStateSaver &) = delete;

private:
    Canvas &FCanvas;
    Font FFont;
    Pen FPen;
    Brush FBrush;
};

// Moves the canvas origin for the length of a scope.
class CanvasOriginMove {
public:
    CanvasOriginMove(Canvas &canvas, int dx, int dy) : FCanvas(canvas), FSaved(canvas.Origin())
    {
        canvas.MoveOrigin(dx, dy);
    }
    ~CanvasOriginMove() { FCanvas.SetOrigin(FSaved); }
    CanvasOriginMove(const CanvasOriginMove &) = delete;
    CanvasOriginMove &operator=(const CanvasOriginMove &) = delete;

private:
    Canvas &FCanvas;
    QPoint FSaved;
};
