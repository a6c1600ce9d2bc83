/*
 * Reads and writes the line, rectangle, arc and ellipse as XML, takes them in from an older
 * comma-separated text, and paints and hit-tests them. Both ways of loading fill the same size
 * expressions and style fields, which drawing and hit testing then see through the matrix M as
 * fixed local points such as (0, 0) and (1, 1). The older text counts y from the opposite edge, so
 * each LoadFromText subtracts it from the figure's height. Settings made on the painter outlast a
 * Draw, which is why a line style is put back to solid after use.
 */
#include "objects/figure/LineElement.h"

#include "answer/Variant.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynProblem.h"
#include "platform/DoublePtList.h"
#include "platform/GraphMath.h"
#include "platform/Prompt.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Rounds to the nearest pixel, halves to the even one under the default rounding mode (2.5 gives
// 2, 3.5 gives 4). The range test is a negated "in range", so a NaN, which fails both comparisons,
// also raises RangeError instead of reaching the int conversion.
int roundPixel(double V)
{
    const double r = std::nearbyint(V);
    if (!(r >= std::numeric_limits<int>::min() && r <= std::numeric_limits<int>::max()))
        throw RangeError(QStringLiteral("Range check error"));
    return int(r);
}

QString attr(const XmlNode &E, const char *Name)
{
    return E.attribute(QString::fromLatin1(Name));
}

// Reads the attributes that writeShapeAttributes writes, so the names in both must change
// together. The common attributes are left to the caller. With Fill false, as for the arc,
// BackColor and FillStyle keep the values they had.
void readShapeAttributes(TAbstractElement &E, const XmlNode &X, bool Fill)
{
    E.SetAngle(E.ExpressionAttr(X, "angle", E.Rotation, QStringLiteral("0.0")));
    E.SetWidth(E.ExpressionAttr(X, "width", E.ScaleX, QStringLiteral("0")));
    E.SetHeight(E.ExpressionAttr(X, "height", E.ScaleY, QStringLiteral("0")));
    E.ForeColor = FigureAttrToColor(attr(X, "color"), clBlack);
    if (Fill) {
        E.BackColor = FigureAttrToColor(attr(X, "backcolor"), clWhite);
        E.FillStyle = FillStyleFromText(attr(X, "fill"));
    }
}

// Unlike its reading counterpart, this also writes the common attributes. The new node is returned
// so that a caller can add attributes of its own, as the rectangle does with its style.
XmlNode writeShapeAttributes(TAbstractElement &E, XmlNode &Parent, const char *Tag, bool Fill)
{
    XmlNode x = Parent.appendElement(QString::fromLatin1(Tag));
    E.SaveCommonXML(x);
    x.setAttribute(QStringLiteral("angle"), E.GetAngleText());
    x.setAttribute(QStringLiteral("width"), E.GetWidthText());
    x.setAttribute(QStringLiteral("height"), E.GetHeightText());
    x.setAttribute(QStringLiteral("color"), ColorToString(E.ForeColor));
    if (Fill) {
        x.setAttribute(QStringLiteral("backcolor"), ColorToString(E.BackColor));
        x.setAttribute(QStringLiteral("fill"), FillStyleText(E.FillStyle));
    }
    return x;
}

} // namespace

// --- Line ----------------------------------------------------------------

TLineElement::TLineElement(TAbstractElement *Parent) : TAbstractElement(Parent)
{
    HasBrush = false;
    ScaleX.SetText(QStringLiteral("10"));
    ScaleY.SetText(QStringLiteral("0"));
}

