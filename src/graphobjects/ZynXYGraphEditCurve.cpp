/*
 * Answers grading questions about curves and parabolas a student has drawn, and produces the
 * points that trace them. CheckProperty looks a name up in the class's table before asking the
 * base, while GetProperty asks the base first and works out only what comes back empty. Three- and
 * four-point curves share one set of property tests and judge shape from their defining points. A
 * parabola is held as its vertex and one further point, from which its direction, focal length and
 * degenerate straight forms are derived. Polylines only record where the pen was lifted.
 */
#include "graphobjects/ZynXYGraphEditCurve.h"

#include "answer/ZynOrderedPairVariantType.h"
#include "graphobjects/ZynXYGraphEditLine.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"

#include <algorithm>
#include <cmath>

namespace {

// A share of the axis range: at 0.03, a graph from -10 to 10 allows a drawn point to be 0.6 units
// off.
constexpr double Tol = DrawnDistanceTolerance;

// Each name stands with its argument count. CheckInTable is given this table first, and a name it
// does not accept goes on to the base class's check.
const TZynPropInfo Curve3Props[] = {
    {"X", 1}, {"Y", 1}, {"HasNegativeSlope", 0}, {"HasPositiveSlope", 0}, {"HasZeroSlope", 0},
    {"HasInfSlope", 0}, {"IsParallelTo", 1}, {"IsHorizontal", 0}, {"IsVertical", 0},
    {"IsInvertedUShaped", 0}, {"IsUShaped", 0}, {"IsConcave", 0}, {"IsConvex", 0}, {"IsLinear", 0},
};

const TZynPropInfo Curve4Props[] = {
    {"HasNegativeSlope", 0}, {"HasPositiveSlope", 0}, {"HasZeroSlope", 0}, {"HasInfSlope", 0},
    {"IsParallelTo", 1}, {"HasSlope", 1}, {"IsHorizontal", 0}, {"IsVertical", 0}, {"IsLinear", 0},
    {"IsConcave", 0}, {"IsConvex", 0}, {"IsInvertedUShaped", 0}, {"IsUShaped", 0},
};

const TZynPropInfo ParabolaProps[] = {
    {"IsUp", 0}, {"IsDown", 0}, {"IsLeft", 0}, {"IsRight", 0}, {"HasVertex", 2}, {"VertexX", 0},
    {"VertexY", 0}, {"IsParabola", 3}, {"IsVertical", 0}, {"IsHorizontal", 0},
    {"HasYIntercept", 1}, {"Slope", 0}, {"HasSlope", 1}, {"IsHorizontal", 0}, {"IsVertical", 0},
    {"HasNegativeSlope", 0}, {"HasPositiveSlope", 0}, {"HasZeroSlope", 0}, {"HasInfSlope", 0},
    {"IsParallelTo", 1}, {"IsLinear", 0}, {"IsLine", 2}, {"IsConcave", 0}, {"IsConvex", 0},
};
static_assert(std::size(ParabolaProps) == 24);

bool Is(const QString &A, const char *B)
{
    return A.compare(QLatin1String(B), Qt::CaseInsensitive) == 0;
}

// What the curves share after the base: the slope tests, the U shapes on
// the defining points in drawing order, parallel and linear.
Variant CurveProperty(TZynXYGraphEditObject &Self, const QString &PropName, const VariantArray &Args,
                      bool UShaped, bool Inverted)
{
    // The first argument of TestSlope picks the test: 0 level, 1 rising, 2 falling, 3 vertical, 4
    // equal to the slope passed after it.
    if (Is(PropName, "HasNegativeSlope"))
        return Self.TestSlope(2);
    if (Is(PropName, "HasPositiveSlope"))
        return Self.TestSlope(1);
    if (Is(PropName, "HasZeroSlope") || Is(PropName, "IsHorizontal"))
        return Self.TestSlope(0);
    if (Is(PropName, "HasInfSlope") || Is(PropName, "IsVertical"))
        return Self.TestSlope(3);
    if (Is(PropName, "HasSlope")) {
        if (Args.empty())
            Self.RaiseTooFewArguments(PropName, 1);
        return Self.TestSlope(4, Args[0].ToDouble());
    }
    if (Is(PropName, "IsInvertedUShaped"))
        return Inverted;
    if (Is(PropName, "IsUShaped"))
        return UShaped;
    if (Is(PropName, "IsParallelTo")) {
        // Any argument: a curve counts as parallel to anything, as stored
        // gradings expect.
        if (Args.empty())
            Self.RaiseTooFewArguments(PropName, 1);
        return true;
    }
    if (Is(PropName, "IsLinear"))
        return Self.IsLinear();
    // Nothing is returned past this point, so the call must leave by an exception.
    Self.RaiseInvalidProperty(PropName);
}

// The ranges a curve3 is fitted in: the graph's, or -10..10 without one.
void FitRanges(IZynDrawnObjectOwner *Grapher, TZynXYGraphEditObject &Self, double &XSpan, double &YSpan)
{
    double x0, x1, y0, y1;
    if (Grapher && Grapher->GetAxisRanges(x0, x1, y0, y1)) {
        // GetAxisRanges serves here as the test that ranges exist; the values used are those
        // GetRanges then writes over them.
        Self.GetRanges(x0, x1, y0, y1);
        XSpan = x1 - x0;
        YSpan = y1 - y0;
    } else {
        XSpan = YSpan = 20;
    }
}

TKivGraphPtArray NeedPoints(const TZynXYGraphEditObject &Self, int Count)
{
    // Too few points throw instead of giving an answer on a half-drawn curve, so callers may index
    // up to Count - 1 freely. Surplus points are cut off the local copy, and the object keeps its
    // own.
    if (Self.GetPointCount() < Count)
        throw RangeError(QStringLiteral("The %1 %2 needs %3 points").arg(Self.TypeName, Self.Name).arg(Count));
    TKivGraphPtArray p = Self.GetPointArray();
    p.resize(size_t(Count));
    return p;
}

} // namespace

