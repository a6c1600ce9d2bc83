/*
 * Answers questions about a segment drawn through two points and about its arrow variants. A
 * question is checked against a table of names and argument counts by CheckProperty and answered
 * by GetProperty, which asks the base record first and adds the straight-line properties itself.
 * Ends supplies the two defining points to most of the answers and raises when there are fewer.
 * Tolerant tests compare coordinates normalised to the axis ranges, while Slope, YAtX and XAtY
 * work in graph units. The arrow records inherit all this, and arrow1 can also tell which way it
 * points.
 */
#include "graphobjects/ZynXYGraphEditLine.h"

#include "answer/ZynOrderedPairVariantType.h"
#include "graphframe/GraphObjectGeometry.h"
#include "platform/FloatChecks.h"
#include "utils/Error.h"

#include <cmath>
#include <limits>

namespace {

constexpr double Tol = DrawnDistanceTolerance;

// Each entry holds a name and the fewest arguments it takes. IsConcave and IsConvex are listed
// here but answered by the base's GetProperty; a new name needs both an entry and a branch that
// answers it.
const TZynPropInfo LineProps[] = {
    {"HasYIntercept", 1}, {"Slope", 0}, {"HasSlope", 1}, {"IsHorizontal", 0}, {"IsVertical", 0},
    {"HasNegativeSlope", 0}, {"HasPositiveSlope", 0}, {"HasZeroSlope", 0}, {"HasInfSlope", 0},
    {"IsParallelTo", 1}, {"IsLinear", 0}, {"IsLine", 2}, {"IsConcave", 0}, {"IsConvex", 0},
};
static_assert(std::size(LineProps) == 14);

const TZynPropInfo ArrowProps[] = {{"IsUp", 0}, {"IsDown", 0}, {"IsLeft", 0}, {"IsRight", 0}};

bool Is(const QString &A, const char *B)
{
    return A.compare(QLatin1String(B), Qt::CaseInsensitive) == 0;
}

} // namespace

TZynXYGraphEditLine::TZynXYGraphEditLine(IZynDrawnObjectOwner *Grapher) : TZynXYGraphEditObject(Grapher)
{
    // SaveToXML writes this name and CreateOfType compares against it, so the two must change
    // together.
    TypeName = QStringLiteral("line");
}

void TZynXYGraphEditLine::Ends(TKivGraphPt &P0, TKivGraphPt &P1) const
{
    if (GetPointCount() < 2)
        throw RangeError(QStringLiteral("The %1 %2 needs two points").arg(TypeName, Name));
    P0 = GetPoint(0).GetPoint();
    P1 = GetPoint(1).GetPoint();
}

double TZynXYGraphEditLine::Slope()
{
    TKivGraphPt a, b;
    Ends(a, b);
    return CheckedDivide(b.Y - a.Y, b.X - a.X);
}

void TZynXYGraphEditLine::CheckProperty(const QString &PropName, int ArgCount)
{
    if (!CheckInTable(LineProps, int(std::size(LineProps)), PropName, ArgCount))
        TZynXYGraphEditObject::CheckProperty(PropName, ArgCount);
}

bool TZynXYGraphEditLine::IsParallelTo(TZynXYGraphEditObject &Self, const TKivGraphPt &P0, const TKivGraphPt &P1,
                                       const QString &PropName, const VariantArray &Args)
{
    const TKivGraphPt a = Self.Norm(P0), b = Self.Norm(P1);
    if (Args.size() == 1) {
        TZynXYGraphEditObject *other = Self.FindObjectRef(Args[0]);
        if (!other)
            return false;
        const TKivGraphPtArray q = Self.Norm(other->GetPointArray());
        // Turns true only once a segment has been compared, so an object with a single point is
        // parallel to nothing. One segment outside the tolerance fails the whole object.
        bool result = false;
        for (size_t i = 1; i < q.size(); ++i) {
            if (AngleBetweenSegments(a, b, q[i - 1], q[i]) > DrawnAngleTolerance)
                return false;
            result = true;
        }
        return result;
    }
    if (Args.size() == 2) {
        if (!VarIsOrderedPair(Args[0]) || !VarIsOrderedPair(Args[1]))
            return false;
        return AngleBetweenSegments(a, b, Self.Norm(PairPoint(Args[0])), Self.Norm(PairPoint(Args[1]))) <=
               DrawnAngleTolerance;
    }
    Self.RaiseTooFewArguments(PropName, 1);
}

