/*
 * Holds the behaviour that the drawn-object records share: their points, the named properties
 * asked of them, their XML form and their transfer to a live graph object. Points are stored as
 * texts and evaluated whenever they are read, as expressions through the owning grapher or as
 * plain numbers, depending on UseExpr. GetProperty maps a name to a geometric test, which takes
 * its points from GetPointArray, GetCurvePoints, GetVertices or GetPathPoints, so a subclass
 * changes many answers by overriding one of these. Most tolerant tests first normalise to the axis
 * ranges from GetRanges. JoinedBefore tells the segment walks where a path breaks off.
 */
#include "graphobjects/ZynXYGraphEditObject.h"

#include "engine/ZynAttrReaders.h"

#include "answer/ZynOrderedPairVariantType.h"
#include "graphframe/GraphManager.h"
#include "graphframe/GraphObjectGeometry.h"
#include "graphframe/GraphObjectKinds.h"
#include "graphframe/GraphTextObject.h"
#include "graphobjects/ZynXYGraphEditCurve.h"
#include "graphobjects/ZynXYGraphEditLine.h"
#include "graphobjects/ZynXYGraphEditShapes.h"
#include "platform/FloatChecks.h"
#include "platform/FloatText.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// A fraction of the axis range, meant for normalised coordinates; YAtX and XAtY multiply it by the
// range to get graph units.
constexpr double Tol = DrawnDistanceTolerance;
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Names with the fewest arguments they take. The -1 of HasVertices lets every count through to
// GetProperty, which answers false for an empty list. IsConcave and IsConvex are answered by
// GetProperty but left out here, so a kind that supports them lists them in its own table.
const TZynPropInfo BaseProps[] = {
    {"HasPoint", 2}, {"IsRightOf", 1}, {"IsLeftOf", 1}, {"IsAbove", 1}, {"IsBelow", 1},
    {"YMinEndPt", 0}, {"YMaxEndPt", 0}, {"XMinEndPt", 0}, {"XMaxEndPt", 0},
    {"YMinPt", 0}, {"YMaxPt", 0}, {"XMinPt", 0}, {"XMaxPt", 0},
    {"YMinEndPt.x", 0}, {"YMaxEndPt.x", 0}, {"XMinEndPt.x", 0}, {"XMaxEndPt.x", 0},
    {"YMinPt.x", 0}, {"YMaxPt.x", 0}, {"XMinPt.x", 0}, {"XMaxPt.x", 0},
    {"YMinEndPt.y", 0}, {"YMaxEndPt.y", 0}, {"XMinEndPt.y", 0}, {"XMaxEndPt.y", 0},
    {"YMinPt.y", 0}, {"YMaxPt.y", 0}, {"XMinPt.y", 0}, {"XMaxPt.y", 0},
    {"PassesThrough", 1}, {"X", 1}, {"Y", 1}, {"FofX", 1}, {"FofY", 1}, {"Intersects", 1},
    {"MidPt", 0}, {"MidPt.x", 0}, {"MidPt.y", 0}, {"IntPt", 0}, {"IntPt.x", 0}, {"IntPt.y", 0},
    {"XIntercept", 0}, {"YIntercept", 0}, {"HasVertices", -1},
    {"HasNegativeXIntercept", 0}, {"HasNegativeYIntercept", 0}, {"HasPositiveXIntercept", 0},
    {"HasPositiveYIntercept", 0}, {"IsTangentTo", 1}, {"IsDashed", 0}, {"IsSolid", 0},
    {"HasNoInflections", 0}, {"SlopeIncreasingDecreasing", 0}, {"SlopeDecreasingIncreasing", 0},
};
static_assert(std::size(BaseProps) == 54);

bool Is(const QString &A, const char *B)
{
    return A.compare(QLatin1String(B), Qt::CaseInsensitive) == 0;
}

// Lets a property that needs one coordinate take a whole pair: Y asked with (2, 5) uses the 2, X
// asked with it uses the 5.
double ArgNumber(const Variant &V, bool TakeY)
{
    if (VarIsOrderedPair(V))
        return (TakeY ? VarOrderedPairItem2(V) : VarOrderedPairItem1(V)).ToDouble();
    return V.ToDouble();
}

// The direction of a segment in degrees, 0 <= A < 360; 90 without a
// horizontal extent.
double Direction(const TKivGraphPt &A, const TKivGraphPt &B)
{
    const double dx = B.X - A.X, dy = B.Y - A.Y;
    // Up, down and coinciding points all give 90, so a vertical segment has one direction
    // whichever way it was drawn.
    if (dx == 0)
        return 90;
    // atan2 gives -180 to 180, and the negative half is moved up: from (0, 0) to (-1, -1) it is
    // -135, which becomes 225.
    double a = std::atan2(dy, dx) * 180 / M_PI;
    if (a < 0)
        a += 360;
    // A tiny negative angle plus 360 can round to exactly 360, which has to fold back to 0.
    return a >= 360 ? a - 360 : a;
}

// Grid of the relation tests: normalised coordinates times 1000, clamped.
struct TGridPt {
    long X, Y;
};

// The visible axis range maps to 0..1000, so 0.25 becomes 250. Values beyond -1000..1000 are
// pulled to that limit, which keeps every grid point inside the far corners at 2000 that
// TestRelation adds. NaN lands on 0, because lround has no defined result for it.
long GridCoord(double V)
{
    if (std::isnan(V))
        return 0;
    return long(std::lround(std::clamp(V * 1000, -1000.0, 1000.0)));
}

// The alternate (even-odd) rule, as a polygon region is filled; a point on
// the left or top edge of a pixel span is inside, as region hit tests count.
bool PtInPolygon(const std::vector<TGridPt> &Poly, TGridPt P)
{
    bool inside = false;
    // Testing the centre of the pixel keeps the ray off every integer vertex, so no vertex is
    // counted twice. In the square from (0, 0) to (10, 10) the point (0, 0) is inside and (10, 10)
    // is outside.
    const double px = P.X + 0.5, py = P.Y + 0.5;
    for (size_t i = 0, j = Poly.size() - 1; i < Poly.size(); j = i++) {
        const double yi = Poly[i].Y, yj = Poly[j].Y;
        // The edge spans the ray only when its ends lie on different sides, which also means that
        // yj - yi below is never zero.
        if ((yi > py) != (yj > py)) {
            const double x = Poly[i].X + (py - yi) * (Poly[j].X - Poly[i].X) / (yj - yi);
            if (px < x)
                inside = !inside;
        }
    }
    return inside;
}

} // namespace

// Brings the three forms of an argument value to one list: nothing gives an empty list, an array
// its elements, and a single value a list of one.
VariantArray DrawnPropertyArgs(const Variant &Args)
{
    if (Args.isEmpty())
        return {};
    if (Args.isArray())
        return Args.AsArray();
    return {Args};
}

// Callers test with VarIsOrderedPair first; the items are converted to numbers without a check
// here.
TKivGraphPt PairPoint(const Variant &Pair)
{
    return GraphPt(VarOrderedPairItem1(Pair).ToDouble(), VarOrderedPairItem2(Pair).ToDouble());
}

