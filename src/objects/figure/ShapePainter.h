// How figure elements draw: never on a bitmap directly, but through a painter
// with a small canvas-like interface (TShapePainter), mapping figure units to
// pixels through a viewport (TViewPort). TGR32ShapePainter is the one painter:
// it draws into a Bitmap32 with the drawing toolkit's antialiased lines,
// polygons, ellipses, arcs, stipples and text, antialiased or plain.
//
// Coordinates given to the painter are pixels. Polygon operations take at
// most MaxFigurePoints points; more raise RangeError before anything is drawn.
#pragma once

#include "platform/Bitmap32.h"
#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/GdiRect.h"

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>
#include <vector>

// The largest point buffer of an element: indexes 0 to 16000.
constexpr int MaxFigurePoints = 16001;

enum TElementFillStyle { fUnfilled, fSolid };
enum TLineStyle { lnSolid, lnDashed, lnDotted };

class TShapePainter {
public:
    virtual ~TShapePainter() = default;

    virtual void SetPen(TColor Color) { SetForeColor(Color); }
    virtual void SetBrush(TColor Color) { SetBackColor(Color); }
    virtual void SetFont(const Font &F) = 0;
    virtual const Font &GetFont() const = 0;
    virtual void SetThickness(int N) { FThickness = N; }
    virtual int GetThickness() const { return FThickness; }
    virtual void SetForeColor(TColor Color) = 0;
    virtual TColor GetForeColor() const = 0;
    virtual void SetBackColor(TColor Color) = 0;
    virtual TColor GetBackColor() const = 0;
    virtual void SetForeAlpha(int A) = 0;
    virtual void SetBackAlpha(int A) = 0;
    virtual void SetWidth(int N) = 0;
    virtual int GetWidth() const = 0;
    virtual void SetHeight(int N) = 0;
    virtual int GetHeight() const = 0;
    virtual QSize TextExtent(const QString &Text) = 0;
    virtual void Clear() = 0;
    virtual void ClearToSysColor(TColor Color) = 0;
    // Text with its top-left corner at (X, Y).
    virtual void TextOut(int X, int Y, const QString &Text) = 0;
    virtual void MoveTo(int X, int Y) = 0;
    virtual void LineTo(int X, int Y, int Thickness) = 0;
    virtual void FrameRect(int X1, int Y1, int X2, int Y2) = 0;
    void FrameRect(const TRect &R) { FrameRect(R.Left, R.Top, R.Right, R.Bottom); }
    // The coordinate form is not normalised, the rectangle form is.
    virtual void FillRect(int X1, int Y1, int X2, int Y2) = 0;
    void FillRect(const TRect &R);
    void Rectangle(int X1, int Y1, int X2, int Y2) { FrameRect(X1, Y1, X2, Y2); }
    void FilledRectangle(int X1, int Y1, int X2, int Y2);
    // A quarter arc; the start angle picks the corner of the rectangle that
    // is the centre (0 left-bottom, 90 right-bottom, 180 right-top, 270
    // left-top). Angles in degrees; the rectangle is not normalised.
    virtual void Arc(int X1, int Y1, int X2, int Y2, double StartAngle, double EndAngle) = 0;
    void Arc(const TRect &R, double StartAngle, double EndAngle) { Arc(R.Left, R.Top, R.Right, R.Bottom, StartAngle, EndAngle); }
    virtual void Ellipse(int X1, int Y1, int X2, int Y2) = 0;
    virtual void FilledEllipse(int X1, int Y1, int X2, int Y2) = 0;
    // The first Count points; Count beyond the points given or beyond
    // MaxFigurePoints raises RangeError.
    virtual void Polyline(const std::vector<QPoint> &Points, int Count) = 0;
    virtual void Polygon(const std::vector<QPoint> &Points, int Count) = 0;
    virtual void FilledPolygon(const std::vector<QPoint> &Points, int Count) = 0;
    // The line styles: the stipple of later stippled lines, in Color.
    virtual void SetLineStyle(TLineStyle Style, TColor Color) = 0;
    // A one-pixel antialiased line in the stipple from the current point,
    // which stays.
    virtual void StippledLineTo(int X, int Y) = 0;

protected:
    int FThickness = 1;
    QPoint FCurrent;
};

