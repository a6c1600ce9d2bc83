/*
 * Answers the grading rules' questions about drawn circles, points, regions and closed shapes, and
 * gives text, region and rectangle records their own loading, saving or display steps. A rule's
 * property name is checked against a small table here and then against the base record, and
 * GetProperty computes the value from the defining points. Tests that take another record look it
 * up by reference and ask it for its points, or hand the question over to it. Nearness is mostly
 * judged in fractions of the axis ranges, while a circle's radius and containment are computed in
 * graph units, so each test must keep its two sides in the same units.
 */
#include "graphobjects/ZynXYGraphEditShapes.h"

#include "answer/ZynOrderedPairVariantType.h"
#include "graphframe/GraphObjectFactory.h"
#include "graphframe/GraphObjectGeometry.h"
#include "graphframe/GraphTextObject.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"

#include <cmath>

namespace {

// A fraction of an axis range: on an axis from 0 to 10 it allows an error of 0.3, on one from 0 to
// 100 an error of 3.
constexpr double Tol = DrawnDistanceTolerance;

const TZynPropInfo CircleProps[] = {
    {"HasCenter", 1}, {"HasRadius", 1}, {"CenterX", 0}, {"CenterY", 0},
    {"Radius", 0}, {"Contains", 1}, {"DoesNotContain", 1}, {"IsCircle", 1},
};

const TZynPropInfo PointProps[] = {{"X", 0}, {"Y", 0}, {"HasX", 1}, {"HasY", 1}, {"Intersects", 1}};

// Property and type names compare case-blind, so a rule may write "centerx" for "CenterX".
bool Is(const QString &A, const char *B)
{
    return A.compare(QLatin1String(B), Qt::CaseInsensitive) == 0;
}

// The result is in the units of its arguments, so both points must be in graph units or both
// normalised.
double Distance(const TKivGraphPt &A, const TKivGraphPt &B)
{
    return std::hypot(A.X - B.X, A.Y - B.Y);
}

} // namespace

// ---- circle

TZynXYGraphEditCircle::TZynXYGraphEditCircle(IZynDrawnObjectOwner *Grapher) : TZynXYGraphEditObject(Grapher)
{
    TypeName = QStringLiteral("circle");
}

// Point 0 is the centre and point 1 lies on the circle; the radius is their distance in graph
// units. Raises with fewer than two points, so callers can use the outputs without checking them.
void TZynXYGraphEditCircle::Geometry(TKivGraphPt &Center, TKivGraphPt &OnCircle, double &Radius) const
{
    if (GetPointCount() < 2)
        throw RangeError(QStringLiteral("The circle %1 needs two points").arg(Name));
    Center = GetPoint(0).GetPoint();
    OnCircle = GetPoint(1).GetPoint();
    Radius = Distance(Center, OnCircle);
}

void TZynXYGraphEditCircle::CheckProperty(const QString &PropName, int ArgCount)
{
    // A name found in the table has its argument count checked there; any other name goes to the
    // base, which raises for one it does not know either.
    if (!CheckInTable(CircleProps, int(std::size(CircleProps)), PropName, ArgCount))
        TZynXYGraphEditObject::CheckProperty(PropName, ArgCount);
}

// Radii are measured on the X scale.
bool TZynXYGraphEditCircle::HasRadius(double R)
{
    TKivGraphPt c, p;
    double radius;
    Geometry(c, p, radius);
    // The start of the axis cancels out in the difference, leaving the error in the radius as a
    // fraction of the X range. On 0 to 10, a drawn radius of 4.8 matches 5, since 0.02 is within
    // 0.03.
    return std::abs(NormX(R) - NormX(radius)) <= Tol;
}

// Inside shrinks the limit and outside widens it, so a point exactly on the circle is neither
// contained nor not contained. With an X range of 10 and radius 5 the limits are 4.9995 and
// 5.0005.
bool TZynXYGraphEditCircle::Contains(const Variant &Arg, bool Inside)
{
    TKivGraphPt c, p;
    double radius;
    Geometry(c, p, radius);
    // The margin is 0.005 divided by the X range, in graph units: an odd unit,
    // but stored gradings were made with it.
    const double limit = radius + (Inside ? -1 : 1) * NormXLength(0.005);
    auto ok = [&](const TKivGraphPt &Q) { return Inside ? Distance(Q, c) <= limit : Distance(Q, c) >= limit; };
    if (IsObjectRef(Arg)) {
        TZynXYGraphEditObject *other = FindObjectRef(Arg);
        if (!other)
            return false;
        // Each curve point of the other record has to pass; the first that does not settles the
        // answer.
        for (const TKivGraphPt &q : other->GetCurvePoints())
            if (!ok(q))
                return false;
        return true;
    }
    if (VarIsOrderedPair(Arg))
        return ok(PairPoint(Arg));
    return false;
}

