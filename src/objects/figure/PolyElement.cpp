/*
 * Handles polygons and polylines whose points are stored relative to the element's own box, with
 * the size kept separately as width and height. The shared base class maps Points into the pixel
 * buffer FBuffer, and each subclass then paints that buffer in its own way, so the base Draw has
 * to run first. XML points are taken as they stand, while the older text holds figure coordinates
 * that SetPointsNormalized first converts to fractions of their box.
 */
#include "objects/figure/PolyElement.h"

#include "engine/ZynAttrReaders.h"
#include "objects/figure/LineElement.h"
#include "platform/GraphMath.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"

#include <cmath>

void TPolyElement::SetPoints(const TDoublePtList &List)
{
    Points = List;
    EnsurePointBuffer();
}

void TPolyElement::EnsurePointBuffer()
{
    // More points than a buffer holds get none: drawing them fails first.
    const int count = Points.Count() <= MaxFigurePoints ? Points.Count() : 0;
    // The size must match exactly, not just suffice, because the subclasses pass FBuffer.size() to
    // the painter as the number of points.
    if (int(FBuffer.size()) != count)
        FBuffer.assign(count, QPoint());
}

// Scales the points to fractions of their bounding box and makes its extent the element's size.
// Points (10, 20), (30, 60) and (20, 20) become (0, 0), (1, 1) and (0.5, 0), with width 20, height
// 40 and Corner (10, 20). The element is not moved to Corner; that is up to the caller.
void TPolyElement::SetPointsNormalized(const TDoublePtList &List, QPointF &Corner)
{
    // Read before the size changes, so that it can be put back at the end.
    const QPointF insertion = GetInsertionPointInFigure();
    SetPoints(List);
    if (Points.Count() == 0) {
        SetWidth(QStringLiteral("0"));
        SetHeight(QStringLiteral("0"));
        Corner = QPointF(0, 0);
    } else {
        // The bounds need a pass of their own, since the next loop overwrites the coordinates they
        // are taken from.
        double minX = Points.GetX(0), maxX = minX, minY = Points.GetY(0), maxY = minY;
        for (int i = 1; i < Points.Count(); ++i) {
            minX = std::min(minX, Points.GetX(i));
            maxX = std::max(maxX, Points.GetX(i));
            minY = std::min(minY, Points.GetY(i));
            maxY = std::max(maxY, Points.GetY(i));
        }
        const double dx = maxX - minX, dy = maxY - minY;
        for (int i = 0; i < Points.Count(); ++i) {
            // A box without extent in one direction, such as a horizontal line, gets 0 there
            // instead of a division by zero.
            Points.SetX(i, std::abs(dx) <= 1e-6 ? 0 : (Points.GetX(i) - minX) / dx);
            Points.SetY(i, std::abs(dy) <= 1e-6 ? 0 : (Points.GetY(i) - minY) / dy);
        }
        SetWidth(FloatToTrimmedStr(dx));
        SetHeight(FloatToTrimmedStr(dy));
        Corner = QPointF(minX, minY);
    }
    SetInsertionKeepPlace(insertion.x(), insertion.y());
}

void TPolyElement::Draw(TShapePainter &Painter, const TViewPort &ViewPort, TMatrix &M)
{
    if (Points.Count() > MaxFigurePoints)
        throw RangeError(QStringLiteral("Range check error"));
    TAbstractElement::Draw(Painter, ViewPort, M);
    // Sized again here so that the loop stays inside FBuffer even if Points has changed length
    // since SetPoints.
    EnsurePointBuffer();
    for (int i = 0; i < Points.Count(); ++i)
        FBuffer[i] = Pixel(ViewPort, M, Points.GetX(i), Points.GetY(i));
}

// Replaces all points, so an element without "point" children ends up with none. Other children
// are skipped, and 0 is the fallback for a coordinate.
void TPolyElement::LoadPoints(const XmlNode &Element)
{
    TDoublePtList list;
    for (const XmlNode &child : Element.childElements()) {
        if (child.name() != QLatin1String("point"))
            continue;
        list.AddXY(FigureAttrToFloat(NumberAttr(child, "x", TNumberReading::Float), 0),
                   FigureAttrToFloat(NumberAttr(child, "y", TNumberReading::Float), 0));
    }
    SetPoints(list);
}