Variant PointPair(const TKivGraphPt &P)
{
    return VarOrderedPairCreate(Variant(P.X), Variant(P.Y));
}

TZynXYGraphEditObject::TZynXYGraphEditObject(IZynDrawnObjectOwner *Grapher) : Grapher(Grapher) {}

TZynXYGraphEditObject::~TZynXYGraphEditObject() = default;

// The evaluator reads UseExpr when it is called, not when the point is added, so changing the flag
// changes how existing points are read. It also holds this record, so it must not be called after
// the record is gone.
TKivGraphExprPt &TZynXYGraphEditObject::AddPoint()
{
    auto pt = std::make_unique<TKivGraphExprPt>();
    // An author's text is an expression of the problem; anything else is a
    // plain number, whoever wrote it.
    pt->Evaluator = [this](const QString &Text) {
        if (UseExpr && Grapher)
            return Grapher->EvaluateText(Text);
        double v = 0;
        if (!TryStrToFloat(Text, v))
            throw ConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(Text));
        return v;
    };
    // Each point is allocated on its own, so the returned reference stays valid when later points
    // make the vector grow.
    FPoints.push_back(std::move(pt));
    return *FPoints.back();
}

TKivGraphExprPt &TZynXYGraphEditObject::GetPoint(int Index) const
{
    if (Index < 0 || Index >= GetPointCount())
        throw RangeError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return *FPoints[size_t(Index)];
}

// Evaluates every point anew on each call; a text that cannot be evaluated raises out of here and
// out of the test that asked.
TKivGraphPtArray TZynXYGraphEditObject::GetPointArray() const
{
    TKivGraphPtArray pts;
    pts.reserve(FPoints.size());
    for (const auto &p : FPoints)
        pts.push_back(p->GetPoint());
    return pts;
}

void TZynXYGraphEditObject::GetRanges(double &XMin, double &XMax, double &YMin, double &YMax)
{
    // Without a grapher, or when it has no ranges to give, both axes count as 0 to 10.
    if (!Grapher || !Grapher->GetAxisRanges(XMin, XMax, YMin, YMax)) {
        XMin = YMin = 0;
        XMax = YMax = 10;
    }
    // Dividing by an empty range would turn every test into inf or NaN.
    if (!(std::isfinite(XMin) && std::isfinite(XMax) && std::isfinite(YMin) && std::isfinite(YMax)) ||
        XMax == XMin || YMax == YMin)
        throw InvalidOpError(QStringLiteral("The graph's axis range is empty or not a number"));
}

// Maps the axis range to 0..1, with values outside it falling below 0 or above 1: on an axis from
// -10 to 10, X = 5 gives 15 / 20 = 0.75.
double TZynXYGraphEditObject::NormX(double X)
{
    double x0, x1, y0, y1;
    GetRanges(x0, x1, y0, y1);
    return (X - x0) / (x1 - x0);
}

double TZynXYGraphEditObject::NormY(double Y)
{
    double x0, x1, y0, y1;
    GetRanges(x0, x1, y0, y1);
    return (Y - y0) / (y1 - y0);
}

// For lengths rather than positions, so the start of the axis is not subtracted: a length of 5 on
// an axis from -10 to 10 is 0.25.
double TZynXYGraphEditObject::NormXLength(double V)
{
    double x0, x1, y0, y1;
    GetRanges(x0, x1, y0, y1);
    return V / (x1 - x0);
}

double TZynXYGraphEditObject::NormYLength(double V)
{
    double x0, x1, y0, y1;
    GetRanges(x0, x1, y0, y1);
    return V / (y1 - y0);
}

TKivGraphPt TZynXYGraphEditObject::Norm(const TKivGraphPt &P)
{
    return GraphPt(NormX(P.X), NormY(P.Y));
}

TKivGraphPtArray TZynXYGraphEditObject::Norm(const TKivGraphPtArray &Pts)
{
    TKivGraphPtArray out;
    out.reserve(Pts.size());
    for (const auto &p : Pts)
        out.push_back(Norm(p));
    return out;
}

// Measures the straight distance between the normalised points, unlike HasPoint, which allows the
// tolerance in x and y separately.
bool TZynXYGraphEditObject::PointNear(const TKivGraphPt &A, const TKivGraphPt &B)
{
    const TKivGraphPt a = Norm(A), b = Norm(B);
    return std::hypot(a.X - b.X, a.Y - b.Y) <= Tol;
}

bool TZynXYGraphEditObject::IsObjectRef(const Variant &V)
{
    return V.isString() && V.stringValue().startsWith(QLatin1Char('@'));
}

// Resolves "@name" in the own grapher and "@other:name" in the grapher called other. The leading @
// may be missing. Null comes back for a value that is not a string, a record without a grapher or
// an unknown grapher, so callers have to test the result.
TZynXYGraphEditObject *TZynXYGraphEditObject::FindObjectRef(const Variant &Ref)
{
    if (!Ref.isString() || !Grapher)
        return nullptr;
    QString s = Ref.stringValue();
    if (s.length() > 1 && s.startsWith(QLatin1Char('@')))
        s.remove(0, 1);
    const qsizetype colon = s.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        IZynDrawnObjectOwner *other = Grapher->FindGrapher(s.left(colon));
        return other ? other->FindObject(s.mid(colon + 1)) : nullptr;
    }
    return Grapher->FindObject(s);
}

void TZynXYGraphEditObject::RaiseInvalidProperty(const QString &PropName) const
{
    throw TarnwellError(QStringLiteral("@%1.%2 is not a valid property").arg(Name, PropName));
}

void TZynXYGraphEditObject::RaiseTooFewArguments(const QString &PropName, int Min) const
{
    throw TarnwellError(QStringLiteral("@%1.%2 needs at least %3 argument.").arg(Name, PropName).arg(Min));
}

// False means that the name is not in this table, which lets a subclass hand it on to its parent's
// check. A known name with too few arguments raises at once; extra arguments are not refused.
bool TZynXYGraphEditObject::CheckInTable(const TZynPropInfo *Table, int Count, const QString &PropName,
                                         int ArgCount) const
{
    for (int i = 0; i < Count; ++i) {
        if (Is(PropName, Table[i].Name)) {
            if (ArgCount < Table[i].MinArgs)
                RaiseTooFewArguments(PropName, Table[i].MinArgs);
            return true;
        }
    }
    return false;
}

void TZynXYGraphEditObject::CheckProperty(const QString &PropName, int ArgCount)
{
    if (!CheckInTable(BaseProps, int(std::size(BaseProps)), PropName, ArgCount))
        RaiseInvalidProperty(PropName);
}

// Every inner curve point must lie near the segment from the first to the last one. Two points are
// straight by definition, and fewer make no line.
bool TZynXYGraphEditObject::IsLinear()
{
    const TKivGraphPtArray pts = Norm(GetCurvePoints());
    if (pts.size() == 2)
        return true;
    if (pts.size() < 2)
        return false;
    // The negated comparison makes a NaN distance count as a bend.
    for (size_t i = 1; i + 1 < pts.size(); ++i)
        if (!(PointToSegmentDistance(pts.front(), pts.back(), false, pts[i].X, pts[i].Y) <= Tol))
            return false;
    return true;
}