Variant TZynXYGraphEditCircle::GetProperty(const QString &PropName, const Variant &ArgsValue)
{
    // The base is asked first, and an answer it gives stands; the names below are reached when it
    // returns empty.
    Variant result = TZynXYGraphEditObject::GetProperty(PropName, ArgsValue);
    if (!result.isEmpty())
        return result;
    const VariantArray args = DrawnPropertyArgs(ArgsValue);
    auto need = [&](int N) {
        if (int(args.size()) < N)
            RaiseTooFewArguments(PropName, N);
    };
    TKivGraphPt c, p;
    double radius;
    if (Is(PropName, "HasCenter")) {
        need(2);
        Geometry(c, p, radius);
        return XEquals(c.X, args[0].ToDouble()) && YEquals(c.Y, args[1].ToDouble());
    }
    if (Is(PropName, "HasRadius")) {
        need(1);
        return HasRadius(args[0].ToDouble());
    }
    if (Is(PropName, "CenterX") || Is(PropName, "CenterY") || Is(PropName, "Radius")) {
        Geometry(c, p, radius);
        return Is(PropName, "CenterX") ? c.X : Is(PropName, "CenterY") ? c.Y : radius;
    }
    if (Is(PropName, "Contains") || Is(PropName, "DoesNotContain")) {
        need(1);
        return Contains(args[0], Is(PropName, "Contains"));
    }
    if (Is(PropName, "IsCircle")) {
        need(2);
        if (!VarIsOrderedPair(args[0]))
            return false;
        Geometry(c, p, radius);
        const TKivGraphPt centre = PairPoint(args[0]);
        const double r = args[1].ToDouble();
        double x0, x1, y0, y1;
        GetRanges(x0, x1, y0, y1);
        // The tolerance turned back into graph units, separately per axis, because the comparison
        // with the given circle is done in graph units.
        const double ex = Tol * (x1 - x0), ey = Tol * (y1 - y0);
        if (!(std::abs(centre.X - c.X) <= ex && std::abs(centre.Y - c.Y) <= ey))
            return false;
        // Does the given circle pass through the box around the drawn point?
        const TKivGraphPt corners[4] = {{p.X - ex, p.Y - ey}, {p.X + ex, p.Y - ey}, {p.X - ex, p.Y + ey},
                                        {p.X + ex, p.Y + ey}};
        double d[4];
        // Each value is negative for a corner inside the given circle and positive for one
        // outside. A change of sign among the corners means the circle cuts the box. With both
        // ranges 10, centre (0,0), r 5 and drawn point (5,0), the corner (4.7,-0.3) gives about
        // -0.29 and (5.3,-0.3) about +0.31, so the answer is true.
        for (int i = 0; i < 4; ++i)
            d[i] = Distance(corners[i], centre) - r;
        // A first corner exactly on the circle has no sign to compare the others with, so it is
        // settled here.
        if (d[0] == 0)
            return true;
        for (int i = 1; i < 4; ++i)
            if (d[0] > 0 ? d[i] <= 0 : d[i] >= 0)
                return true;
        return false;
    }
    RaiseInvalidProperty(PropName);
}

bool TZynXYGraphEditCircle::PassesThrough(double X, double Y)
{
    TKivGraphPt c, p;
    double radius;
    Geometry(c, p, radius);
    // The point is on the circle when its distance from the centre would pass as the radius, which
    // applies the same tolerance as HasRadius.
    return HasRadius(Distance(GraphPt(X, Y), c));
}

Variant TZynXYGraphEditCircle::TestRelation(int Kind, const Variant &Arg)
{
    TZynXYGraphEditObject *other = IsObjectRef(Arg) ? FindObjectRef(Arg) : nullptr;
    // The extent test below suits a single point; for an argument of another sort the base
    // decides.
    if (!other || other->GetPointCount() != 1)
        return TZynXYGraphEditObject::TestRelation(Kind, Arg);
    TKivGraphPt c, p;
    double r;
    Geometry(c, p, r);
    const TKivGraphPt q = other->GetPoint(0).GetPoint();
    const double tx = NormXLength(0.0001), ty = NormYLength(0.0001);
    // The whole circle must lie on the asked side, not just its centre. With centre (5,5) and r 2,
    // the circle is right of a point at X 2, because 2 is less than 3, but not of one at X 4.
    switch (Kind) {
    case 0: return q.X + tx < c.X - r;
    case 1: return q.X - tx > c.X + r;
    case 2: return q.Y + ty < c.Y - r;
    default: return q.Y - ty > c.Y + r;
    }
}