// ---- curve3

TZynXYGraphEditCurve3::TZynXYGraphEditCurve3(IZynDrawnObjectOwner *Grapher) : TZynXYGraphEditObject(Grapher)
{
    TypeName = QStringLiteral("curve3");
}

bool TZynXYGraphEditCurve3::IsConcave()
{
    const TKivGraphPtArray p = NeedPoints(*this, 3);
    if (p[2].X == p[0].X) // a vertical chord: neither
        return false;
    const double s = (p[2].Y - p[0].Y) / (p[2].X - p[0].X);
    // The chord's height at the middle point minus that point's height: negative means the point
    // lies above the chord. For (0,0), (1,3), (4,4) the slope is 1 and the result 1 - 3 = -2, so
    // the curve is concave. The sign does not depend on whether the curve was drawn left to right,
    // and a point exactly on the chord is neither concave nor convex.
    return (p[1].X - p[0].X) * s - (p[1].Y - p[0].Y) < 0;
}

bool TZynXYGraphEditCurve3::IsConvex()
{
    const TKivGraphPtArray p = NeedPoints(*this, 3);
    if (p[2].X == p[0].X)
        return false;
    const double s = (p[2].Y - p[0].Y) / (p[2].X - p[0].X);
    return (p[1].X - p[0].X) * s - (p[1].Y - p[0].Y) > 0;
}

void TZynXYGraphEditCurve3::CheckProperty(const QString &PropName, int ArgCount)
{
    if (!CheckInTable(Curve3Props, int(std::size(Curve3Props)), PropName, ArgCount))
        TZynXYGraphEditObject::CheckProperty(PropName, ArgCount);
}