void TLineElement::LoadFromXML(const XmlNode &X)
{
    LoadCommonXML(X);
    SetAngle(ExpressionAttr(X, "angle", Rotation, QStringLiteral("0.0")));
    SetWidth(ExpressionAttr(X, "length", ScaleX, QStringLiteral("10")));
    ForeColor = FigureAttrToColor(attr(X, "color"), clBlack);
    Style = LineStyleFromText(attr(X, "style"));
    // The names stand in the order of TLineArrowStyle because the index found is cast to the enum:
    // "arHead" has index 2, the value of arHead. The table in SaveToXML relies on the same order.
    ArrowStyle = TLineArrowStyle(FigureAttrToIndex(
        attr(X, "arrows"), {QStringLiteral("arNone"), QStringLiteral("arTail"), QStringLiteral("arHead"), QStringLiteral("arBoth")},
        arNone));
    // The fallbacks 1 and 11 match the initial values of the two fields in the class.
    Thickness = FigureAttrToInt(NumberAttr(X, "thickness", TNumberReading::Integer), 1);
    ArrowSize = FigureAttrToInt(NumberAttr(X, "arrowsize", TNumberReading::Integer), 11);
}

void TLineElement::SaveToXML(XmlNode &Parent)
{
    static const char *arrows[] = {"arNone", "arTail", "arHead", "arBoth"};
    XmlNode x = Parent.appendElement(QStringLiteral("line"));
    SaveCommonXML(x);
    x.setAttribute(QStringLiteral("angle"), GetAngleText());
    x.setAttribute(QStringLiteral("length"), GetWidthText());
    x.setAttribute(QStringLiteral("color"), ColorToString(ForeColor));
    x.setAttribute(QStringLiteral("style"), LineStyleText(Style));
    x.setAttribute(QStringLiteral("arrows"), QString::fromLatin1(arrows[ArrowStyle]));
    x.setAttribute(QStringLiteral("thickness"), QString::number(Thickness));
    x.setAttribute(QStringLiteral("arrowsize"), QString::number(ArrowSize));
}

// Steps back from Tip along the shaft by the head's length s, then places the wings h to either
// side and the notch h forward again. With Tip (100, 0), Tail (0, 0), ArrowSize 12 and Thickness
// 1, s is 12 and h is 4: the wings are (88, -4) and (88, 4), the notch (92, 0).
std::array<QPoint, 4> TLineElement::MakeArrowHead(QPoint Tip, QPoint Tail) const
{
    const double dx = double(Tip.x()) - Tail.x(), dy = double(Tip.y()) - Tail.y();
    const double l = std::nearbyint(std::hypot(dx, dy));
    // When both ends fall on one pixel there is no direction. The zero vector avoids a division by
    // zero and puts all four points on Tip.
    const double ux = l == 0 ? 0 : dx / l, uy = l == 0 ? 0 : dy / l;
    // Each pixel of thickness above 1 makes the head 3 longer and each wing 1 wider: ArrowSize 11
    // with Thickness 3 gives a length of 17.
    const double s = ArrowSize + 3.0 * (std::max(1, Thickness) - 1);
    const double h = s / 3;
    const double qx = Tip.x() - s * ux, qy = Tip.y() - s * uy;
    return {Tip, QPoint(roundPixel(qx + h * uy), roundPixel(qy - h * ux)),
            QPoint(roundPixel(qx + h * ux), roundPixel(qy + h * uy)),
            QPoint(roundPixel(qx - h * uy), roundPixel(qy + h * ux))};
}