// The base gives its defining points for curve, vertices and path alike. Curve points feed
// IsLinear, the curvature tests, YAtX, XAtY and TestRelation; path points feed crossings, slopes,
// tangency and the midpoint; vertices feed HasVertices. An override of the curve or path must keep
// its indexes in step with JoinedBefore, which is asked about positions in those lists.
TKivGraphPtArray TZynXYGraphEditObject::GetCurvePoints()
{
    return GetPointArray();
}

TKivGraphPtArray TZynXYGraphEditObject::GetVertices()
{
    return GetPointArray();
}

TKivGraphPtArray TZynXYGraphEditObject::GetPathPoints()
{
    return GetCurvePoints();
}

// Looks at the defining points only, not at the curve between them; PassesThrough is the test for
// that.
bool TZynXYGraphEditObject::HasPoint(double X, double Y)
{
    const double nx = NormX(X), ny = NormY(Y);
    for (const auto &p : GetPointArray())
        if (std::abs(NormX(p.X) - nx) <= Tol && std::abs(NormY(p.Y) - ny) <= Tol)
            return true;
    return false;
}

bool TZynXYGraphEditObject::PairOnSegment(const TKivGraphPt &P, const TKivGraphPt &A, const TKivGraphPt &B)
{
    const TKivGraphPt p = Norm(P);
    return PointToSegmentDistance(Norm(A), Norm(B), false, p.X, p.Y) <= Tol;
}

bool TZynXYGraphEditObject::PassesThrough(double X, double Y)
{
    const TKivGraphPtArray pts = Norm(GetPathPoints());
    const TKivGraphPt q = Norm(GraphPt(X, Y));
    // A path of one point has no segment to measure against, so the distance to the point itself
    // decides. An empty path falls through to false.
    if (pts.size() == 1)
        return std::hypot(pts[0].X - q.X, pts[0].Y - q.Y) <= Tol;
    for (size_t i = 1; i < pts.size(); ++i)
        if (JoinedBefore(i) && PointToSegmentDistance(pts[i - 1], pts[i], false, q.X, q.Y) <= Tol)
            return true;
    return false;
}

// The arguments choose the question: a pair asks whether the path passes through it, an object
// whether the two paths cross, two pairs whether the path crosses the segment between them, and an
// object with a pair whether both pass through that pair. Other combinations give false.
bool TZynXYGraphEditObject::Intersects(const VariantArray &Args)
{
    TKivGraphPt crossing;
    if (Args.size() == 1 && VarIsOrderedPair(Args[0])) {
        const TKivGraphPt p = PairPoint(Args[0]);
        return PassesThrough(p.X, p.Y);
    }
    if (Args.size() == 1 && IsObjectRef(Args[0])) {
        TZynXYGraphEditObject *other = FindObjectRef(Args[0]);
        if (!other)
            return false;
        return crossingOf(*other, crossing);
    }
    if (Args.size() == 2 && VarIsOrderedPair(Args[0]) && VarIsOrderedPair(Args[1])) {
        // An object of a single point has no segment that could cross anything.
        if (GetPointCount() <= 1)
            return false;
        const TKivGraphPt a = PairPoint(Args[0]), b = PairPoint(Args[1]);
        const TKivGraphPtArray own = GetPathPoints();
        for (size_t i = 1; i < own.size(); ++i)
            if (JoinedBefore(i) && SegmentIntersection(own[i - 1], own[i], a, b, crossing, Tol))
                return true;
        return false;
    }
    if (Args.size() == 2 && IsObjectRef(Args[0]) && VarIsOrderedPair(Args[1])) {
        TZynXYGraphEditObject *other = FindObjectRef(Args[0]);
        const TKivGraphPt p = PairPoint(Args[1]);
        return other && other->PassesThrough(p.X, p.Y) && PassesThrough(p.X, p.Y);
    }
    return false;
}

// Gives the crossing that crossingOf meets first, or an empty value when the argument is not one
// object reference, the object is unknown or the paths do not meet.
Variant TZynXYGraphEditObject::GetIntersectionPoint(const VariantArray &Args)
{
    if (Args.size() != 1 || !IsObjectRef(Args[0]))
        return {};
    TZynXYGraphEditObject *other = FindObjectRef(Args[0]);
    if (!other)
        return {};
    TKivGraphPt crossing;
    if (crossingOf(*other, crossing))
        return PointPair(crossing);
    return {};
}

// Tries each joined segment of this path against each joined one of the other and stops at the
// first hit. With several crossings the one reported is therefore the earliest along this object's
// path, and Crossing is meaningful only when the result is true.
bool TZynXYGraphEditObject::crossingOf(TZynXYGraphEditObject &Other, TKivGraphPt &Crossing)
{
    const TKivGraphPtArray own = GetPathPoints(), theirs = Other.GetPathPoints();
    for (size_t i = 1; i < own.size(); ++i) {
        if (!JoinedBefore(i))
            continue;
        for (size_t j = 1; j < theirs.size(); ++j)
            if (Other.JoinedBefore(j) && SegmentIntersection(own[i - 1], own[i], theirs[j - 1], theirs[j], Crossing, Tol))
                return true;
    }
    return false;
}

// Kind is 0 for horizontal, 1 for positive, 2 for negative, 3 for vertical and 4 for the slope
// Value. Every joined segment has to pass, so one stray piece fails the object, while a path
// without segments passes.
bool TZynXYGraphEditObject::TestSlope(int Kind, double Value)
{
    const TKivGraphPtArray pts = Norm(GetPathPoints());
    auto within = [](double A, double B) { return std::abs(A - B) <= DrawnAngleTolerance; };
    for (size_t i = 1; i < pts.size(); ++i) {
        if (!JoinedBefore(i))
            continue;
        bool ok = false;
        if (Kind == 4) {
            // The wanted slope becomes the segment from (0, 0) to (1, Value), normalised like the
            // path, so that both are distorted alike by the axis scales. With x to 10 and y to
            // 100, both from 0, slope 10 runs from (0, 0) to (0.1, 0.1), which is 45 degrees.
            ok = AngleBetweenSegments(pts[i - 1], pts[i], GraphPt(NormX(0), NormY(0)),
                                      GraphPt(NormX(1), NormY(Value))) <= DrawnAngleTolerance;
        } else {
            // Direction depends on which end was drawn first, so every case accepts an angle and
            // its opposite. On equal scales a segment from (4, 4) to (1, 1) has 225 degrees and
            // still counts as positive.
            const double a = Direction(pts[i - 1], pts[i]);
            switch (Kind) {
            case 0: ok = within(a, 0) || within(a, 180) || within(a, 360); break;
            case 1: ok = (a > 2 && a < 88) || (a > 182 && a < 268); break;
            case 2: ok = (a > 92 && a < 178) || (a > 272 && a < 358); break;
            case 3: ok = within(a, 90) || within(a, 270); break;
            default: break;
            }
        }
        if (!ok)
            return false;
    }
    return true;
}