Variant TZynXYGraphEditCurve3::GetProperty(const QString &PropName, const Variant &Args)
{
    Variant result = TZynXYGraphEditObject::GetProperty(PropName, Args);
    // An empty result means the base did not answer the name. Points are demanded only after this,
    // so a property the base answers does not need all three here.
    if (!result.isEmpty())
        return result;
    const TKivGraphPtArray p = NeedPoints(*this, 3);
    // The U tests compare heights alone: the middle point must be strictly below both ends for a
    // U, strictly above both for an inverted one. Heights 5, 1, 4 give a U; 5, 4, 1 give neither.
    return CurveProperty(*this, PropName, DrawnPropertyArgs(Args), p[1].Y < p[0].Y && p[1].Y < p[2].Y,
                         p[1].Y > p[0].Y && p[1].Y > p[2].Y);
}

TKivGraphPtArray TZynXYGraphEditCurve3::GetCurvePoints()
{
    TKivGraphPtArray p = NeedPoints(*this, 3);
    double sx, sy;
    FitRanges(Grapher, *this, sx, sy);
    // Fitted in units of the spans (scaled, not shifted), so that the curve
    // has the shape the student saw whatever the scales.
    for (auto &q : p)
        q = GraphPt(q.X / sx, q.Y / sy);
    const TKivCurve3 curve = FitCurve3(p[0], p[1], p[2]);
    TKivGraphPtArray out;
    out.reserve(100);
    for (int i = 0; i < 100; ++i) {
        // Dividing by 99 makes the 100 samples run from 0 to 1 with both ends included.
        const TKivGraphPt q = curve.At(i / 99.0);
        out.push_back(GraphPt(q.X * sx, q.Y * sy));
    }
    return out;
}

// ---- curve4

TZynXYGraphEditCurve4::TZynXYGraphEditCurve4(IZynDrawnObjectOwner *Grapher) : TZynXYGraphEditObject(Grapher)
{
    TypeName = QStringLiteral("Curve4");
}

bool TZynXYGraphEditCurve4::IsConcave()
{
    const TKivGraphPtArray p = NeedPoints(*this, 4);
    if (p[3].X == p[0].X)
        return false;
    const double a = (p[3].Y - p[0].Y) / (p[3].X - p[0].X);
    // Both inner points must lie above the chord from first to last point. An S shape has one on
    // each side and is neither concave nor convex, as is a curve with an inner point on the chord.
    return (p[1].X - p[0].X) * a - (p[1].Y - p[0].Y) < 0 && (p[2].X - p[0].X) * a - (p[2].Y - p[0].Y) < 0;
}

bool TZynXYGraphEditCurve4::IsConvex()
{
    const TKivGraphPtArray p = NeedPoints(*this, 4);
    if (p[3].X == p[0].X)
        return false;
    const double a = (p[3].Y - p[0].Y) / (p[3].X - p[0].X);
    return (p[1].X - p[0].X) * a - (p[1].Y - p[0].Y) > 0 && (p[2].X - p[0].X) * a - (p[2].Y - p[0].Y) > 0;
}

void TZynXYGraphEditCurve4::CheckProperty(const QString &PropName, int ArgCount)
{
    if (!CheckInTable(Curve4Props, int(std::size(Curve4Props)), PropName, ArgCount))
        TZynXYGraphEditObject::CheckProperty(PropName, ArgCount);
}

Variant TZynXYGraphEditCurve4::GetProperty(const QString &PropName, const Variant &Args)
{
    Variant result = TZynXYGraphEditObject::GetProperty(PropName, Args);
    if (!result.isEmpty())
        return result;
    const TKivGraphPtArray p = NeedPoints(*this, 4);
    // Each inner point must be below both ends, not just below its neighbour: heights 5, 1, 2, 4
    // make a U, while 5, 1, 4.5, 4 do not, because 4.5 is above the last end.
    const bool u = p[1].Y < p[0].Y && p[2].Y < p[0].Y && p[1].Y < p[3].Y && p[2].Y < p[3].Y;
    const bool n = p[1].Y > p[0].Y && p[2].Y > p[0].Y && p[1].Y > p[3].Y && p[2].Y > p[3].Y;
    return CurveProperty(*this, PropName, DrawnPropertyArgs(Args), u, n);
}

