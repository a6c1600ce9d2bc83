// Point lists, the object list's block moves, the clone registry and the
// number helpers, at the edges that callers rely on.
#include "graphframe/ComponentCopy.h"
#include "platform/DoublePtList.h"
#include "platform/GraphMath.h"
#include "graphframe/KivObjectList.h"
#include "utils/Error.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// Keeps the points in the order given, which matters because the polygon tests read neighbouring
// points as edges.
TDoublePtList listOf(std::initializer_list<TKivGraphPt> points)
{
    TDoublePtList list;
    for (const TKivGraphPt &p : points)
        list.AddPoint(p);
    return list;
}

} // namespace

TEST(DoublePtList, PointInPolygonUsesHalfOpenEdges)
{
    // Points on the left and bottom edges count as inside, points on the right and top edges as
    // outside: (0, 0.5) is in and (1, 0.5) is out. Squares laid side by side therefore never both
    // claim a point on their shared edge.
    const TDoublePtList square = listOf({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    struct Case {
        double x, y;
        bool inside;
    };
    const Case cases[] = {
        {0.5, 0.5, true},  {0, 0.5, true},     {1, 0.5, false},  {0.5, 1, false}, {0.5, 0, true},
        {-0.1, 0.5, false}, {0.5, 1.5, false}, {0.999, 0.999, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(square.PointInPolygon(c.x, c.y), c.inside) << c.x << "," << c.y;
    // A concave polygon: the notch is outside.
    const TDoublePtList u = listOf({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
    EXPECT_TRUE(u.PointInPolygon(0.5, 2));
    EXPECT_FALSE(u.PointInPolygon(1.5, 2));
    EXPECT_TRUE(u.PointInPolygon(1.5, 0.5));
    // A list with no points encloses nothing and must not throw.
    EXPECT_FALSE(TDoublePtList().PointInPolygon(0, 0));
}

TEST(DoublePtList, AccessorsAndIndexErrors)
{
    TDoublePtList list;
    // Both add calls return the index of the new point.
    EXPECT_EQ(list.AddXY(1, 2), 0);
    EXPECT_EQ(list.AddPoint(GraphPt(3, 4)), 1);
    // Each setter changes one coordinate only, so the second point goes from (3, 4) to (5, 4) and
    // its Y is still 4 below.
    list.SetX(1, 5);
    list.SetY(0, -2);
    EXPECT_EQ(list.GetX(1), 5);
    EXPECT_EQ(list.GetY(0), -2);
    EXPECT_EQ(list.GetPoint(1).Y, 4);
    // With two points held, 2 is the first index past the end.
    for (int bad : {-1, 2, std::numeric_limits<int>::max()}) {
        EXPECT_THROW(list.GetX(bad), RangeError);
        EXPECT_THROW(list.SetY(bad, 0), RangeError);
        EXPECT_THROW(list.GetPoint(bad), RangeError);
    }
    list.ClearPoints();
    EXPECT_EQ(list.Count(), 0);
}

TEST(KivObjectList, MoveItemsKeepsTheBlockInOrder)
{
    struct Case {
        int from, to, count;
        const char *expected;
    };
    // The target is the block's index after it has been taken out. For {1, 3, 2}, removing B and C
    // leaves ADE, and inserting at 3 gives ADEBC. A count of 0 changes nothing.
    const Case cases[] = {
        {1, 3, 2, "ADEBC"}, {3, 0, 2, "DEABC"}, {0, 0, 3, "ABCDE"}, {0, 4, 1, "BCDEA"},
        {4, 0, 1, "EABCD"}, {2, 1, 0, "ABCDE"}, {0, 2, 3, "DEABC"},
    };
    for (const Case &c : cases) {
        TKivObjectList<QString> list;
        for (const char *s : {"A", "B", "C", "D", "E"})
            list.Add(std::make_unique<QString>(QString::fromLatin1(s)));
        list.MoveItems(c.from, c.to, c.count);
        QString order;
        for (int i = 0; i < list.Count(); ++i)
            order += *list[i];
        EXPECT_EQ(order, QString::fromLatin1(c.expected)) << c.from << " " << c.to << " " << c.count;
    }
    TKivObjectList<QString> list;
    list.Add(std::make_unique<QString>(QStringLiteral("A")));
    // Taking out the only item leaves an empty list, where 0 is the only valid target, so 1 is out
    // of range.
    EXPECT_THROW(list.MoveItems(0, 1, 1), RangeError);
    EXPECT_THROW(list.Items(1), RangeError);
}

namespace {

struct TTestLabel : TKivPersistent {
    QString Text;
    QString ClassName() const override { return QStringLiteral("TTestLabel"); }
};
struct TUnregistered : TKivPersistent {
    QString ClassName() const override { return QStringLiteral("TUnregistered"); }
};

} // namespace

TEST(ComponentCopy, RegisteredClassesCopyOthersGiveNothing)
{
    // Registration has to come before the copy, under the same name that ClassName returns.
    RegisterCloneClass<TTestLabel>(QStringLiteral("TTestLabel"));
    TTestLabel label;
    label.Text = QStringLiteral("y = x");
    const std::unique_ptr<TKivPersistent> copy = StreamCopyComponent(label);
    ASSERT_TRUE(copy);
    ASSERT_NE(copy.get(), &label);
    EXPECT_EQ(static_cast<TTestLabel &>(*copy).Text, QStringLiteral("y = x"));
    // A class that was never registered yields a null pointer, not an exception.
    EXPECT_FALSE(StreamCopyComponent(TUnregistered()));
}

TEST(GraphMath, FloatToTrimmedStr)
{
    struct Case {
        double x;
        const char *text;
    };
    // Values are rounded to four decimals and then lose trailing zeros after the point, so 2.00004
    // gives 2 while 100 keeps its zeros. Tiny negatives give 0 without a minus sign.
    const Case cases[] = {
        {2.5, "2.5"},      {3, "3"},          {100, "100"},     {-0.25, "-0.25"},  {1e-7, "0"},
        {2.00004, "2"},    {123.45678, "123.4568"}, {-1e-5, "0"}, {0.00005, "0.0001"}, {1e6, "1000000"},
        {-1e-7, "0"},      {10.1, "10.1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FloatToTrimmedStr(c.x), QString::fromLatin1(c.text)) << c.x;
}

TEST(GraphMath, VectorAngleTakesYFirst)
{
    struct Case {
        double dy, dx, angle;
    };
    // Angles run from 0 up to, but not including, a full turn, so straight down is 3π/2 where
    // atan2 would give -π/2. The zero vector gives 0.
    const Case cases[] = {
        {0, -1, pi}, {-1, 0, 3 * pi / 2}, {-1, 1, 7 * pi / 4}, {0, 0, 0},
        {1, 0, pi / 2}, {1, 1, pi / 4}, {0, 1, 0}, {1, -1, 3 * pi / 4},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(VectorAngle(c.dy, c.dx), c.angle, 1e-12) << c.dy << "," << c.dx;
}

TEST(GraphMath, PowerOf)
{
    EXPECT_EQ(PowerOf(10, 2), 100.0);
    EXPECT_EQ(PowerOf(2, -3), 0.125);
    EXPECT_EQ(PowerOf(0, 0.5), 0.0);
    // A negative base is accepted with a whole exponent; a fractional one throws, as tested below.
    EXPECT_EQ(PowerOf(-2, 3), -8.0);
    EXPECT_EQ(PowerOf(7, 0), 1.0);
    EXPECT_EQ(PowerOf(3, 2.0000001), 9.0); // within 1e-6 of a whole exponent
    EXPECT_NEAR(PowerOf(2, 0.5), std::sqrt(2.0), 1e-15);
    // Exponents outside the product's bound do not loop and do not overflow.
    EXPECT_EQ(PowerOf(1, -1e12), 1.0);
    EXPECT_EQ(PowerOf(2, -2e9), 0.0);
    EXPECT_EQ(PowerOf(0.5, 1e300), 0.0);
    EXPECT_THROW(PowerOf(-2, 0.5), InvalidOpError);
    // Results too small for a double become 0 quietly, but one too large throws: 1e400 is beyond
    // the limit of about 1.8e308.
    EXPECT_THROW(PowerOf(10, 400), FloatOverflowError);
    EXPECT_THROW(PowerOf(0, -2), ZeroDivideError);
}

TEST(GraphMath, IntHypotAndThickLineCorners)
{
    EXPECT_EQ(IntHypot(3, 4), 5.0);
    // 46340 squared is 2147395600, which still fits a 32-bit int; 46341 squared is 2147488281,
    // which does not.
    EXPECT_EQ(IntHypot(-46340, 0), 46340.0);
    EXPECT_THROW(IntHypot(46341, 0), IntOverflowError);
    EXPECT_THROW(IntHypot(40000, 40000), IntOverflowError); // the sum overflows

    TDoublePtList band;
    // The half width is 5 / 2 cut down to 2, so the band spans -2 to 2. The corners go round the
    // outline in order, giving a polygon that does not cross itself.
    AddThickLineCorners(QPoint(0, 0), QPoint(10, 0), 5, band);
    ASSERT_EQ(band.Count(), 4);
    const TKivGraphPt expected[] = {{0, -2}, {10, -2}, {10, 2}, {0, 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(band.GetX(i), expected[i].X) << i;
        EXPECT_DOUBLE_EQ(band.GetY(i), expected[i].Y) << i;
    }
    // A zero-length segment gives four copies of the point.
    TDoublePtList dot;
    AddThickLineCorners(QPoint(3, 4), QPoint(3, 4), 9, dot);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dot.GetPoint(i).X, 3);
}

TEST(GraphMath, ArcCosViaTanAndSmallHelpers)
{
    EXPECT_NEAR(ArcCosViaTan(0.5), std::acos(0.5), 1e-15);
    // The arctangent of sqrt(1 - x²) / x is negative for negative x, so the result lies π below
    // the true arccosine: -π/3 here, not 2π/3. The same formula divides by zero at 0 and takes the
    // root of -1.25 at 1.5.
    EXPECT_NEAR(ArcCosViaTan(-0.5), std::acos(-0.5) - pi, 1e-15);
    EXPECT_EQ(ArcCosViaTan(1), 0.0);
    EXPECT_THROW(ArcCosViaTan(0), ZeroDivideError);
    EXPECT_THROW(ArcCosViaTan(1.5), InvalidOpError);

    TRect r;
    // The corners arrive in mixed order and are sorted per axis, so left is 3 and right is 10.
    RectFromPoints(QPoint(10, 2), QPoint(3, 8), r);
    EXPECT_EQ(r, (TRect{3, 2, 10, 8}));
    EXPECT_EQ(MinFloat(1, 2), 1.0);
    // 0.0 and -0.0 compare equal, so only the sign bit shows which argument came back.
    EXPECT_TRUE(std::signbit(MinFloat(0.0, -0.0))); // equal: the second
}
