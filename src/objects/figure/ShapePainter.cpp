/*
 * Turns canvas-like calls in pixels into drawing on a Bitmap32 and maps figure units to those
 * pixels. An attached bitmap comes first: drawing goes through buffer(), which throws without one,
 * while the size and font getters fall back to defaults. Integer coordinates become fixed point
 * just before the drawing toolkit is called, and the pen and brush live in ForeColor32 and
 * BackColor32. Filled shapes paint the brush area first and the pen outline over it. TViewPort
 * supplies the pixel positions, with one scale step shared by the point and size mappings and y
 * turned over, since figures grow upwards and bitmaps downwards.
 */
#include "objects/figure/ShapePainter.h"

#include "platform/AntialiasedDrawing.h"
#include "platform/DoublePtList.h"
#include "platform/GraphDrawing.h"
#include "platform/GraphMath.h"
#include "platform/PolygonFill.h"
#include "utils/Error.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

TColor rgbOf(TColor32 c)
{
    // TColor keeps red in the low byte and blue in bits 16 to 23, the reverse of TColor32, and the
    // alpha is dropped: 0xFF102030 becomes 0x302010.
    return TColor(BlueComponent(c) << 16 | GreenComponent(c) << 8 | RedComponent(c));
}

TArrayOfFixedPoint fixedPoints(const std::vector<QPoint> &Points, int Count)
{
    // Checked before the reserve and the reads below: a negative Count would turn into a huge
    // size, and one beyond the list would read past its end. Count may be smaller than the list,
    // whose tail is then ignored.
    if (Count < 0 || Count > int(Points.size()) || Count > MaxFigurePoints)
        throw RangeError(QStringLiteral("Range check error"));
    TArrayOfFixedPoint out;
    out.reserve(Count);
    for (int i = 0; i < Count; ++i)
        out.push_back(FixedPointFromInt(Points[i].x(), Points[i].y()));
    return out;
}

TFixedRect fixedRect(int X1, int Y1, int X2, int Y2)
{
    TRect r{X1, Y1, X2, Y2};
    // Corners may come in either order; the ellipse calls rely on this to pass theirs on
    // unchecked.
    NormalizeRect(r);
    TFixedRect f;
    f.Left = FixedFromInt(r.Left);
    f.Top = FixedFromInt(r.Top);
    f.Right = FixedFromInt(r.Right);
    f.Bottom = FixedFromInt(r.Bottom);
    return f;
}

} // namespace

void TShapePainter::FillRect(const TRect &R)
{
    TRect r = R;
    NormalizeRect(r);
    FillRect(r.Left, r.Top, r.Right, r.Bottom);
}

void TShapePainter::FilledRectangle(int X1, int Y1, int X2, int Y2)
{
    // The fill has to come first, or it would cover the frame.
    FillRect(TRect{X1, Y1, X2, Y2});
    FrameRect(X1, Y1, X2, Y2);
}

TGR32ShapePainter::TGR32ShapePainter()
{
    SetupGrid();
}

Bitmap32 &TGR32ShapePainter::buffer() const
{
    // Drawing without an attached bitmap ends here as an exception instead of a null dereference.
    if (!FBuffer)
        throw TarnwellError(QStringLiteral("The painter has no bitmap"));
    return *FBuffer;
}

void TGR32ShapePainter::SetGridVisible(bool Visible)
{
    // The constructor gets here through SetupGrid before a bitmap can be attached, so the null
    // test is needed. The draw mode goes to the bitmap attached at the time of the call.
    if (FBuffer)
        FBuffer->SetDrawMode(Visible ? TDrawMode::dmBlend : TDrawMode::dmOpaque);
    FGridVisible = Visible;
}

void TGR32ShapePainter::SetupGrid()
{
    SetGridVisible(false);
    GridSizeX = GridSizeY = 10;
    GridColor = 0xFFBFBFBFu;
    GridConnect = false;
    GridOverlay = true;
}

void TGR32ShapePainter::PaintGrid(Bitmap32 &Target)
{
    // A step of zero or less would keep the loops below from ending.
    if (!FGridVisible || GridSizeX <= 0 || GridSizeY <= 0)
        return;
    const int w = Target.Width(), h = Target.Height();
    if (GridConnect) {
        const TColor32 c = SetAlpha(GridColor, 70);
        for (int x = 0; x < w; x += GridSizeX)
            Target.LineTS(x, 0, x, h - 1, c, true);
        // Rows are counted from the bottom edge, as figure coordinates are: with a height of 25
        // and a step of 10 they fall on 24, 14 and 4.
        for (int y = h - 1; y >= 0; y -= GridSizeY)
            Target.LineTS(0, y, w - 1, y, c, true);
    } else {
        const TColor32 c = SetAlpha(GridColor, 200);
        for (int x = 0; x < w; x += GridSizeX)
            for (int y = h - 1; y >= 0; y -= GridSizeY)
                Target.BlendPixel(x, y, c);
    }
}