bool TZynXYGraphEditCircle::IsTangentTo(const VariantArray &Args)
{
    if (Args.size() != 1 || !IsObjectRef(Args[0]))
        return false;
    TZynXYGraphEditObject *other = FindObjectRef(Args[0]);
    if (!other)
        return false;
    TKivGraphPt c, p;
    double r;
    Geometry(c, p, r);
    const TKivGraphPtArray q = Norm(other->GetPathPoints());
    c = Norm(c);
    // The radius in normalised units: an ellipse on a graph that is not square.
    const double rn = Distance(c, Norm(p));
    for (size_t j = 1; j < q.size(); ++j) {
        // The two points lie on either side of a gap, and a line between them is not drawn, so it
        // must not count as a tangent.
        if (!other->JoinedBefore(j))
            continue;
        const double dx = q[j].X - q[j - 1].X, dy = q[j].Y - q[j - 1].Y;
        // A vertical piece has no slope to divide by; it touches where its X equals the circle's
        // leftmost or rightmost X.
        if (std::abs(dx) <= 1e-16) {
            if (std::abs(q[j].X - (c.X + rn)) <= Tol || std::abs(q[j].X - (c.X - rn)) <= Tol)
                return true;
            continue;
        }
        const double m = dy / dx, b = q[j].Y - m * q[j].X;
        // The line y = mx + b touches a circle when its distance from the centre equals the
        // radius; squaring and multiplying by m * m + 1 avoids the root and the division. For
        // centre (0.5,0.5), radius 0.2 and the line y = 0.7, both sides are 0.04.
        const double lhs = (b - c.Y + m * c.X) * (b - c.Y + m * c.X), rhs = (m * m + 1) * rn * rn;
        if (std::abs(lhs - rhs) <= Tol)
            return true;
    }
    return false;
}

// ---- point and region

TZynXYGraphEditPoint::TZynXYGraphEditPoint(IZynDrawnObjectOwner *Grapher) : TZynXYGraphEditObject(Grapher)
{
    TypeName = QStringLiteral("point");
}

// Raises when the record has no point; the message uses TypeName because the region class shares
// this method.
TKivGraphPt TZynXYGraphEditPoint::Position() const
{
    if (GetPointCount() < 1)
        throw RangeError(QStringLiteral("The %1 %2 has no point").arg(TypeName, Name));
    return GetPoint(0).GetPoint();
}

void TZynXYGraphEditPoint::CheckProperty(const QString &PropName, int ArgCount)
{
    if (!CheckInTable(PointProps, int(std::size(PointProps)), PropName, ArgCount))
        TZynXYGraphEditObject::CheckProperty(PropName, ArgCount);
}

Variant TZynXYGraphEditPoint::GetProperty(const QString &PropName, const Variant &ArgsValue)
{
    const VariantArray args = DrawnPropertyArgs(ArgsValue);
    // Intersects, X and Y are answered before the base is asked, so a base answer to these names
    // cannot take their place.
    if (Is(PropName, "Intersects")) {
        const TKivGraphPt p = Position();
        // Exactly two pairs stand for a segment, and the distance to it is taken in normalised
        // units so that both axes weigh alike. In other cases the first argument alone decides.
        if (args.size() == 2 && VarIsOrderedPair(args[0]) && VarIsOrderedPair(args[1])) {
            const TKivGraphPt n = Norm(p);
            return PointToSegmentDistance(Norm(PairPoint(args[0])), Norm(PairPoint(args[1])), false, n.X, n.Y) <=
                   Tol;
        }
        if (!args.empty() && VarIsOrderedPair(args[0])) {
            const TKivGraphPt q = PairPoint(args[0]);
            return HasPoint(q.X, q.Y);
        }
        if (!args.empty() && IsObjectRef(args[0])) {
            TZynXYGraphEditObject *other = FindObjectRef(args[0]);
            // The other record judges whether it runs through this point, by its own
            // PassesThrough; an unresolved reference gives false.
            return other && other->PassesThrough(p.X, p.Y);
        }
        return false;
    }
    if (Is(PropName, "X"))
        return Position().X;
    if (Is(PropName, "Y"))
        return Position().Y;
    Variant result = TZynXYGraphEditObject::GetProperty(PropName, ArgsValue);
    if (!result.isEmpty())
        return result;
    if (Is(PropName, "HasX") || Is(PropName, "HasY")) {
        if (args.empty())
            RaiseTooFewArguments(PropName, 1);
        const TKivGraphPt p = Position();
        return Is(PropName, "HasX") ? XEquals(p.X, args[0].ToDouble()) : YEquals(p.Y, args[0].ToDouble());
    }
    RaiseInvalidProperty(PropName);
}