TKivGraphPtArray TZynXYGraphEditCurve4::GetCurvePoints()
{
    // Traced left to right whatever order the points were drawn in.
    return SplineCurvePoints(GetPointArray(), 100);
}

// ---- polyline

TZynXYGraphEditPolyline::TZynXYGraphEditPolyline(IZynDrawnObjectOwner *Grapher) : TZynXYGraphEditObject(Grapher)
{
    TypeName = QStringLiteral("polyline");
}

void TZynXYGraphEditPolyline::BreakOff()
{
    // The index the next point will get is noted as the start of a new piece. After three points
    // this stores 3, so points 2 and 3 will not be joined. A break before the first point, or a
    // second break with no point between, adds nothing.
    const std::size_t next = std::size_t(GetPointCount());
    if (next > 0 && (FPieceStarts.empty() || FPieceStarts.back() != next))
        FPieceStarts.push_back(next);
}

bool TZynXYGraphEditPolyline::JoinedBefore(std::size_t Index) const
{
    // The binary search needs ascending indexes. BreakOff appends the current point count, which
    // keeps them so as long as points are only added.
    return !std::binary_search(FPieceStarts.begin(), FPieceStarts.end(), Index);
}

// ---- parabola

TZynXYGraphEditParabola::TZynXYGraphEditParabola(IZynDrawnObjectOwner *Grapher) : TZynXYGraphEditObject(Grapher)
{
    TypeName = QStringLiteral("parabola");
}

void TZynXYGraphEditParabola::Ends(TKivGraphPt &V, TKivGraphPt &P) const
{
    const TKivGraphPtArray p = NeedPoints(*this, 2);
    // The order of the stored points carries meaning: the first is the vertex, the second a point
    // the curve passes through. Every parabola test here depends on it.
    V = p[0];
    P = p[1];
}

bool TZynXYGraphEditParabola::IsUp() const
{
    TKivGraphPt v, p;
    Ends(v, p);
    // Opens upwards when the vertex is the lower of the two points. With both at the same height
    // an up-down parabola is neither up nor down, and callers must expect that none of the four
    // directions holds.
    return ParabolaType == ptUpDown && v.Y < p.Y;
}

bool TZynXYGraphEditParabola::IsDown() const
{
    TKivGraphPt v, p;
    Ends(v, p);
    return ParabolaType == ptUpDown && v.Y > p.Y;
}

bool TZynXYGraphEditParabola::IsLeft() const
{
    TKivGraphPt v, p;
    Ends(v, p);
    return ParabolaType == ptLeftRight && v.X > p.X;
}

bool TZynXYGraphEditParabola::IsRight() const
{
    TKivGraphPt v, p;
    Ends(v, p);
    return ParabolaType == ptLeftRight && v.X < p.X;
}

bool TZynXYGraphEditParabola::IsHorizontalLinear()
{
    TKivGraphPt v, p;
    Ends(v, p);
    double x0, x1, y0, y1;
    GetRanges(x0, x1, y0, y1);
    // Looks only at the two points, not at ParabolaType. On a range of 20 a height difference of
    // up to 0.6 counts as level, so a very flat parabola can be up and horizontal at once. The X
    // values must differ, or there is no line to speak of.
    return p.X != v.X && std::abs(p.Y - v.Y) <= Tol * (y1 - y0);
}

bool TZynXYGraphEditParabola::IsVerticalLinear()
{
    TKivGraphPt v, p;
    Ends(v, p);
    double x0, x1, y0, y1;
    GetRanges(x0, x1, y0, y1);
    return std::abs(p.X - v.X) <= Tol * (x1 - x0) && p.Y != v.Y;
}