bool TZynXYGraphEditLine::IsLine(TZynXYGraphEditObject &Self, const TKivGraphPt &P0, const TKivGraphPt &P1,
                                 double M, double B)
{
    double x0, x1, y0, y1;
    Self.GetRanges(x0, x1, y0, y1);
    const double ey = Tol * (y1 - y0);
    // Written as a negation so that a NaN from either end fails the test.
    if (!(std::abs(M * P0.X + B - P0.Y) <= ey && std::abs(M * P1.X + B - P1.Y) <= ey))
        return false;
    // A nearly flat line cannot be solved for x, so the y test alone decides.
    if (std::abs(M) <= 1e-12)
        return true;
    // The x test is ten times stricter than the y test: stored gradings
    // rely on it.
    const double ex = Tol / 10 * (x1 - x0);
    // The x at which the line reaches each end's y, against that end's own x. For M = 2, B = 1 and
    // the point (1, 3) this is (3 - 1) / 2 - 1 = 0.
    const double d0 = std::abs((P0.Y - B) / M - P0.X), d1 = std::abs((P1.Y - B) / M - P1.X);
    // A floating-point failure here counts as holding.
    if (!std::isfinite(d0) || !std::isfinite(d1))
        return true;
    return d0 <= ex && d1 <= ex;
}

Variant TZynXYGraphEditLine::GetProperty(const QString &PropName, const Variant &ArgsValue)
{
    // An empty result means that the base has no answer, and the straight-line names are tried
    // next.
    Variant result = TZynXYGraphEditObject::GetProperty(PropName, ArgsValue);
    if (!result.isEmpty())
        return result;
    const VariantArray args = DrawnPropertyArgs(ArgsValue);
    auto need = [&](int N) {
        if (int(args.size()) < N)
            RaiseTooFewArguments(PropName, N);
    };
    if (Is(PropName, "HasSlope")) {
        need(1);
        return TestSlope(4, args[0].ToDouble());
    }
    if (Is(PropName, "HasYIntercept")) {
        need(1);
        // NaN (the line does not reach x = 0) fails the comparison.
        return std::abs(NormY(args[0].ToDouble()) - NormY(YAtX(0))) <= Tol;
    }
    if (Is(PropName, "Slope"))
        return Slope();
    if (Is(PropName, "IsHorizontal") || Is(PropName, "HasZeroSlope"))
        return TestSlope(0);
    if (Is(PropName, "IsVertical") || Is(PropName, "HasInfSlope"))
        return TestSlope(3);
    if (Is(PropName, "HasNegativeSlope"))
        return TestSlope(2);
    if (Is(PropName, "HasPositiveSlope"))
        return TestSlope(1);
    if (Is(PropName, "IsParallelTo")) {
        TKivGraphPt a, b;
        Ends(a, b);
        return IsParallelTo(*this, a, b, PropName, args);
    }
    if (Is(PropName, "IsLinear"))
        return true;
    if (Is(PropName, "IsLine")) {
        need(2);
        TKivGraphPt a, b;
        Ends(a, b);
        return IsLine(*this, a, b, args[0].ToDouble(), args[1].ToDouble());
    }
    RaiseInvalidProperty(PropName);
}

TKivGraphPtArray TZynXYGraphEditLine::GetCurvePoints()
{
    TKivGraphPt a, b;
    Ends(a, b);
    TKivGraphPtArray pts;
    pts.reserve(100);
    // Dividing by 99 puts the last of the 100 samples on the second point: from x = 0 to x = 99
    // the samples lie one apart.
    for (int i = 0; i < 100; ++i)
        pts.push_back(GraphPt(a.X + i / 99.0 * (b.X - a.X), a.Y + i / 99.0 * (b.Y - a.Y)));
    return pts;
}