void TPolyElement::SavePoints(XmlNode &Element)
{
    for (int i = 0; i < Points.Count(); ++i) {
        XmlNode p = Element.appendElement(QStringLiteral("point"));
        p.setAttribute(QStringLiteral("x"), FloatToTrimmedStr(Points.GetX(i)));
        p.setAttribute(QStringLiteral("y"), FloatToTrimmedStr(Points.GetY(i)));
    }
}

void TPolygonElement::LoadFromXML(const XmlNode &X)
{
    LoadCommonXML(X);
    ForeColor = FigureAttrToColor(X.attribute(QStringLiteral("color")), clBlack);
    BackColor = FigureAttrToColor(X.attribute(QStringLiteral("backcolor")), clWhite);
    FillStyle = FillStyleFromText(X.attribute(QStringLiteral("fill")));
    SetWidth(ExpressionAttr(X, "width", ScaleX, QStringLiteral("0")));
    SetHeight(ExpressionAttr(X, "height", ScaleY, QStringLiteral("0")));
    Style = LineStyleFromText(X.attribute(QStringLiteral("style")));
    LoadPoints(X);
}

void TPolygonElement::SaveToXML(XmlNode &Parent)
{
    XmlNode x = Parent.appendElement(QStringLiteral("polygon"));
    SaveCommonXML(x);
    x.setAttribute(QStringLiteral("color"), ColorToString(ForeColor));
    x.setAttribute(QStringLiteral("backcolor"), ColorToString(BackColor));
    x.setAttribute(QStringLiteral("fill"), FillStyleText(FillStyle));
    x.setAttribute(QStringLiteral("width"), GetWidthText());
    x.setAttribute(QStringLiteral("height"), GetHeightText());
    x.setAttribute(QStringLiteral("style"), LineStyleText(Style));
    SavePoints(x);
}

void TPolygonElement::Draw(TShapePainter &Painter, const TViewPort &ViewPort, TMatrix &M)
{
    if (!Visible)
        return;
    TPolyElement::Draw(Painter, ViewPort, M);
    Painter.SetForeColor(ForeColor);
    Painter.SetBackColor(BackColor);
    Painter.SetLineStyle(Style, ForeColor);
    DrawOutline(Painter, FBuffer, int(FBuffer.size()));
    Painter.SetLineStyle(lnSolid, ForeColor);
}

// Tests in world coordinates: the points are mapped through M first, and X and Y are used as
// given. FillStyle plays no part.
bool TPolygonElement::HitTest(const TViewPort &, TMatrix &M, double X, double Y)
{
    ApplyTransform(M);
    TDoublePtList mapped;
    for (int i = 0; i < Points.Count(); ++i) {
        const QPointF p = TransformPoint(M, Points.GetX(i), Points.GetY(i));
        mapped.AddXY(p.x(), p.y());
    }
    return mapped.PointInPolygon(X, Y);
}