void TZynXYGraphEditParabola::CheckProperty(const QString &PropName, int ArgCount)
{
    if (!CheckInTable(ParabolaProps, int(std::size(ParabolaProps)), PropName, ArgCount))
        TZynXYGraphEditObject::CheckProperty(PropName, ArgCount);
}

Variant TZynXYGraphEditParabola::GetProperty(const QString &PropName, const Variant &ArgsValue)
{
    Variant result = TZynXYGraphEditObject::GetProperty(PropName, ArgsValue);
    if (!result.isEmpty())
        return result;
    const VariantArray args = DrawnPropertyArgs(ArgsValue);
    auto need = [&](int N) {
        if (int(args.size()) < N)
            RaiseTooFewArguments(PropName, N);
    };
    TKivGraphPt v, p;
    Ends(v, p);
    double x0, x1, y0, y1;
    GetRanges(x0, x1, y0, y1);
    const double ex = Tol * (x1 - x0), ey = Tol * (y1 - y0);
    if (Is(PropName, "IsUp"))
        return IsUp();
    if (Is(PropName, "IsDown"))
        return IsDown();
    if (Is(PropName, "IsLeft"))
        return IsLeft();
    if (Is(PropName, "IsRight"))
        return IsRight();
    if (Is(PropName, "IsVertical"))
        return IsLinearParabola() ? IsVerticalLinear() : (IsUp() || IsDown());
    if (Is(PropName, "IsHorizontal"))
        return IsLinearParabola() ? IsHorizontalLinear() : (IsLeft() || IsRight());
    if (Is(PropName, "HasVertex")) {
        need(2);
        return XEquals(v.X, args[0].ToDouble()) && YEquals(v.Y, args[1].ToDouble());
    }
    if (Is(PropName, "VertexX"))
        return v.X;
    if (Is(PropName, "VertexY"))
        return v.Y;
    if (Is(PropName, "IsParabola")) {
        // Missing arguments or a third one that is no ordered pair answer false, while a wrong
        // orientation letter below throws.
        if (args.size() < 3 || !VarIsOrderedPair(args[2]))
            return false;
        const QString t = args[0].ToString().trimmed();
        const bool vertical = Is(t, "V");
        if (!vertical && !Is(t, "H"))
            throw TarnwellError(QStringLiteral("IsParabola test needs \"H\" or \"V\" as first argument"));
        if (vertical != (ParabolaType == ptUpDown))
            return false;
        const double a = args[1].ToDouble();
        const TKivGraphPt hk = PairPoint(args[2]);
        // The vertex must match within the tolerance before the second point is looked at, since
        // the expected curve is drawn from the expected vertex.
        if (!(std::abs(hk.X - v.X) <= ex && std::abs(hk.Y - v.Y) <= ey))
            return false;
        auto f = [&](double X, double Y) {
            return vertical ? a * (X - hk.X) * (X - hk.X) + hk.Y - Y : a * (Y - hk.Y) * (Y - hk.Y) + hk.X - X;
        };
        // The expected curve must cross the tolerance box around the second point, which it does
        // when f is zero at a corner or changes sign between corners. For y = x*x, the point (2,
        // 4.5) and tolerances of 0.6, f(1.4, 3.9) is -1.94 and f(2.6, 3.9) is 2.86, so the point
        // is accepted.
        const double first = f(p.X - ex, p.Y - ey);
        if (first == 0)
            return true;
        const double others[3] = {f(p.X + ex, p.Y - ey), f(p.X - ex, p.Y + ey), f(p.X + ex, p.Y + ey)};
        for (double o : others)
            if (first > 0 ? o <= 0 : o >= 0)
                return true;
        return false;
    }
    if (Is(PropName, "HasSlope")) {
        need(1);
        // The only finite slope a parabola can have is zero, in its level form, so any other
        // requested slope is false.
        return std::abs(float(args[0].ToDouble())) <= 1e-4f && IsHorizontalLinear();
    }
    if (Is(PropName, "HasYIntercept")) {
        need(1);
        const float b = float(args[0].ToDouble()), y = float(v.Y);
        // The tolerance is relative to the smaller magnitude: 100 and 100.005 match, but an
        // expected 0 matches only an exact 0.
        const bool same = std::abs(b - y) <= std::min(std::abs(b), std::abs(y)) * 1e-4f;
        // A level up-down parabola counts as reaching the Y axis anywhere. A sideways one is a ray
        // from its vertex towards the second point, so from (3, 2) through (6, 2) it runs away
        // from the axis and has no intercept.
        const bool reaches = ParabolaType == ptUpDown || (v.X <= 0 && v.X < p.X) || (v.X >= 0 && v.X > p.X);
        return IsHorizontalLinear() && same && reaches;
    }
    if (Is(PropName, "Slope")) {
        if (IsHorizontalLinear())
            return 0.0;
        return {}; // no slope: the rule reports the empty result
    }
    // A degenerate parabola is level or vertical, never slanted.
    if (Is(PropName, "HasPositiveSlope") || Is(PropName, "HasNegativeSlope"))
        return false;
    if (Is(PropName, "HasZeroSlope"))
        return IsHorizontalLinear();
    if (Is(PropName, "HasInfSlope"))
        return IsVerticalLinear();
    if (Is(PropName, "IsParallelTo")) {
        if (args.size() != 1 && args.size() != 2)
            RaiseTooFewArguments(PropName, 1);
        return IsLinearParabola() && TZynXYGraphEditLine::IsParallelTo(*this, v, p, PropName, args);
    }
    if (Is(PropName, "IsLinear"))
        return IsLinearParabola();
    if (Is(PropName, "IsLine")) {
        need(2);
        // The line is given by two numbers, slope and intercept, which cannot describe a vertical
        // line, so just the level form is passed on.
        return IsHorizontalLinear() &&
               TZynXYGraphEditLine::IsLine(*this, v, p, args[0].ToDouble(), args[1].ToDouble());
    }
    RaiseInvalidProperty(PropName);
}