Variant TZynXYGraphEditPoint::TestRelation(int Kind, const Variant &Arg)
{
    TZynXYGraphEditObject *other = IsObjectRef(Arg) ? FindObjectRef(Arg) : nullptr;
    // A point right of a circle is the circle left of the point: the curved
    // kinds answer about a point themselves.
    if (other && other != this && (Is(other->TypeName, "circle") || Is(other->TypeName, "parabola")))
        return other->TestRelation(Kind ^ 1, Variant(QStringLiteral("@") + Name));
    return TZynXYGraphEditObject::TestRelation(Kind, Arg);
}

TZynXYGraphEditRegion::TZynXYGraphEditRegion(IZynDrawnObjectOwner *Grapher) : TZynXYGraphEditPoint(Grapher)
{
    TypeName = QStringLiteral("region");
    Color = TGraphSettings().RegionObjectColor;
}

void TZynXYGraphEditRegion::LoadFromXML(const XmlNode &Element)
{
    TZynXYGraphEditPoint::LoadFromXML(Element);
    // Set again after the base has loaded, so a colour read from the element does not replace the
    // region colour.
    Color = TGraphSettings().RegionObjectColor;
}

// ---- closed shapes and text

Variant TZynXYGraphEditStrictShape::GetProperty(const QString &PropName, const Variant &Args)
{
    Variant result = TZynXYGraphEditObject::GetProperty(PropName, Args);
    // An empty base answer becomes an error here, since these shapes add no properties of their
    // own. The polygon derives directly from the base record and does not get this step.
    if (result.isEmpty())
        RaiseInvalidProperty(PropName);
    return result;
}

TZynXYGraphEditTriangle::TZynXYGraphEditTriangle(IZynDrawnObjectOwner *Grapher)
    : TZynXYGraphEditStrictShape(Grapher)
{
    TypeName = QStringLiteral("triangle");
}

TZynXYGraphEditRectangle::TZynXYGraphEditRectangle(IZynDrawnObjectOwner *Grapher)
    : TZynXYGraphEditStrictShape(Grapher)
{
    TypeName = QStringLiteral("rectangle");
}

TKivGraphPtArray TZynXYGraphEditRectangle::GetVertices()
{
    const TKivGraphPtArray p = GetPointArray();
    if (p.size() < 2)
        return p;
    // The two stored points are opposite corners, and the result walks round the outline so that
    // neighbours share a side: (1,2) and (4,6) give (1,2), (1,6), (4,6), (4,2).
    return {p[0], GraphPt(p[0].X, p[1].Y), p[1], GraphPt(p[1].X, p[0].Y)};
}

void TZynXYGraphEditRectangle::LoadFromXML(const XmlNode &Element)
{
    TZynXYGraphEditStrictShape::LoadFromXML(Element);
    // Rectangles stored in the records' default blue are shown in the
    // toolkit's rectangle green, as they always were.
    if (Color == DrawnObjectDefaultColor)
        Color = TGraphSettings().RectangleObjectColor;
}

TZynXYGraphEditPolygon::TZynXYGraphEditPolygon(IZynDrawnObjectOwner *Grapher) : TZynXYGraphEditObject(Grapher)
{
    TypeName = QStringLiteral("polygon");
}

TZynXYGraphEditText::TZynXYGraphEditText(IZynDrawnObjectOwner *Grapher) : TZynXYGraphEditStrictShape(Grapher)
{
    TypeName = QStringLiteral("text");
}

void TZynXYGraphEditText::SaveToXML(XmlNode &Element) const
{
    TZynXYGraphEditStrictShape::SaveToXML(Element);
    Element.setAttribute(QStringLiteral("text"), Text);
}

void TZynXYGraphEditText::LoadFromXML(const XmlNode &Element)
{
    TZynXYGraphEditStrictShape::LoadFromXML(Element);
    // The words are kept in their own attribute, under the same name that SaveToXML writes; the
    // base handles the rest.
    Text = Element.attribute(QStringLiteral("text"));
}

IEditableGraphObject *TZynXYGraphEditText::CreateGraphObject(TGraphManager &Manager)
{
    IEditableGraphObject *obj = TZynXYGraphEditStrictShape::CreateGraphObject(Manager);
    // The text is handed over when the base made an object and its component is a text object;
    // otherwise the base's result is returned unchanged, including none.
    if (auto *text = obj ? dynamic_cast<TGraphTextObject *>(obj->GetComponent()) : nullptr)
        text->SetText(Text);
    return obj;
}