void TLineElement::Draw(TShapePainter &Painter, const TViewPort &ViewPort, TMatrix &M)
{
    if (!Visible)
        return;
    TAbstractElement::Draw(Painter, ViewPort, M);
    QPoint a = Pixel(ViewPort, M, 0, 0), b = Pixel(ViewPort, M, 1, 0);
    if (ArrowStyle == arHead || ArrowStyle == arBoth) {
        HeadPoints = MakeArrowHead(b, a);
        // The shaft ends at the notch instead of the tip, so a thick line does not stick out
        // around the point of the arrow.
        b = HeadPoints[2];
    }
    // Only the direction from b to a matters here, not the distance, so b may already be the notch
    // of the head.
    if (ArrowStyle == arTail || ArrowStyle == arBoth) {
        TailPoints = MakeArrowHead(a, b);
        a = TailPoints[2];
    }
    Painter.SetForeColor(ForeColor);
    Painter.MoveTo(a.x(), a.y());
    Painter.SetLineStyle(Style, ForeColor);
    // Thickness reaches solid lines only; the other styles are drawn without it.
    if (Style == lnSolid)
        Painter.LineTo(b.x(), b.y(), Thickness);
    else
        Painter.StippledLineTo(b.x(), b.y());
    // The heads are filled with the back colour, so it is set to the line's own colour. They are
    // painted last and cover the ends of the shaft.
    Painter.SetLineStyle(lnSolid, ForeColor);
    Painter.SetBackColor(ForeColor);
    if (ArrowStyle == arHead || ArrowStyle == arBoth)
        Painter.FilledPolygon({HeadPoints.begin(), HeadPoints.end()}, 4);
    if (ArrowStyle == arTail || ArrowStyle == arBoth)
        Painter.FilledPolygon({TailPoints.begin(), TailPoints.end()}, 4);
}

// Projects the point onto the line: t is 0 at the start and 1 at the end, and a point beyond
// either end is no hit. What remains is the distance at right angles, the cross product divided by
// the length. A line of zero length is never hit, which also keeps l2 from being a zero divisor.
bool TLineElement::HitTest(const TViewPort &ViewPort, TMatrix &M, double X, double Y)
{
    ApplyTransform(M);
    const QPointF a = TransformPoint(M, 0, 0), b = TransformPoint(M, 1, 0);
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double l2 = dx * dx + dy * dy;
    if (l2 <= 0)
        return false;
    const double t = ((X - a.x()) * dx + (Y - a.y()) * dy) / l2;
    if (t < 0 || t > 1)
        return false;
    // The tolerance is in pixels and converted to world units, so it follows the zoom. Thickness 1
    // gives the minimum of 3, Thickness 8 gives 5.
    const int tol = std::max(Thickness / 2 + 1, 3);
    const QPointF w = ViewPort.WindowToWorldSize(tol, tol);
    return std::abs((a.y() - Y) * dx - (a.x() - X) * dy) / std::sqrt(l2) <= std::hypot(w.x(), w.y());
}

// Turns two corners into start, length and angle. The element must already be in its figure, since
// the height used for the flip is 0 outside one. Corners (10, 40) and (40, 0) give ex 30 and ey
// 40, so a length of 50 starting at x 10 and y h - 40.
void TLineElement::LoadFromText(const QString &Line)
{
    const QStringList f = TLegacyFields::Split(Line);
    const double h = LegacyFigureHeight(*this);
    const auto [c, d, e, g] = TLegacyFields::Corners(f, Line);
    Style = ParseLegacyLineStyle(TLegacyFields::Field(f, 6, Line));
    Thickness = TLegacyFields::IntField(f, 7, Line);
    // The y difference is taken the other way round from x because y changes direction in the
    // flip.
    const double ex = double(e) - c, ey = double(d) - g;
    SetWidth(FloatToTrimmedStr(std::sqrt(ex * ex + ey * ey)));
    // A vertical line gets its angle as exact text instead of a computed one. Two equal corners
    // also land here and get -90.
    if (c != e)
        SetAngle(FloatToTrimmedStr(VectorAngle(ey, ex) * 180 / std::numbers::pi));
    else
        SetAngle(ey <= 0 ? QStringLiteral("-90") : QStringLiteral("90"));
    TranslationX.SetText(QStringLiteral("0"));
    TranslationY.SetText(QStringLiteral("0"));
    SetPositionX(c);
    SetPositionY(h - d);
}

// --- Rectangle -----------------------------------------------------------

void TRectangleElement::LoadFromXML(const XmlNode &X)
{
    LoadCommonXML(X);
    readShapeAttributes(*this, X, true);
    Style = LineStyleFromText(attr(X, "style"));
}