void TGR32ShapePainter::SetFont(const Font &F)
{
    // With a bitmap attached the font is kept in the bitmap; the fallback just serves a painter
    // that has none, and GetFont makes the same choice.
    if (FBuffer)
        FBuffer->SetFont(F);
    else
        FFallbackFont = F;
}

const Font &TGR32ShapePainter::GetFont() const
{
    return FBuffer ? FBuffer->GetFont() : FFallbackFont;
}

TColor TGR32ShapePainter::GetForeColor() const
{
    return rgbOf(ForeColor32);
}

TColor TGR32ShapePainter::GetBackColor() const
{
    return rgbOf(BackColor32);
}

void TGR32ShapePainter::SetForeAlpha(int A)
{
    // Replaces the alpha and keeps the colour. SetForeColor overwrites the whole value, so the
    // alpha has to be set after the colour.
    ForeColor32 = SetAlpha(ForeColor32, std::clamp(A, 0, 255));
}

void TGR32ShapePainter::SetBackAlpha(int A)
{
    BackColor32 = SetAlpha(BackColor32, std::clamp(A, 0, 255));
}

void TGR32ShapePainter::SetWidth(int N)
{
    buffer().SetSize(N, buffer().Height());
}

int TGR32ShapePainter::GetWidth() const
{
    return FBuffer ? FBuffer->Width() : 0;
}

void TGR32ShapePainter::SetHeight(int N)
{
    buffer().SetSize(buffer().Width(), N);
}

int TGR32ShapePainter::GetHeight() const
{
    return FBuffer ? FBuffer->Height() : 0;
}

QSize TGR32ShapePainter::TextExtent(const QString &Text)
{
    return TextExtentAA(buffer(), Text, textLevel());
}

void TGR32ShapePainter::Clear()
{
    // Clear leaves opaque pixels, whereas ClearToSysColor fills with the colour at alpha 0.
    buffer().Clear(SetAlpha(Color32(Color), 255));
}

void TGR32ShapePainter::ClearToSysColor(TColor C)
{
    buffer().Clear(SetAlpha(Color32(C), 0));
}

void TGR32ShapePainter::TextOut(int X, int Y, const QString &Text)
{
    TRect r{X, Y, X, Y};
    DrawTextAA(buffer(), Text, textLevel(), 0, r, ForeColor32);
}

void TGR32ShapePainter::MoveTo(int X, int Y)
{
    FCurrent = QPoint(X, Y);
    buffer().MoveTo(X, Y);
}

void TGR32ShapePainter::LineTo(int X, int Y, int Thickness)
{
    Bitmap32 &b = buffer();
    if (Thickness == 1) {
        if (AntialiasShapes)
            b.LineXS(FixedFromInt(FCurrent.x()), FixedFromInt(FCurrent.y()), FixedFromInt(X), FixedFromInt(Y),
                     ForeColor32, false);
        else
            b.LineTS(FCurrent.x(), FCurrent.y(), X, Y, ForeColor32, false);
        // Moves both FCurrent and the bitmap's own position, so that the next LineTo continues
        // from this end.
        MoveTo(X, Y);
        return;
    }
    // A band of the thickness around the segment, filled and outlined.
    TDoublePtList corners;
    AddThickLineCorners(FCurrent, QPoint(X, Y), Thickness, corners);
    TArrayOfFixedPoint band;
    for (int i = 0; i < corners.Count(); ++i)
        band.push_back(FixedPointFromFloat(corners.GetX(i), corners.GetY(i)));
    if (AntialiasShapes) {
        G32DrawPolygonFlags(b, band, ForeColor32, dfFillAndEdge, true, TPolyFillMode::pfAlternate);
    } else {
        G32DrawPolygonFlags(b, band, ForeColor32, dfFill, true, TPolyFillMode::pfAlternate);
        DrawPolylineFixed(b, band, ForeColor32, true, false);
    }
}