bool TZynXYGraphEditObject::IsTangentTo(const VariantArray &Args)
{
    if (Args.empty() || !IsObjectRef(Args[0]))
        return false;
    TZynXYGraphEditObject *other = FindObjectRef(Args[0]);
    if (!other)
        return false;
    // These kinds have their own tangent test, so the question is turned round and this record is
    // passed by name. Name must therefore be one that the other object's FindObjectRef can
    // resolve.
    if (Is(other->TypeName, "circle") || Is(other->TypeName, "parabola"))
        return other->IsTangentTo({Variant(QStringLiteral("@") + Name)});
    const TKivGraphPtArray own = Norm(GetPathPoints()), theirs = Norm(other->GetPathPoints());
    for (size_t i = 1; i < own.size(); ++i)
        for (size_t j = 1; j < theirs.size(); ++j) {
            if (!JoinedBefore(i) || !other->JoinedBefore(j))
                continue;
            const TKivGraphPt &a = own[i - 1], &b = own[i], &c = theirs[j - 1], &d = theirs[j];
            // Between two straight pieces, touching means nearly parallel and with an end of one
            // close to the other.
            if (AngleBetweenSegments(a, b, c, d) > DrawnAngleTolerance)
                continue;
            if (PointToSegmentDistance(c, d, false, a.X, a.Y) <= Tol ||
                PointToSegmentDistance(c, d, false, b.X, b.Y) <= Tol ||
                PointToSegmentDistance(a, b, false, c.X, c.Y) <= Tol ||
                PointToSegmentDistance(a, b, false, d.X, d.Y) <= Tol)
                return true;
        }
    return false;
}

// Gives 1, -1 or 0 for each inner point, in the order of the points, as the slope grows, falls or
// stays within the tolerance. For the normalised points (0, 0), (0.1, 0.1) and (0.2, 0.4) the
// slopes are 1 and 3, so d2 is 2 / 0.1 = 20. Walked from right to left the same points also give
// 20, because both the slope change and the x step turn negative.
std::vector<int> TZynXYGraphEditObject::CurvatureSigns()
{
    const TKivGraphPtArray p = Norm(GetCurvePoints());
    std::vector<int> signs;
    for (size_t j = 1; j + 1 < p.size(); ++j) {
        // No bend is measured across a gap.
        if (!JoinedBefore(j) || !JoinedBefore(j + 1))
            continue;
        // Equal neighbouring x has no slope: the division raises.
        const double s1 = CheckedDivide(p[j].Y - p[j - 1].Y, p[j].X - p[j - 1].X);
        const double s2 = CheckedDivide(p[j + 1].Y - p[j].Y, p[j + 1].X - p[j].X);
        const double d2 = CheckedDivide(s2 - s1, p[j + 1].X - p[j].X);
        signs.push_back(d2 > DrawnCurvatureTolerance ? 1 : d2 < -DrawnCurvatureTolerance ? -1 : 0);
    }
    return signs;
}

// Flat stretches, with sign 0, are ignored; only a curve that bends both ways has an inflection.
// Two points or fewer cannot bend.
bool TZynXYGraphEditObject::HasNoInflections()
{
    if (GetCurvePoints().size() <= 2)
        return true;
    bool rising = false, falling = false;
    for (int s : CurvatureSigns()) {
        rising |= s > 0;
        falling |= s < 0;
    }
    return !(rising && falling);
}

// Accepts signs that are first positive and then negative, with zeros anywhere: 1, 0, 1, -1
// passes, while 1, -1, 1 fails at its last sign and -1, 1 at its first. Both bends have to occur.
bool TZynXYGraphEditObject::SlopeIncreasingDecreasing()
{
    if (GetCurvePoints().size() <= 2)
        return false;
    bool rising = false, falling = false;
    for (int s : CurvatureSigns()) {
        if (s > 0) {
            if (falling)
                return false;
            rising = true;
        } else if (s < 0) {
            if (!rising)
                return false;
            falling = true;
        }
    }
    return rising && falling;
}

// The mirror of SlopeIncreasingDecreasing: the negative signs must all come before the positive
// ones, and both must be there.
bool TZynXYGraphEditObject::SlopeDecreasingIncreasing()
{
    if (GetCurvePoints().size() <= 2)
        return false;
    bool rising = false, falling = false;
    for (int s : CurvatureSigns()) {
        if (s < 0) {
            if (rising)
                return false;
            falling = true;
        } else if (s > 0) {
            if (!falling)
                return false;
            rising = true;
        }
    }
    return rising && falling;
}

namespace {

// The value along the walked segments at V (see YAtX); Along picks the
// coordinate walked, Across the one returned.
double WalkSegments(const TKivGraphPtArray &P, double V, double D, bool WalkY,
                    const std::function<bool(std::size_t)> &Joined)
{
    // The lambdas let one walk serve both axes. The first segment in path order that contains V
    // wins, so a curve that reaches V several times gives the value met first.
    auto along = [&](size_t i) { return WalkY ? P[i].Y : P[i].X; };
    auto across = [&](size_t i) { return WalkY ? P[i].X : P[i].Y; };
    for (size_t i = 1; i < P.size(); ++i) {
        // Tells which end of the segment is the lower one along the walk, and so on which side an
        // outer end can be widened.
        const bool firstLeft = along(i - 1) <= along(i);
        double lo = std::min(along(i - 1), along(i)), hi = std::max(along(i - 1), along(i));
        // Only the outer ends of the path are widened.
        if (i == 1) {
            // A path that starts at 2 and runs upwards accepts V from 2 - D; one that starts at 5
            // and runs downwards accepts V up to 5 + D.
            if (firstLeft)
                lo -= D;
            else
                hi += D;
        }
        if (i == P.size() - 1 && P.size() > 2) {
            if (firstLeft)
                hi += D;
            else
                lo -= D;
        }
        if (V >= lo && V <= hi && Joined(i)) {
            const double w = along(i) - along(i - 1);
            // A segment without extent along the walk has no single value at V. Infinity marks
            // that case, as distinct from the NaN for a V that is not reached at all.
            if (w == 0)
                return std::numeric_limits<double>::infinity();
            // Interpolates between the two ends, and extends the segment inside the widened
            // margin. From (1, 2) to (3, 6), V = 2 gives 2 + 1 * 4 / 2 = 4.
            return across(i - 1) + (V - along(i - 1)) * (across(i) - across(i - 1)) / w;
        }
    }
    return NaN;
}

} // namespace

// NaN means that the curve does not reach X, and infinity that the segment found there is
// vertical. Callers have to test for both before using the number.
double TZynXYGraphEditObject::YAtX(double X)
{
    double x0, x1, y0, y1;
    GetRanges(x0, x1, y0, y1);
    return WalkSegments(GetCurvePoints(), X, Tol * (x1 - x0), false, [this](std::size_t I) { return JoinedBefore(I); });
}