void TRectangleElement::SaveToXML(XmlNode &Parent)
{
    XmlNode x = writeShapeAttributes(*this, Parent, "rectangle", true);
    x.setAttribute(QStringLiteral("style"), LineStyleText(Style));
}

void TRectangleElement::Draw(TShapePainter &Painter, const TViewPort &ViewPort, TMatrix &M)
{
    if (!Visible)
        return;
    TAbstractElement::Draw(Painter, ViewPort, M);
    // The corners go round the edge in order; swapping two neighbours would make the outline cross
    // itself. Each is mapped separately, so a rotated rectangle keeps its shape.
    const std::vector<QPoint> pts{Pixel(ViewPort, M, 0, 0), Pixel(ViewPort, M, 1, 0), Pixel(ViewPort, M, 1, 1),
                                  Pixel(ViewPort, M, 0, 1)};
    Painter.SetBackColor(BackColor);
    Painter.SetForeColor(ForeColor);
    Painter.SetLineStyle(Style, ForeColor);
    DrawOutline(Painter, pts, 4);
    Painter.SetLineStyle(lnSolid, ForeColor);
}

bool TRectangleElement::HitTest(const TViewPort &, TMatrix &M, double X, double Y)
{
    return UnitSquareHit(M, X, Y);
}

// The two corners may come in either order: x values 30 and 10 give a width of 20 at position 10.
// The second y is reduced by 1 in the older units, before conversion and flip.
void TRectangleElement::LoadFromText(const QString &Line)
{
    const QStringList f = TLegacyFields::Split(Line);
    const double h = LegacyFigureHeight(*this);
    const double x1 = LegacyToFigureX(TLegacyFields::IntField(f, 2, Line));
    const double y1 = h - LegacyToFigureY(TLegacyFields::IntField(f, 3, Line));
    const double x2 = LegacyToFigureX(TLegacyFields::IntField(f, 4, Line));
    const double y2 = h - LegacyToFigureY(double(TLegacyFields::IntField(f, 5, Line)) - 1);
    FillStyle = ParseLegacyFill(TLegacyFields::Field(f, 6, Line), *this);
    SetWidth(QString::number(qint64(std::abs(x2 - x1))));
    SetHeight(QString::number(qint64(std::abs(y2 - y1))));
    SetPositionX(std::min(x1, x2));
    SetPositionY(std::min(y1, y2));
}

// --- Arc -----------------------------------------------------------------

void TArcElement::LoadFromXML(const XmlNode &X)
{
    LoadCommonXML(X);
    readShapeAttributes(*this, X, false);
}

void TArcElement::SaveToXML(XmlNode &Parent)
{
    writeShapeAttributes(*this, Parent, "arc", false);
}

// The position of local (0, 0) relative to (1, 1) in pixels picks the quarter, and each branch
// reorders the corners so that the box runs from smaller to larger values. For a at (10, 50) and b
// at (30, 20) the box is (10, 20) to (30, 50) and the arc runs from 270 to 360. Equal coordinates
// fall to the later branches.
void TArcElement::Draw(TShapePainter &Painter, const TViewPort &ViewPort, TMatrix &M)
{
    if (!Visible)
        return;
    TAbstractElement::Draw(Painter, ViewPort, M);
    const QPoint a = Pixel(ViewPort, M, 0, 0), b = Pixel(ViewPort, M, 1, 1);
    Painter.SetBackColor(BackColor);
    Painter.SetForeColor(ForeColor);
    if (a.x() < b.x() && a.y() < b.y())
        Painter.Arc(a.x(), a.y(), b.x(), b.y(), 0, 90);
    else if (a.x() < b.x())
        Painter.Arc(a.x(), b.y(), b.x(), a.y(), 270, 360);
    else if (a.y() < b.y())
        Painter.Arc(b.x(), a.y(), a.x(), b.y(), 90, 180);
    else
        Painter.Arc(b.x(), b.y(), a.x(), a.y(), 180, 270);
}