// Two ends describe a straight path exactly, so crossing and slope tests walk one segment instead
// of the 99 between the curve samples.
TKivGraphPtArray TZynXYGraphEditLine::GetPathPoints()
{
    TKivGraphPt a, b;
    Ends(a, b);
    return {a, b};
}

bool TZynXYGraphEditLine::PassesThrough(double X, double Y)
{
    TKivGraphPt a, b;
    Ends(a, b);
    a = Norm(a);
    b = Norm(b);
    const TKivGraphPt q = Norm(GraphPt(X, Y));
    // A line whose points coincide stands for the whole height of the graph.
    if (a.X == b.X && a.Y == b.Y) {
        // Normalised y runs from 0 to 1 over the axis range, so this replacement has to come after
        // Norm.
        a.Y = 0;
        b.Y = 1;
    }
    return PointToSegmentDistance(a, b, false, q.X, q.Y) <= Tol;
}

double TZynXYGraphEditLine::YAtX(double X)
{
    TKivGraphPt a, b;
    Ends(a, b);
    double x0, x1, y0, y1;
    GetRanges(x0, x1, y0, y1);
    const double d = Tol * (x1 - x0);
    // X may overshoot the ends by the tolerance, where the line is simply extended; farther out
    // there is no value. The negated form sends a NaN X here too. From (0, 1) to (4, 9), X = 1
    // gives 2 * 1 + 1 = 3.
    if (!(X >= std::min(a.X, b.X) - d && X <= std::max(a.X, b.X) + d))
        return std::numeric_limits<double>::quiet_NaN();
    return Slope() * (X - a.X) + a.Y;
}

double TZynXYGraphEditLine::XAtY(double Y)
{
    TKivGraphPt a, b;
    Ends(a, b);
    double x0, x1, y0, y1;
    GetRanges(x0, x1, y0, y1);
    const double d = Tol * (y1 - y0);
    if (!(Y >= std::min(a.Y, b.Y) - d && Y <= std::max(a.Y, b.Y) + d))
        return std::numeric_limits<double>::quiet_NaN();
    // A horizontal line asked for a Y within its margin has a zero divisor, which CheckedDivide
    // raises.
    return a.X + (Y - a.Y) * CheckedDivide(b.X - a.X, b.Y - a.Y);
}

Variant TZynXYGraphEditLine::GetMidPoint()
{
    TKivGraphPt a, b;
    Ends(a, b);
    return PointPair(GraphPt((a.X + b.X) / 2, (a.Y + b.Y) / 2));
}

TZynXYGraphEditArrow1::TZynXYGraphEditArrow1(IZynDrawnObjectOwner *Grapher) : TZynXYGraphEditLine(Grapher)
{
    TypeName = QStringLiteral("arrow1");
}

void TZynXYGraphEditArrow1::CheckProperty(const QString &PropName, int ArgCount)
{
    // Own names first, then the line's, then the base's, which raises for a name found nowhere.
    if (!CheckInTable(ArrowProps, int(std::size(ArrowProps)), PropName, ArgCount))
        TZynXYGraphEditLine::CheckProperty(PropName, ArgCount);
}

Variant TZynXYGraphEditArrow1::GetProperty(const QString &PropName, const Variant &Args)
{
    // The direction of an arrow is what these ask: exact comparisons of its
    // two points.
    const bool up = Is(PropName, "IsUp"), down = Is(PropName, "IsDown"), left = Is(PropName, "IsLeft"),
               right = Is(PropName, "IsRight");
    // An arrow from (1, 5) to (4, 2) is down and right at once; with equal y it is neither up nor
    // down.
    if (up || down || left || right) {
        TKivGraphPt a, b;
        Ends(a, b);
        if (up)
            return a.Y < b.Y;
        if (down)
            return a.Y > b.Y;
        if (left)
            return a.X > b.X;
        return a.X < b.X;
    }
    return TZynXYGraphEditLine::GetProperty(PropName, Args);
}

TZynXYGraphEditArrow2::TZynXYGraphEditArrow2(IZynDrawnObjectOwner *Grapher) : TZynXYGraphEditLine(Grapher)
{
    TypeName = QStringLiteral("arrow2");
}