double TZynXYGraphEditObject::XAtY(double Y)
{
    double x0, x1, y0, y1;
    GetRanges(x0, x1, y0, y1);
    return WalkSegments(GetCurvePoints(), Y, Tol * (y1 - y0), true, [this](std::size_t I) { return JoinedBefore(I); });
}

Variant TZynXYGraphEditObject::GetMidPoint()
{
    const TKivGraphPtArray p = GetPathPoints();
    const size_t n = p.size();
    if (n == 0)
        return {};
    // The middle is taken by count, not by length along the path: of five points it is the third,
    // of four the mean of the second and third.
    if (n % 2 == 1)
        return PointPair(p[(n - 1) / 2]);
    return PointPair(GraphPt((p[n / 2 - 1].X + p[n / 2].X) / 2, (p[n / 2 - 1].Y + p[n / 2].Y) / 2));
}

// Splits the points wherever JoinedBefore reports a gap. Points must be this object's own list,
// since the index is what is asked about. No piece is ever empty, which lets TestRelation take
// front and back of each one.
std::vector<TKivGraphPtArray> TZynXYGraphEditObject::PiecesOf(const TKivGraphPtArray &Points) const
{
    std::vector<TKivGraphPtArray> pieces;
    for (std::size_t i = 0; i < Points.size(); ++i) {
        if (i == 0 || !JoinedBefore(i))
            pieces.emplace_back();
        pieces.back().push_back(Points[i]);
    }
    return pieces;
}

// Kind is 0 for right of, 1 for left of, 2 for above and 3 for below. The test builds polygons on
// the grid that cover the wrong side and answers false as soon as a tested point falls into one.
// Against an object the two must also lie beside each other somewhere; against a pair that is not
// required.
Variant TZynXYGraphEditObject::TestRelation(int Kind, const Variant &Arg)
{
    TKivGraphPtArray P = GetCurvePoints();
    auto grid = [this](const TKivGraphPt &Pt) { return TGridPt{GridCoord(NormX(Pt.X)), GridCoord(NormY(Pt.Y))}; };
    auto gridAll = [&grid](const TKivGraphPtArray &Pts) {
        std::vector<TGridPt> poly;
        for (const auto &p : Pts)
            poly.push_back(grid(p));
        return poly;
    };
    if (IsObjectRef(Arg)) {
        TZynXYGraphEditObject *other = FindObjectRef(Arg);
        if (!other)
            return false;
        TKivGraphPtArray Q = other->GetCurvePoints();
        if (P.empty() || Q.empty())
            return false;
        // Two single points are compared exactly in graph units, without the grid, so equal
        // coordinates are false for all four kinds.
        if (P.size() == 1 && Q.size() == 1) {
            switch (Kind) {
            case 0: return P[0].X > Q[0].X;
            case 1: return P[0].X < Q[0].X;
            case 2: return P[0].Y > Q[0].Y;
            default: return P[0].Y < Q[0].Y;
            }
        }
        bool unbounded = Is(other->TypeName, "parabola");
        const TZynXYGraphEditObject *regionOwner = other;
        // A single point cannot bound a region, so the two change places and the relation is
        // reversed: "the curve is above the point" becomes "the point is below the curve".
        // Flipping the lowest bit swaps 0 with 1 and 2 with 3. regionOwner has to follow the swap,
        // because PiecesOf needs the object that the points came from.
        if (Q.size() == 1) {
            std::swap(P, Q);
            Kind ^= 1;
            unbounded = false;
            regionOwner = this;
        }
        // Each piece of Q (a plot with a gap is drawn in several) closes its
        // own region away from the tested side, and a point counts as across
        // from Q only beside a piece the graph draws: nothing stands in a gap.
        struct TPieceRegion {
            std::vector<TGridPt> Poly;
            // Start at the opposite limits of the grid, so the first point of the piece sets all
            // four.
            long MinX = 1000, MaxX = -1000, MinY = 1000, MaxY = -1000;
        };
        std::vector<TPieceRegion> regions;
        for (const TKivGraphPtArray &piece : regionOwner->PiecesOf(Q)) {
            TPieceRegion r;
            r.Poly = gridAll(piece);
            for (const TGridPt &g : r.Poly) {
                r.MinX = std::min(r.MinX, g.X), r.MaxX = std::max(r.MaxX, g.X);
                r.MinY = std::min(r.MinY, g.Y), r.MaxY = std::max(r.MaxY, g.Y);
            }
            // Copied before the far corners are added, as back() would then be a corner. The
            // extents above leave the corners out for the same reason.
            const TGridPt first = r.Poly.front(), last = r.Poly.back();
            // For above, a piece from (200, 500) to (800, 500) is closed downwards at -2000. The
            // point (400, 300) falls inside and fails, (400, 700) passes, and (900, 700) is
            // outside but not over the piece, so alone it proves nothing.
            switch (Kind) {
            case 0: r.Poly.push_back({-2000, last.Y}); r.Poly.push_back({-2000, first.Y}); break;
            case 1: r.Poly.push_back({2000, last.Y}); r.Poly.push_back({2000, first.Y}); break;
            case 2: r.Poly.push_back({last.X, -2000}); r.Poly.push_back({first.X, -2000}); break;
            default: r.Poly.push_back({last.X, 2000}); r.Poly.push_back({first.X, 2000}); break;
            }
            regions.push_back(std::move(r));
        }
        // A single point tested against a parabola needs no stretch of the drawn curve beside it;
        // staying out of the region is enough.
        bool inExtent = P.size() == 1 && unbounded;
        for (const auto &p : P) {
            const TGridPt g = grid(p);
            // All points must stay out of all regions, but one point beside one piece is enough
            // for the extent.
            for (const TPieceRegion &r : regions) {
                if (PtInPolygon(r.Poly, g))
                    return false;
                if (Kind >= 2 ? (g.X >= r.MinX && g.X <= r.MaxX) : (g.Y >= r.MinY && g.Y <= r.MaxY))
                    inExtent = true;
            }
        }
        return inExtent;
    }
    if (VarIsOrderedPair(Arg)) {
        if (P.empty())
            return false;
        const TGridPt q = grid(PairPoint(Arg));
        if (P.size() == 1) {
            // The half plane beyond the line through the single point.
            const TGridPt g = grid(P.front());
            std::vector<TGridPt> poly;
            switch (Kind) {
            case 0: poly = {{g.X, -2000}, {2000, -2000}, {2000, 2000}, {g.X, 2000}}; break;
            case 1: poly = {{g.X, -2000}, {-2000, -2000}, {-2000, 2000}, {g.X, 2000}}; break;
            case 2: poly = {{-2000, g.Y}, {-2000, 2000}, {2000, 2000}, {2000, g.Y}}; break;
            default: poly = {{-2000, g.Y}, {-2000, -2000}, {2000, -2000}, {2000, g.Y}}; break;
            }
            // The object is right of Arg when Arg is not in the half plane to the right of the
            // object. With the object at 700 and Arg at 400, the region starts at 700, so the
            // answer is true.
            return !PtInPolygon(poly, q);
        }
        // The side of the curve that Arg must not be on. Beyond the curve's
        // two ends the region runs on along the axis; a piece of a curve
        // drawn in several closes at its inner ends straight towards the
        // side, so that a gap marks no side.
        const TGridPt first = grid(P.front()), last = grid(P.back());
        const bool horizontalTest = Kind <= 1;
        // Arg must not lie on the side that the relation names for the object: for above, the
        // region over the curve is the forbidden one, hence the positive side for right of and
        // above.
        const long side = (Kind == 0 || Kind == 2) ? 2000 : -2000;
        // Follows the direction in which the curve was drawn, so that the outline closes round
        // without crossing itself at the ends.
        const long endDir = horizontalTest ? (last.Y >= first.Y ? 2000 : -2000) : (last.X >= first.X ? 2000 : -2000);
        auto across = [horizontalTest](long Along, long Side) {
            return horizontalTest ? TGridPt{Side, Along} : TGridPt{Along, Side};
        };
        auto alongOf = [horizontalTest](const TGridPt &G) { return horizontalTest ? G.Y : G.X; };
        auto beyond = [horizontalTest](const TGridPt &G, long Dir) {
            return horizontalTest ? TGridPt{G.X, Dir} : TGridPt{Dir, G.Y};
        };
        const std::vector<TKivGraphPtArray> pieces = PiecesOf(P);
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            std::vector<TGridPt> poly = gridAll(pieces[k]);
            const TGridPt pieceFirst = poly.front(), pieceLast = poly.back();
            // For above, one piece from (200, 500) to (800, 600) continues with (2000, 600),
            // (2000, 2000), (-2000, 2000) and (-2000, 500). The last piece adds the outer end and
            // the first piece the outer start, in this order, so that the corners run on round the
            // polygon.
            if (k + 1 == pieces.size()) {
                poly.push_back(beyond(pieceLast, endDir));
                poly.push_back(across(endDir, side));
            } else {
                poly.push_back(across(alongOf(pieceLast), side));
            }
            if (k == 0) {
                poly.push_back(across(-endDir, side));
                poly.push_back(beyond(pieceFirst, -endDir));
            } else {
                poly.push_back(across(alongOf(pieceFirst), side));
            }
            if (PtInPolygon(poly, q))
                return false;
        }
        return true;
    }
    return false;
}