void TGR32ShapePainter::FrameRect(int X1, int Y1, int X2, int Y2)
{
    TRect r{X1, Y1, X2, Y2};
    NormalizeRect(r);
    // Right and Bottom are exclusive, so a rectangle without width or height has no pixel to
    // frame.
    if (r.Right <= r.Left || r.Bottom <= r.Top)
        return;
    Bitmap32 &b = buffer();
    b.FillRectTS(r.Left, r.Top, r.Right, r.Top + 1, ForeColor32);
    b.FillRectTS(r.Left, r.Bottom - 1, r.Right, r.Bottom, ForeColor32);
    // The side strips leave out the top and bottom rows, so they do not blend a translucent pen
    // into the corner pixels again. For 0, 0, 10, 10 the rows 0 and 9 are drawn whole and the
    // sides cover rows 1 to 8.
    b.FillRectTS(r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1, ForeColor32);
    b.FillRectTS(r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1, ForeColor32);
}

void TGR32ShapePainter::FillRect(int X1, int Y1, int X2, int Y2)
{
    buffer().FillRectTS(X1, Y1, X2, Y2, BackColor32);
}

void TGR32ShapePainter::Arc(int X1, int Y1, int X2, int Y2, double StartAngle, double EndAngle)
{
    int cx = X1, cy = Y2;
    // Adding 360 after the first remainder brings negative angles into 0 to 359 before the
    // quadrant is taken: -90 gives 270, quadrant 3, and so the centre X1, Y1. Quadrant 0 keeps the
    // initial centre X1, Y2.
    switch ((int(std::floor(StartAngle)) % 360 + 360) % 360 / 90) {
    case 1: cx = X2; cy = Y2; break;
    case 2: cx = X2; cy = Y1; break;
    case 3: cx = X1; cy = Y1; break;
    default: break;
    }
    const double toRad = std::numbers::pi / 180;
    // The radii are the signed sides of the rectangle, subtracted in 64 bits because the
    // difference of two ints can overflow.
    G32DrawArc(buffer(), FixedPointFromInt(cx, cy), FixedFromInt(std::int64_t(X2) - X1),
               FixedFromInt(std::int64_t(Y2) - Y1), StartAngle * toRad, EndAngle * toRad, ForeColor32,
               AntialiasShapes ? 3 : 1);
}

void TGR32ShapePainter::Ellipse(int X1, int Y1, int X2, int Y2)
{
    G32DrawEllipse(buffer(), fixedRect(X1, Y1, X2, Y2), ForeColor32, AntialiasShapes ? 3 : 1);
}

void TGR32ShapePainter::FilledEllipse(int X1, int Y1, int X2, int Y2)
{
    G32DrawEllipse(buffer(), fixedRect(X1, Y1, X2, Y2), BackColor32, AntialiasShapes ? 15 : 4);
    Ellipse(X1, Y1, X2, Y2);
}

void TGR32ShapePainter::strokeFixedPolyline(const std::vector<QPoint> &Points, int Count, TColor32 C, bool Closed)
{
    // Converting first means that a bad Count raises RangeError before a pixel changes.
    const TArrayOfFixedPoint pts = fixedPoints(Points, Count);
    Bitmap32 &b = buffer();
    if (pts.empty())
        return;
    // One point makes no segment: a closed figure shows as a single pixel, an open one draws
    // nothing.
    if (pts.size() == 1) {
        if (Closed)
            b.BlendPixel(Points[0].x(), Points[0].y(), C);
        return;
    }
    // The solid stipple is the pen colour; a dash pattern carries its own.
    const bool stippled = b.Stipple().size() > 1;
    auto segment = [&](TFixedPoint a, TFixedPoint z) {
        if (stippled)
            b.LineXSP(a.X, a.Y, z.X, z.Y, false);
        else
            b.LineXS(a.X, a.Y, z.X, z.Y, C, false);
    };
    // Segments are drawn without their last pixel, so a shared corner is painted once, by the
    // segment that starts there. The closing segment completes a polygon; an open solid line still
    // lacks its end pixel, which is blended in separately.
    for (size_t i = 1; i < pts.size(); ++i)
        segment(pts[i - 1], pts[i]);
    if (Closed)
        segment(pts.back(), pts.front());
    else if (!stippled)
        b.BlendPixel(Points[Count - 1].x(), Points[Count - 1].y(), C);
}