void TZynXYGraphEditParabola::SaveToXML(XmlNode &Element) const
{
    TZynXYGraphEditObject::SaveToXML(Element);
    Element.setAttribute(QStringLiteral("parabolatype"),
                         ParabolaType == ptUpDown ? QStringLiteral("updown") : QStringLiteral("leftright"));
}

void TZynXYGraphEditParabola::LoadFromXML(const XmlNode &Element)
{
    TZynXYGraphEditObject::LoadFromXML(Element);
    // A missing or unknown attribute loads as up-down; the comparison ignores case.
    ParabolaType = Is(Element.attribute(QStringLiteral("parabolatype")), "leftright") ? ptLeftRight : ptUpDown;
}

TKivGraphPtArray TZynXYGraphEditParabola::GetCurvePoints()
{
    TKivGraphPt v, p;
    Ends(v, p);
    double x0, x1, y0, y1;
    GetRanges(x0, x1, y0, y1);
    TKivGraphPtArray pts;
    BuildParabolaPoints(pts, ParabolaType, x0, x1, y0, y1, v, p);
    return pts;
}

double TZynXYGraphEditParabola::XAtY(double Y)
{
    TKivGraphPt v, p;
    Ends(v, p);
    // The two defining points are answered exactly instead of from the traced curve. Where two X
    // values share a height, the drawn one wins: with vertex (0,0) and point (2,4), a Y of 4 gives
    // 2, not -2.
    if (Y == v.Y)
        return v.X;
    if (Y == p.Y)
        return p.X;
    return TZynXYGraphEditObject::XAtY(Y);
}

double TZynXYGraphEditParabola::YAtX(double X)
{
    TKivGraphPt v, p;
    Ends(v, p);
    if (X == v.X)
        return v.Y;
    if (X == p.X)
        return p.Y;
    return TZynXYGraphEditObject::YAtX(X);
}