// Splits a name such as MidPt.x at the dot, answers the part before it, and applies the suffix at
// the end. A name that it does not know, or a value that does not exist, comes back empty instead
// of raising, which lets a subclass go on with its own names.
Variant TZynXYGraphEditObject::GetProperty(const QString &PropName, const Variant &ArgsValue)
{
    const VariantArray args = DrawnPropertyArgs(ArgsValue);
    const int argc = int(args.size());
    const qsizetype dot = PropName.indexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? PropName : PropName.left(dot);
    const QString suffix = dot < 0 ? QString() : PropName.mid(dot + 1);
    auto need = [&](int N) {
        if (argc < N)
            RaiseTooFewArguments(PropName, N);
    };
    // A missing intercept arrives as NaN and is neither positive nor negative, and neither is an
    // intercept at 0.
    auto boolOf = [](double V, bool Negative) { return !std::isnan(V) && (Negative ? V < 0 : V > 0); };

    Variant result;
    bool pointValued = false;
    if (Is(base, "HasPoint")) {
        need(2);
        result = HasPoint(args[0].ToDouble(), args[1].ToDouble());
    } else if (Is(base, "IsRightOf") || Is(base, "IsLeftOf") || Is(base, "IsAbove") || Is(base, "IsBelow")) {
        need(1);
        const int kind = Is(base, "IsRightOf") ? 0 : Is(base, "IsLeftOf") ? 1 : Is(base, "IsAbove") ? 2 : 3;
        result = TestRelation(kind, args[0]);
    } else if (Is(base, "YMinEndPt") || Is(base, "YMaxEndPt") || Is(base, "XMinEndPt") || Is(base, "XMaxEndPt")) {
        const TKivGraphPtArray p = GetPointArray();
        if (!p.empty()) {
            // The coordinate and the direction are read from the name itself: its first letter and
            // the three letters after it.
            const bool byY = base.startsWith(QLatin1Char('Y'), Qt::CaseInsensitive);
            const bool wantMin = base.mid(1, 3).compare(QLatin1String("Min"), Qt::CaseInsensitive) == 0;
            const double a = byY ? p.front().Y : p.front().X, b = byY ? p.back().Y : p.back().X;
            // On equal coordinates the last point is taken.
            const bool first = wantMin ? a < b : a > b;
            result = PointPair(first ? p.front() : p.back());
            pointValued = true;
        }
    } else if (Is(base, "YMinPt") || Is(base, "YMaxPt") || Is(base, "XMinPt") || Is(base, "XMaxPt")) {
        const TKivGraphPtArray p = GetPointArray();
        if (!p.empty()) {
            const bool byY = base.startsWith(QLatin1Char('Y'), Qt::CaseInsensitive);
            const bool wantMin = base.mid(1, 3).compare(QLatin1String("Min"), Qt::CaseInsensitive) == 0;
            // Searches all defining points, where the EndPt names compare only the first and the
            // last. The strict comparison keeps the earliest point when several are equal.
            size_t best = 0;
            for (size_t i = 1; i < p.size(); ++i) {
                const double v = byY ? p[i].Y : p[i].X, w = byY ? p[best].Y : p[best].X;
                if (wantMin ? v < w : v > w)
                    best = i;
            }
            result = PointPair(p[best]);
            pointValued = true;
        }
    } else if (Is(base, "Y")) {
        need(1);
        result = YAtX(ArgNumber(args[0], false));
    } else if (Is(base, "X")) {
        need(1);
        result = XAtY(ArgNumber(args[0], true));
    } else if (Is(base, "FofX")) {
        need(1);
        // The pair is built even where the curve does not reach x; its second item is then NaN.
        const double x = ArgNumber(args[0], false);
        result = PointPair(GraphPt(x, YAtX(x)));
    } else if (Is(base, "FofY")) {
        need(1);
        const double y = ArgNumber(args[0], true);
        result = PointPair(GraphPt(XAtY(y), y));
    } else if (Is(base, "PassesThrough")) {
        // One argument is enough only when it is a pair. A single plain number gets past the
        // table's minimum of one and is refused here.
        if (argc == 1 && VarIsOrderedPair(args[0])) {
            const TKivGraphPt p = PairPoint(args[0]);
            result = PassesThrough(p.X, p.Y);
        } else if (argc == 2) {
            result = PassesThrough(args[0].ToDouble(), args[1].ToDouble());
        } else {
            RaiseTooFewArguments(PropName, 2);
        }
    } else if (Is(base, "Intersects")) {
        need(1);
        result = Intersects(args);
    } else if (Is(base, "HasVertices")) {
        // Every pair given must be near some vertex, but the vertices need not all be named, and a
        // repeated pair does no harm. No arguments at all give false.
        bool all = argc > 0;
        const TKivGraphPtArray v = GetVertices();
        for (const Variant &a : args) {
            if (!VarIsOrderedPair(a)) {
                all = false;
                break;
            }
            const TKivGraphPt p = PairPoint(a);
            if (std::none_of(v.begin(), v.end(), [&](const TKivGraphPt &q) { return PointNear(p, q); })) {
                all = false;
                break;
            }
        }
        result = all;
    } else if (Is(base, "MidPt")) {
        result = GetMidPoint();
        // Without a midpoint the result stays empty, and the comparison further down must not try
        // to read it as a pair.
        pointValued = !result.isEmpty();
    } else if (Is(base, "IntPt")) {
        need(1);
        result = GetIntersectionPoint(args);
    } else if (Is(base, "XIntercept") || Is(base, "YIntercept")) {
        const double v = Is(base, "XIntercept") ? XIntercept() : YIntercept();
        // An axis that the object does not reach leaves the result empty rather than NaN.
        if (!std::isnan(v))
            result = v;
    } else if (Is(base, "IsConcave")) {
        result = IsConcave();
    } else if (Is(base, "IsConvex")) {
        result = IsConvex();
    } else if (Is(base, "HasNegativeXIntercept") || Is(base, "HasPositiveXIntercept")) {
        result = boolOf(XIntercept(), Is(base, "HasNegativeXIntercept"));
    } else if (Is(base, "HasNegativeYIntercept") || Is(base, "HasPositiveYIntercept")) {
        result = boolOf(YIntercept(), Is(base, "HasNegativeYIntercept"));
    } else if (Is(base, "IsTangentTo")) {
        need(1);
        result = IsTangentTo(args);
    } else if (Is(base, "IsDashed")) {
        result = LineStyle == 1;
    } else if (Is(base, "IsSolid")) {
        result = LineStyle != 1;
    } else if (Is(base, "HasNoInflections")) {
        result = HasNoInflections();
    } else if (Is(base, "SlopeIncreasingDecreasing")) {
        result = SlopeIncreasingDecreasing();
    } else if (Is(base, "SlopeDecreasingIncreasing")) {
        result = SlopeDecreasingIncreasing();
    }

    // With arguments, a property that yields a point becomes a test of that point. MidPt.x with 3
    // compares the x, MidPt with one pair compares both coordinates, and MidPt with two pairs asks
    // whether the point lies on the segment between them. Without arguments the point itself is
    // the answer.
    if (pointValued && argc >= 1) {
        const TKivGraphPt p = PairPoint(result);
        if (argc == 1) {
            if (Is(suffix, "x"))
                result = XEquals(p.X, ArgNumber(args[0], false));
            else if (Is(suffix, "y"))
                result = YEquals(p.Y, ArgNumber(args[0], true));
            else
                result = VarIsOrderedPair(args[0]) && XEquals(p.X, PairPoint(args[0]).X) && YEquals(p.Y, PairPoint(args[0]).Y);
        } else {
            result = VarIsOrderedPair(args[0]) && VarIsOrderedPair(args[1]) &&
                     PairOnSegment(p, PairPoint(args[0]), PairPoint(args[1]));
        }
    }
    // Serves every answer that is still a pair, such as FofX.y or IntPt.x. A test made above has
    // already turned its result into a boolean and is left alone.
    if (VarIsOrderedPair(result)) {
        if (Is(suffix, "x"))
            result = VarOrderedPairItem1(result);
        else if (Is(suffix, "y"))
            result = VarOrderedPairItem2(result);
    }
    return result;
}