void TGR32ShapePainter::Polyline(const std::vector<QPoint> &Points, int Count)
{
    if (AntialiasShapes)
        strokeFixedPolyline(Points, Count, ForeColor32, false);
    else
        DrawPolylineFixed(buffer(), fixedPoints(Points, Count), ForeColor32, false, false);
}

void TGR32ShapePainter::Polygon(const std::vector<QPoint> &Points, int Count)
{
    if (AntialiasShapes)
        strokeFixedPolyline(Points, Count, ForeColor32, true);
    else
        DrawPolylineFixed(buffer(), fixedPoints(Points, Count), ForeColor32, true, false);
}

void TGR32ShapePainter::FilledPolygon(const std::vector<QPoint> &Points, int Count)
{
    const TArrayOfFixedPoint pts = fixedPoints(Points, Count);
    // The alternate rule leaves areas covered an even number of times unfilled, such as the middle
    // of a five-pointed star drawn in one stroke.
    FillPolyPolygon(buffer(), {pts}, BackColor32, AntialiasShapes, TPolyFillMode::pfAlternate);
    Polygon(Points, Count);
}

void TGR32ShapePainter::SetLineStyle(TLineStyle Style, TColor C)
{
    // The stipple is stored in the bitmap and holds the colour, so this must run before the
    // stippled lines it is meant for.
    const TKivGRLineStyle style = Style == lnDashed ? grDashed : Style == lnDotted ? grDotted : grSolid;
    SetLineStipple(buffer(), style, Color32(C));
}

void TGR32ShapePainter::StippledLineTo(int X, int Y)
{
    buffer().LineXSP(FixedFromInt(FCurrent.x()), FixedFromInt(FCurrent.y()), FixedFromInt(X), FixedFromInt(Y),
                     false);
}

bool TViewPort::scales(double &KX, double &KY) const
{
    KX = WindowWidth / WorldWidth;
    KY = WindowHeight / WorldHeight;
    // A division by zero fails the mapping, whatever the other scale.
    if (!std::isfinite(KX) || !std::isfinite(KY))
        return false;
    // The smaller scale keeps the proportions and lets the whole world fit: a 200 by 100 window on
    // a 10 by 10 world gives 20 and 10, and both become 10.
    if (Mode == ISOTROPIC)
        KX = KY = MinFloat(KX, KY);
    return true;
}

namespace {

bool roundedInt(double v, int &out)
{
    const double r = std::nearbyint(v);
    // Tested while still a double, because converting NaN or a value outside the int range is
    // undefined. On failure out is left unset, so callers must not read it.
    if (!std::isfinite(r) || r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
        return false;
    out = int(r);
    return true;
}

} // namespace

QPoint TViewPort::WorldToWindow(double X, double Y) const
{
    double kx, ky;
    if (!scales(kx, ky))
        return {};
    int rx, ry;
    if (!roundedInt((X - WorldLeft) * kx + WindowLeft, rx) || !roundedInt((Y - WorldBottom) * ky, ry))
        return {};
    // Turns y over: in a window with top 0 and height 100, at scale 10 and WorldBottom 0, Y = 3
    // gives ry = 30 and pixel row 70. The sum is taken in 64 bits so that the range test sees the
    // true value.
    const std::int64_t py = std::int64_t(WindowTop) + WindowHeight - ry;
    if (py < std::numeric_limits<int>::min() || py > std::numeric_limits<int>::max())
        return {};
    return QPoint(rx, int(py));
}

QPoint TViewPort::WorldToWindowSize(double Width, double Height) const
{
    double kx, ky;
    int w, h;
    // The lowest int is refused because its negation below would overflow.
    if (!scales(kx, ky) || !roundedInt(Width * kx, w) || !roundedInt(Height * ky, h) || h == std::numeric_limits<int>::min())
        return {};
    return QPoint(w, -h);
}

QPointF TViewPort::WindowToWorldSize(double Width, double Height) const
{
    double jx = double(WorldWidth) / WindowWidth, jy = double(WorldHeight) / WindowHeight;
    // A window side of zero makes the quotient infinite or NaN, and the size is then reported as
    // (0, 0).
    if (!std::isfinite(jx) || !std::isfinite(jy))
        return {};
    if (Mode == ISOTROPIC)
        jx = jy = MinFloat(jx, jy);
    // The height changes sign, as in WorldToWindowSize, so a caller that wants a positive height
    // has to negate it.
    const double w = Width * jx, h = -Height * jy;
    if (!std::isfinite(w) || !std::isfinite(h))
        return {};
    return QPointF(w, h);
}