bool TArcElement::HitTest(const TViewPort &, TMatrix &M, double X, double Y)
{
    return UnitSquareHit(M, X, Y);
}

// Expresses the arc angle as a choice of starting corner and signs of the size, which is what Draw
// goes by; it never reads ArcAngle. With corners (10, 40) and (30, 20) and h 100, angle 0 starts
// at (10, 60) with size 20 by 20, and angle 180 at (30, 80) with -20 by -20.
void TArcElement::LoadFromText(const QString &Line)
{
    const QStringList f = TLegacyFields::Split(Line);
    const double h = LegacyFigureHeight(*this);
    const auto [c, d, e, g] = TLegacyFields::Corners(f, Line);
    // Widened before subtracting, so that corners far apart cannot overflow an int.
    const qint64 w = qint64(e) - c, v = qint64(d) - g;
    ArcAngle = ParseLegacyArcAngle(TLegacyFields::Field(f, 6, Line));
    double px = c, py = h - d;
    qint64 width = w, height = v;
    switch (ArcAngle) {
    case 90: px = e; width = -w; break;
    case 180: px = e; py = h - g; width = -w; height = -v; break;
    case 270: py = h - g; height = -v; break;
    default: break;
    }
    SetPositionX(px);
    SetPositionY(py);
    SetWidth(QString::number(width));
    SetHeight(QString::number(height));
}

// --- Ellipse -------------------------------------------------------------

void TEllipseElement::LoadFromXML(const XmlNode &X)
{
    LoadCommonXML(X);
    readShapeAttributes(*this, X, true);
}

void TEllipseElement::SaveToXML(XmlNode &Parent)
{
    writeShapeAttributes(*this, Parent, "ellipse", true);
}

void TEllipseElement::EnsurePointBuffer(int N)
{
    if (N < 0 || N > MaxFigurePoints)
        throw RangeError(QStringLiteral("Range check error"));
    FCount = N;
    const int capacity = int(FPoints.size());
    // A quarter of spare room and a lower limit of half the capacity avoid a new allocation at
    // each small change of size. For N 100 the buffer gets 125 points and then serves any N from
    // 62 to 125. Entries from FCount on are not part of the shape.
    if (capacity < N || N < capacity / 2)
        FPoints.assign(std::max(0, int(std::nearbyint(1.25 * N))), QPoint());
}