bool TZynXYGraphEditParabola::PassesThrough(double X, double Y)
{
    TKivGraphPt v, p;
    Ends(v, p);
    double x0, x1, y0, y1;
    GetRanges(x0, x1, y0, y1);
    const double ex = Tol * (x1 - x0), ey = Tol * (y1 - y0);
    // Works with "u" along the axis of symmetry's crossing direction and "w"
    // along the axis, so one body serves both orientations.
    const bool ud = ParabolaType == ptUpDown;
    const double vu = ud ? v.X : v.Y, vw = ud ? v.Y : v.X, pu = ud ? p.X : p.Y, pw = ud ? p.Y : p.X;
    const double qu = ud ? X : Y, qw = ud ? Y : X, eu = ud ? ex : ey, ew = ud ? ey : ex;
    const double uLo = qu - eu, uHi = qu + eu, wLo = qw - ew, wHi = qw + ew;
    // Vertex and second point are level along the axis, so the curve is a straight line across it.
    // Handling this first also keeps the division below from a zero divisor.
    if (std::abs(pw - vw) <= 1e-6)
        return wLo <= vw && vw <= wHi;
    const double focal = (pu - vu) * (pu - vu) / (4 * (pw - vw));
    // The second point lies straight along the axis, so the curve has shrunk to a ray from the
    // vertex. The box must straddle that ray and reach its side of the vertex.
    if (std::abs(focal) <= 1e-6) {
        if (!(uLo <= vu && vu <= uHi))
            return false;
        return vw >= pw ? vw >= wLo : vw <= wHi;
    }
    auto curve = [&](double U) { return (U - vu) * (U - vu) / (4 * focal) + vw; };
    // The curve's value at the box's two sides is compared with its top and bottom. For y = x*x
    // and (3, 9) with tolerances of 0.6, the sides give 5.76 and 12.96 against 8.4 and 9.6; the
    // signs are mixed, so the curve passes.
    const double d[4] = {curve(uLo) - wHi, curve(uLo) - wLo, curve(uHi) - wHi, curve(uHi) - wLo};
    const bool allPositive = d[0] > 0 && d[1] > 0 && d[2] > 0 && d[3] > 0;
    const bool allNegative = d[0] < 0 && d[1] < 0 && d[2] < 0 && d[3] < 0;
    return !allPositive && !allNegative;
}

bool TZynXYGraphEditParabola::InsideOutside(const TKivGraphPt &Q, bool Inside)
{
    TKivGraphPt v, p;
    Ends(v, p);
    const bool ud = ParabolaType == ptUpDown;
    // The margin is 0.03 divided by the range, in graph units: stored
    // gradings were made with it.
    const double f = ud ? NormYLength(Tol) : NormXLength(Tol);
    const double denom = ud ? 4 * (p.Y - v.Y) : 4 * (p.X - v.X);
    const double focal = ud ? (p.X - v.X) * (p.X - v.X) / denom : (p.Y - v.Y) * (p.Y - v.Y) / denom;
    // A focal length of zero means the second point is straight along the axis; an infinite or NaN
    // one means it is level with the vertex.
    if (!std::isfinite(focal) || focal == 0)
        return false; // the division fails: neither inside nor outside
    const double c = ud ? (Q.X - v.X) * (Q.X - v.X) / (4 * focal) + v.Y
                        : (Q.Y - v.Y) * (Q.Y - v.Y) / (4 * focal) + v.X;
    // The gap is measured along the axis, not as the shortest distance. With vertex (0,0) and
    // point (2,4), the point (0,3) gives 0 - 3 = -3, which is inside an upward curve. A negative
    // focal length turns the signs round. Within the margin f both questions answer false, so "not
    // inside" does not mean "outside".
    const double d = c - (ud ? Q.Y : Q.X);
    if (!std::isfinite(d))
        return false;
    if (Inside)
        return focal > 0 ? d < -f : d > f;
    return focal > 0 ? d > f : d < -f;
}