// Field 2 holds the count n, the pairs follow from field 3, and the fill comes after them. For n 3
// the pairs are fields 3 to 8 and the fill is field 9, hence the minimum of 2n + 3 fields.
void TPolygonElement::LoadFromText(const QString &Line)
{
    const QStringList f = TLegacyFields::Split(Line);
    const double h = LegacyFigureHeight(*this);
    const int n = TLegacyFields::IntField(f, 2, Line);
    // The count is checked against the fields given before any point is read.
    if (n < 0 || n > MaxFigurePoints || qint64(n) * 2 + 3 > f.size())
        throw TarnwellError(QStringLiteral("Bad point count %1 in Figure ZYL <%2>").arg(n).arg(Line));
    TDoublePtList list;
    for (int k = 1; k <= n; ++k)
        list.AddXY(LegacyToFigureXF(TLegacyFields::FloatField(f, 2 * k + 1, Line)),
                   h - LegacyToFigureYF(TLegacyFields::FloatField(f, 2 * k + 2, Line)));
    // A provisional position; the corner found by the normalization replaces it below.
    if (n > 0) {
        SetPositionX(list.GetX(n - 1));
        SetPositionY(list.GetY(n - 1));
    }
    // With the insertion point at local (0, 0), the position set from corner is where the box's
    // smallest x and y lie. Without points the corner is (0, 0).
    SetInsertionX(0);
    SetInsertionY(0);
    QPointF corner;
    SetPointsNormalized(list, corner);
    SetPositionX(corner.x());
    SetPositionY(corner.y());
    FillStyle = ParseLegacyFill(TLegacyFields::Field(f, 2 * n + 3, Line), *this);
}

TPolylineElement::TPolylineElement(TAbstractElement *Parent) : TPolyElement(Parent)
{
    HasBrush = false;
}

void TPolylineElement::LoadFromXML(const XmlNode &X)
{
    LoadCommonXML(X);
    ForeColor = FigureAttrToColor(X.attribute(QStringLiteral("color")), clBlack);
    SetWidth(ExpressionAttr(X, "width", ScaleX, QStringLiteral("0")));
    SetHeight(ExpressionAttr(X, "height", ScaleY, QStringLiteral("0")));
    Style = LineStyleFromText(X.attribute(QStringLiteral("style")));
    LoadPoints(X);
}

void TPolylineElement::SaveToXML(XmlNode &Parent)
{
    XmlNode x = Parent.appendElement(QStringLiteral("polyline"));
    SaveCommonXML(x);
    x.setAttribute(QStringLiteral("color"), ColorToString(ForeColor));
    x.setAttribute(QStringLiteral("width"), GetWidthText());
    x.setAttribute(QStringLiteral("height"), GetHeightText());
    x.setAttribute(QStringLiteral("style"), LineStyleText(Style));
    SavePoints(x);
}

void TPolylineElement::Draw(TShapePainter &Painter, const TViewPort &ViewPort, TMatrix &M)
{
    if (!Visible)
        return;
    TPolyElement::Draw(Painter, ViewPort, M);
    Painter.SetForeColor(ForeColor);
    Painter.SetLineStyle(Style, ForeColor);
    // Unlike the polygon, no back colour is set, as there is no area to fill.
    Painter.Polyline(FBuffer, int(FBuffer.size()));
    Painter.SetLineStyle(lnSolid, ForeColor);
}

// Tests each segment as TLineElement does: the foot of the perpendicular must lie within the
// segment and the distance within r. The loop joins each point to the one before it, so there is
// no closing segment, and fewer than two points are never hit.
bool TPolylineElement::HitTest(const TViewPort &ViewPort, TMatrix &M, double X, double Y)
{
    ApplyTransform(M);
    // The margin is in pixels and converted to world units: a PenWidth of 1 gives 3 pixels in each
    // direction.
    const int tol = PenWidth + 2;
    const QPointF w = ViewPort.WindowToWorldSize(tol, tol);
    const double r = std::hypot(w.x(), w.y());
    for (int i = 1; i < Points.Count(); ++i) {
        const QPointF p = TransformPoint(M, Points.GetX(i - 1), Points.GetY(i - 1));
        const QPointF q = TransformPoint(M, Points.GetX(i), Points.GetY(i));
        const double dx = q.x() - p.x(), dy = q.y() - p.y();
        const double l2 = dx * dx + dy * dy;
        // Repeated points form a segment of no length, which is skipped to avoid dividing by zero;
        // its neighbours are still tested.
        if (l2 <= 0)
            continue;
        const double t = ((X - p.x()) * dx + (Y - p.y()) * dy) / l2;
        if (t >= 0 && t <= 1 && std::abs((p.y() - Y) * dx - (p.x() - X) * dy) / std::sqrt(l2) <= r)
            return true;
    }
    return false;
}