// A flat ellipse becomes a straight line, a circle or a whole number of quarter turns uses the
// painter's own ellipse, and the rest are drawn as a polygon.
void TEllipseElement::Draw(TShapePainter &Painter, const TViewPort &ViewPort, TMatrix &M)
{
    if (!Visible)
        return;
    TAbstractElement::Draw(Painter, ViewPort, M);
    double angle, sx, sy;
    DecomposeMatrix(M, angle, sx, sy);
    const QPoint size = ViewPort.WorldToWindowSize(sx, sy);
    const int w = size.x(), h = size.y();
    const QPoint c = Pixel(ViewPort, M, 0.5, 0.5);
    Painter.SetBackColor(BackColor);
    Painter.SetForeColor(ForeColor);
    if (w == 0 || h == 0) {
        const QPoint p0 = Pixel(ViewPort, M, 0, 0), p1 = Pixel(ViewPort, M, 1, 1);
        Painter.MoveTo(p0.x(), p0.y());
        Painter.LineTo(p1.x(), p1.y(), 1);
        return;
    }
    const double quarters = angle / 90;
    if (std::abs(w) == std::abs(h) || std::abs(quarters - std::trunc(quarters)) <= 1e-6) {
        // An odd number of quarter turns swaps the sides: 40 by 20 at 90 degrees around (100, 100)
        // becomes the box (90, 80) to (110, 120).
        const bool even = qint64(std::nearbyint(quarters)) % 2 == 0;
        const int rw = even ? w : h, rh = even ? h : w;
        // Computed in 64 bits so that a centre near the int limits raises RangeError in roundPixel
        // instead of wrapping around.
        const qint64 left = qint64(c.x()) - rw / 2, top = qint64(c.y()) - rh / 2;
        const int x1 = roundPixel(double(left)), y1 = roundPixel(double(top));
        const int x2 = roundPixel(double(left + rw)), y2 = roundPixel(double(top + rh));
        if (FillStyle == fSolid)
            Painter.FilledEllipse(x1, y1, x2, y2);
        else
            Painter.Ellipse(x1, y1, x2, y2);
        return;
    }
    const double a = std::abs(w / 2.0), b = std::abs(h / 2.0);
    // The number of points follows the shorter half axis, with at least 20: a 300 by 120 ellipse
    // has b 60 and gets 63 points. The offset makes t start at an end of the longer axis,
    // whichever that is.
    double e, offset, n;
    if (a > b) {
        e = std::sqrt(a * a - b * b) / a;
        offset = 0;
        n = std::nearbyint(std::numbers::pi * b / 3);
    } else {
        e = std::sqrt(b * b - a * a) / b;
        offset = std::numbers::pi / 2;
        n = std::nearbyint(std::numbers::pi * a / 3);
    }
    n = std::max(n, 20.0);
    // The size is checked before any room is made.
    if (n > MaxFigurePoints)
        throw RangeError(QStringLiteral("Range check error"));
    const int count = int(n);
    EnsurePointBuffer(count);
    const double cs = std::cos(angle * std::numbers::pi / 180), sn = std::sin(angle * std::numbers::pi / 180);
    for (int i = 0; i < count; ++i) {
        const double t = i * 2 * std::numbers::pi / count;
        // The sine term packs the points more closely at the ends of the long axis, where the
        // curve bends most. As e is at most 1, t2 still grows with t, so the points stay in order
        // around the edge.
        const double t2 = t - (e / 4) * std::sin(2 * t) - offset;
        const double x = a * std::cos(t2), y = b * std::sin(t2);
        // Pixel y grows downwards, so this turns anticlockwise on screen: at 90 degrees (a, 0)
        // goes to (0, -a).
        FPoints[i] = QPoint(roundPixel(c.x() + std::nearbyint(x * cs + y * sn)),
                            roundPixel(c.y() + std::nearbyint(y * cs - x * sn)));
    }
    // The count is passed separately because FPoints is usually longer than the polygon.
    DrawOutline(Painter, FPoints, count);
}

bool TEllipseElement::HitTest(const TViewPort &, TMatrix &M, double X, double Y)
{
    return UnitSquareHit(M, X, Y);
}

// The older text gives centre and radii, so the insertion point is set to the middle of the unit
// square and the position is the centre itself.
void TEllipseElement::LoadFromText(const QString &Line)
{
    const QStringList f = TLegacyFields::Split(Line);
    const double h = LegacyFigureHeight(*this);
    const int x = TLegacyFields::IntField(f, 2, Line), y = TLegacyFields::IntField(f, 3, Line);
    const int rx = TLegacyFields::IntField(f, 4, Line), ry = TLegacyFields::IntField(f, 5, Line);
    // Doubled before the conversion, which returns an int, so the loss of fractions happens once
    // and is not doubled too.
    SetWidth(QString::number(LegacyToFigureX(2.0 * rx)));
    SetHeight(QString::number(LegacyToFigureY(2.0 * ry)));
    FillStyle = ParseLegacyFill(TLegacyFields::Field(f, 6, Line), *this);
    SetInsertionX(0.5);
    SetInsertionY(0.5);
    SetPositionX(LegacyToFigureX(x));
    SetPositionY(h - LegacyToFigureY(y));
}