Variant TZynXYGraphEditParabola::TestRelation(int Kind, const Variant &Arg)
{
    TZynXYGraphEditObject *other = IsObjectRef(Arg) ? FindObjectRef(Arg) : nullptr;
    // The rules below suit a single point; any other argument is left to the base class.
    if (!other || other->GetPointCount() != 1)
        return TZynXYGraphEditObject::TestRelation(Kind, Arg);
    const TKivGraphPt q = other->GetPoint(0).GetPoint();
    TKivGraphPt v, p;
    Ends(v, p);
    const double fx = NormXLength(Tol), fy = NormYLength(Tol);
    // The answer tells where the point lies relative to the parabola: kind 0 left, 1 right, 2
    // below, anything else above. Along the axis, inside or outside settles it. Across the axis,
    // the point must be outside and also beyond the vertex on the asked side by the margin.
    switch (Kind) {
    case 0:
        if (IsLeft())
            return InsideOutside(q, true);
        if (IsRight())
            return InsideOutside(q, false);
        if (IsUp() || IsDown())
            return InsideOutside(q, false) && q.X - v.X < -fx;
        break;
    case 1:
        if (IsLeft())
            return InsideOutside(q, false);
        if (IsRight())
            return InsideOutside(q, true);
        if (IsUp() || IsDown())
            return InsideOutside(q, false) && q.X - v.X > fx;
        break;
    case 2:
        if (IsUp())
            return InsideOutside(q, false);
        if (IsDown())
            return InsideOutside(q, true);
        if (IsLeft() || IsRight())
            return InsideOutside(q, false) && q.Y - v.Y < -fy;
        break;
    default:
        if (IsUp())
            return InsideOutside(q, true);
        if (IsDown())
            return InsideOutside(q, false);
        if (IsLeft() || IsRight())
            return InsideOutside(q, false) && q.Y - v.Y > fy;
        break;
    }
    return {}; // the two points are level along the axis: no answer
}

bool TZynXYGraphEditParabola::IsTangentTo(const VariantArray &Args)
{
    if (Args.size() != 1 || !IsObjectRef(Args[0]))
        return false;
    TZynXYGraphEditObject *other = FindObjectRef(Args[0]);
    if (!other)
        return false;
    // Both shapes are normalised first, so that one tolerance serves both axes.
    const TKivGraphPtArray q = Norm(other->GetPathPoints());
    TKivGraphPt v, p;
    Ends(v, p);
    v = Norm(v);
    p = Norm(p);
    const bool ud = ParabolaType == ptUpDown;
    const double focal = ud ? (p.X - v.X) * (p.X - v.X) / (4 * (p.Y - v.Y))
                            : (p.Y - v.Y) * (p.Y - v.Y) / (4 * (p.X - v.X));
    const double h = v.X, k = v.Y;
    bool result = false;
    for (size_t j = 1; j < q.size(); ++j) {
        // The gap between two pieces of a broken polyline is no segment and cannot be tangent.
        if (!other->JoinedBefore(j))
            continue;
        const double dx = q[j].X - q[j - 1].X, dy = q[j].Y - q[j - 1].Y;
        double e;
        // A vertical line has no slope to divide for. It cannot touch an up-down parabola
        // tangentially, and touches a sideways one only at the vertex.
        if (std::abs(dx) <= 1e-16) {
            if (ud)
                continue;
            if (std::abs(q[j].X - h) <= Tol)
                result = true;
            continue;
        }
        const double m = dy / dx, b = q[j].Y - m * q[j].X;
        // Zero exactly when the line y = m*x + b meets the parabola in a double point. For y = x*x
        // (focal 0.25) and y = 2x - 1 it is 4*0.25 - 1 = 0, a tangent. Each segment stands for the
        // whole line through it, and one tangent segment is enough.
        e = ud ? m * m * focal + b + m * h - k : focal - b * m - m * m * h + m * k;
        if (std::abs(e) <= Tol * Tol) // NaN never holds
            result = true;
    }
    return result;
}