// Settings at their plain value are left out, and LoadFromXML reads a missing flag as false. The
// coordinates are written as their texts, so an expression is saved as the expression and not as
// its present value.
void TZynXYGraphEditObject::SaveToXML(XmlNode &Element) const
{
    Element.setAttribute(QStringLiteral("type"), TypeName);
    if (UseExpr)
        Element.setAttribute(QStringLiteral("useexpr"), QStringLiteral("1"));
    if (!Label.isEmpty())
        Element.setAttribute(QStringLiteral("label"), Label);
    // The offset and the reference point mean something only for a label that was placed, so they
    // are written and read under this flag alone.
    if (LabelPositionSet) {
        Element.setAttribute(QStringLiteral("labelpositionset"), QStringLiteral("true"));
        Element.setAttribute(QStringLiteral("labeldx"), FloatToStr(LabelDX));
        Element.setAttribute(QStringLiteral("labeldy"), FloatToStr(LabelDY));
        Element.setAttribute(QStringLiteral("labelrefpoint"), QString::number(LabelRefPoint));
    }
    if (LineStyle == 1)
        Element.setAttribute(QStringLiteral("dashed"), QStringLiteral("1"));
    Element.setAttribute(QStringLiteral("color"), ColorToString(Color));
    if (ShowPoints)
        Element.setAttribute(QStringLiteral("showpoints"), QStringLiteral("1"));
    for (const auto &p : FPoints) {
        XmlNode child = Element.appendElement(QStringLiteral("point"));
        child.setAttribute(QStringLiteral("x"), p->X);
        child.setAttribute(QStringLiteral("y"), p->Y);
    }
}