class TGR32ShapePainter : public TShapePainter {
public:
    TGR32ShapePainter();

    // The bitmap drawn into (not owned); SetWidth and SetHeight size it.
    void SetBuffer(Bitmap32 *Buffer) { FBuffer = Buffer; }
    Bitmap32 *Buffer() const { return FBuffer; }

    bool AntialiasShapes = false;
    bool AntialiasText = false;
    int TextAntialiasLevel = 2;
    // The colour of Clear.
    TColor Color = clWhite;
    TColor32 ForeColor32 = clBlack32;
    TColor32 BackColor32 = clWhite32;

    // The grid overlay (no figure shows it).
    TColor32 GridColor = 0xFFBFBFBFu;
    bool GridOverlay = true;
    int GridSizeX = 10, GridSizeY = 10;
    bool GridConnect = false;
    bool GridVisible() const { return FGridVisible; }
    void SetGridVisible(bool Visible);
    void SetupGrid();
    // Draws the grid into a picture of the bitmap's size, when visible.
    void PaintGrid(Bitmap32 &Target);

    void SetFont(const Font &F) override;
    const Font &GetFont() const override;
    void SetForeColor(TColor C) override { ForeColor32 = Color32(C); }
    TColor GetForeColor() const override;
    void SetBackColor(TColor C) override { BackColor32 = Color32(C); }
    TColor GetBackColor() const override;
    void SetForeAlpha(int A) override;
    void SetBackAlpha(int A) override;
    void SetWidth(int N) override;
    int GetWidth() const override;
    void SetHeight(int N) override;
    int GetHeight() const override;
    QSize TextExtent(const QString &Text) override;
    void Clear() override;
    void ClearToSysColor(TColor C) override;
    void TextOut(int X, int Y, const QString &Text) override;
    void MoveTo(int X, int Y) override;
    void LineTo(int X, int Y, int Thickness) override;
    void FrameRect(int X1, int Y1, int X2, int Y2) override;
    void FillRect(int X1, int Y1, int X2, int Y2) override;
    void Arc(int X1, int Y1, int X2, int Y2, double StartAngle, double EndAngle) override;
    void Ellipse(int X1, int Y1, int X2, int Y2) override;
    void FilledEllipse(int X1, int Y1, int X2, int Y2) override;
    void Polyline(const std::vector<QPoint> &Points, int Count) override;
    void Polygon(const std::vector<QPoint> &Points, int Count) override;
    void FilledPolygon(const std::vector<QPoint> &Points, int Count) override;
    void SetLineStyle(TLineStyle Style, TColor Color) override;
    void StippledLineTo(int X, int Y) override;
    QPoint CurrentPoint() const { return FCurrent; }

private:
    Bitmap32 &buffer() const;
    int textLevel() const { return AntialiasText ? TextAntialiasLevel : 0; }
    // Antialiased one-pixel segments through the points in the stipple (the
    // solid stipple draws in Color).
    void strokeFixedPolyline(const std::vector<QPoint> &Points, int Count, TColor32 C, bool Closed);

    Bitmap32 *FBuffer = nullptr;
    Font FFallbackFont;
    bool FGridVisible = false;
};

enum TViewPortMode { ISOTROPIC, ANISOTROPIC };

class TViewPort {
public:
    int WindowLeft = 0, WindowTop = 0, WindowWidth = 0, WindowHeight = 0;
    double WorldLeft = 0, WorldBottom = 0, WorldWidth = 0, WorldHeight = 0;
    TViewPortMode Mode = ISOTROPIC;
    bool Autosize = false;
    bool Stretch = false;

    // Figure point to pixel, rounded half to even; (0, 0) when it cannot be
    // mapped (an empty world, a result beyond 32 bits).
    QPoint WorldToWindow(double X, double Y) const;
    QPoint WorldToWindow(QPointF P) const { return WorldToWindow(P.x(), P.y()); }
    QPoint WorldToWindowSize(double Width, double Height) const;
    QPointF WindowToWorldSize(double Width, double Height) const;

private:
    bool scales(double &KX, double &KY) const;
};