namespace {

// Accepts both spellings because SaveToXML uses both: "true" for labelpositionset and "1" for the
// other flags.
bool XmlBool(const XmlNode &E, const char *Name)
{
    const QString v = E.attribute(QLatin1String(Name)).trimmed();
    return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// A missing or unreadable number counts as 0.
double XmlFloat(const XmlNode &E, const char *Name)
{
    double v = 0;
    return TryStrToFloat(E.attribute(QLatin1String(Name)), v) ? v : 0;
}

} // namespace

// Expects a fresh record: points are added to those already there, and the line style is only ever
// set to dashed, never back.
void TZynXYGraphEditObject::LoadFromXML(const XmlNode &Element)
{
    // Has to be read before the points, whose coordinates are read as expressions or as numbers
    // according to it.
    UseExpr = XmlBool(Element, "useexpr");
    Label = Element.attribute(QStringLiteral("label"));
    LabelPositionSet = XmlBool(Element, "labelpositionset");
    if (LabelPositionSet) {
        LabelDX = XmlFloat(Element, "labeldx");
        LabelDY = XmlFloat(Element, "labeldy");
        bool ok = false;
        const int ref = Element.attribute(QStringLiteral("labelrefpoint")).trimmed().toInt(&ok);
        LabelRefPoint = ok ? ref : 0;
    }
    if (XmlBool(Element, "dashed"))
        LineStyle = 1;
    // A missing or unreadable colour keeps the one that the record already has.
    if (Element.hasAttribute(QStringLiteral("color")))
        Color = StringToColor(Element.attribute(QStringLiteral("color"))).value_or(Color);
    ShowPoints = XmlBool(Element, "showpoints");
    for (const XmlNode &child : Element.childElements()) {
        if (!child.nameIs("point"))
            continue;
        TKivGraphExprPt &p = AddPoint();
        // Told at load by the graph that holds the object.
        const TNumberReading reading = UseExpr ? TNumberReading::Expression : TNumberReading::Float;
        const QString x = NumberAttr(child, "x", reading, true), y = NumberAttr(child, "y", reading, true);
        // A coordinate that is absent counts as 0, so the point is kept and the indexes of the
        // others do not shift.
        p.X = child.hasAttribute(QStringLiteral("x")) ? x : QStringLiteral("0");
        p.Y = child.hasAttribute(QStringLiteral("y")) ? y : QStringLiteral("0");
    }
}

// The names are the ones that the constructors store in TypeName, compared without regard to case.
// An unknown name gives null, which the caller has to handle; a new kind needs a branch here
// before it can be created by name.
std::unique_ptr<TZynXYGraphEditObject> TZynXYGraphEditObject::CreateOfType(const QString &TypeName,
                                                                           IZynDrawnObjectOwner *Grapher)
{
    std::unique_ptr<TZynXYGraphEditObject> obj;
    if (Is(TypeName, "line"))
        obj = std::make_unique<TZynXYGraphEditLine>(Grapher);
    else if (Is(TypeName, "arrow1"))
        obj = std::make_unique<TZynXYGraphEditArrow1>(Grapher);
    else if (Is(TypeName, "arrow2"))
        obj = std::make_unique<TZynXYGraphEditArrow2>(Grapher);
    else if (Is(TypeName, "circle"))
        obj = std::make_unique<TZynXYGraphEditCircle>(Grapher);
    else if (Is(TypeName, "point"))
        obj = std::make_unique<TZynXYGraphEditPoint>(Grapher);
    else if (Is(TypeName, "region"))
        obj = std::make_unique<TZynXYGraphEditRegion>(Grapher);
    else if (Is(TypeName, "triangle"))
        obj = std::make_unique<TZynXYGraphEditTriangle>(Grapher);
    else if (Is(TypeName, "rectangle"))
        obj = std::make_unique<TZynXYGraphEditRectangle>(Grapher);
    else if (Is(TypeName, "polygon"))
        obj = std::make_unique<TZynXYGraphEditPolygon>(Grapher);
    else if (Is(TypeName, "text"))
        obj = std::make_unique<TZynXYGraphEditText>(Grapher);
    else if (Is(TypeName, "curve3"))
        obj = std::make_unique<TZynXYGraphEditCurve3>(Grapher);
    else if (Is(TypeName, "curve4"))
        obj = std::make_unique<TZynXYGraphEditCurve4>(Grapher);
    else if (Is(TypeName, "polyline"))
        obj = std::make_unique<TZynXYGraphEditPolyline>(Grapher);
    else if (Is(TypeName, "parabola"))
        obj = std::make_unique<TZynXYGraphEditParabola>(Grapher);
    return obj;
}

IEditableGraphObject *TZynXYGraphEditObject::CreateGraphObject(TGraphManager &Manager)
{
    const int kind = GraphObjectKind();
    // A negative kind stands for a record without a counterpart on the graph; PutOnManager passes
    // the null on.
    if (kind < 0)
        return nullptr;
    return Manager.Factory().CreateObject(Manager.Graph(), kind);
}

// Copies points and appearance to the live object. The evaluator is set after Assign and captures
// the grapher instead of this record, so the object can still evaluate its texts once the record
// is gone.
void TZynXYGraphEditObject::AssignToGraphObject(IEditableGraphObject &Obj)
{
    for (const auto &p : FPoints) {
        TKivGraphExprPt &q = Obj.AddPoint();
        q.Assign(*p);
        // An author's expressions stay linked to the grapher, which outlives
        // the objects on its controls; numbers keep the toolkit's reading.
        if (UseExpr && Grapher)
            q.Evaluator = [G = Grapher](const QString &Text) { return G->EvaluateText(Text); };
    }
    Obj.SetColor(Color);
    // An object placed by expressions stays where they put it; one placed by numbers may be moved.
    Obj.SetMovable(!UseExpr);
    Obj.SetLineKind(LineStyle);
    Obj.SetShowPoints(ShowPoints);
}

// Creates the object, fills it, then adds the label and the manager's own display settings. Null
// means that nothing was created.
IEditableGraphObject *TZynXYGraphEditObject::PutOnManager(TGraphManager &Manager, bool LabelAnyKind)
{
    IEditableGraphObject *obj = CreateGraphObject(Manager);
    if (!obj)
        return nullptr;
    AssignToGraphObject(*obj);
    const int kind = obj->GetKind();
    // LabelKinds holds one bit per kind, so kind 3 is tested with the mask 8; the bounds keep the
    // shift within the 16 kinds used. A kind in the mask gets a label even when the text is blank,
    // while LabelAnyKind adds only objects that have a text.
    const bool labelled = (kind >= 0 && kind < 16 && (Manager.LabelKinds & (1u << kind))) ||
                          (LabelAnyKind && !Label.trimmed().isEmpty());
    if (labelled) {
        obj->SetLabelText(&Manager, Label.trimmed());
        TGraphObjectLabel *label = obj->GetLabel();
        // A label placed by the toolkit hangs on a copy of a defining point's
        // texts; an author's texts are expressions that only the grapher
        // evaluates.
        if (label && UseExpr && Grapher && label->GetPointCount() > 0)
            label->GetPoint(0).Evaluator = [G = Grapher](const QString &Text) { return G->EvaluateText(Text); };
        if (label && LabelPositionSet) {
            label->PositionSet = true;
            label->DX = LabelDX;
            label->DY = LabelDY;
            label->RefPoint = LabelRefPoint;
            // The stored place is an offset from one of the defining points: a reference at (2, 3)
            // with the offset (0.5, -1) puts the label at (2.5, 2). An index without a point
            // leaves the label where it is.
            if (LabelRefPoint >= 0 && LabelRefPoint < GetPointCount() && label->GetPointCount() > 0) {
                try {
                    const TKivGraphPt ref = GetPoint(LabelRefPoint).GetPoint();
                    label->SetPoint(0, ref.X + LabelDX, ref.Y + LabelDY);
                } catch (const std::exception &) {
                    // An author's point that does not evaluate draws nothing;
                    // its label keeps the place the toolkit gave it.
                }
            }
        }
    }
    // Comes after AssignToGraphObject, which sets the record's own choice. The manager's mask can
    // only switch markers on, so a record that shows its points keeps them.
    if (kind >= 0 && kind < 16 && (Manager.PointMarkerKinds & (1u << kind)))
        obj->SetShowPoints(true);
    // The cast gives null for every kind but a point object, and those are left as they are.
    if (auto *point = dynamic_cast<TGraphPointObject *>(obj->GetComponent()); point && Manager.HidePointValues)
        point->SetDrawValues(false);
    return obj;
}

// Replaces each expression by its present value: a text worth 3 becomes the number 3. All values
// are collected before anything is changed, so an expression that raises leaves the record as it
// was.
void TZynXYGraphEditObject::ClearExpressions()
{
    // Values first: they are evaluated while the texts are still expressions.
    std::vector<TKivGraphPt> values;
    for (const auto &p : FPoints)
        values.push_back(p->GetPoint());
    // From here on the evaluators from AddPoint read the texts as plain numbers, which is what
    // SetPoint is about to store.
    UseExpr = false;
    for (size_t i = 0; i < FPoints.size(); ++i)
        FPoints[i]->SetPoint(values[i]);
}
