#include "answer/ZynOrderedPairData.h"
#include "answer/ZynOrderedPairVariantType.h"
#include "answer/ZynVariantType.h"
#include "answer/Variant.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

const QString kInvalidOp = QStringLiteral("Invalid variant operation");

// The message of the exception F raises, or "" when it raises none.
QString errorOf(const std::function<void()> &F)
{
    try {
        F();
    } catch (const TarnwellError &e) {
        return e.message();
    }
    return QString();
}

Variant formatted(const QString &Text, double X)
{
    return VarZynDataCreate(Text, X);
}

} // namespace

// --- Formatted numbers --------------------------------------------------------

TEST(FormattedNumber, KeepsItsTextForStringsAndItsNumberForArithmetic)
{
    const Variant v = formatted(QStringLiteral("1,250"), 1250);
    EXPECT_TRUE(VarIsZynData(v));
    EXPECT_EQ(v.ToString(), QStringLiteral("1,250"));
    EXPECT_EQ(v.ToDouble(), 1250);

    const Variant sum = v + formatted(QStringLiteral("10"), 10);
    EXPECT_EQ(sum.type(), Variant::Type::Double); // no longer a formatted number
    EXPECT_EQ(sum.doubleValue(), 1260);

    const Variant text = Variant(QStringLiteral("Total: ")) + v;
    ASSERT_TRUE(text.isString());
    EXPECT_EQ(text.stringValue(), QStringLiteral("Total: 1,250"));
}

TEST(FormattedNumber, ComparesWithRelativeToleranceInEitherOrder)
{
    const Variant f = formatted(QStringLiteral("0.3"), 0.3);
    const Variant d(0.1 + 0.2);
    ASSERT_NE(0.1 + 0.2, 0.3);
    EXPECT_TRUE(VarEquals(f, d));
    EXPECT_TRUE(VarEquals(d, f));
    EXPECT_FALSE(VarCompare(f, d, VariantRel::LT));

    EXPECT_FALSE(VarEquals(formatted(QStringLiteral("0"), 0), formatted(QStringLiteral("1e-300"), 1e-300)));
    EXPECT_TRUE(VarCompare(formatted(QStringLiteral("2"), 2), Variant(3), VariantRel::LT));
}

TEST(FormattedNumber, StringOnTheLeftComparesAsTextOnTheRightAsNumber)
{
    const Variant typed = formatted(QStringLiteral("1250"), 1250);
    const Variant s(QStringLiteral("1,250"));
    EXPECT_FALSE(VarEquals(s, typed));
    EXPECT_TRUE(VarEquals(typed, s));
    EXPECT_TRUE(VarEquals(Variant(QStringLiteral("1250")), typed));
}

TEST(FormattedNumber, IntegerDivisionModulusAndNegation)
{
    const Variant a = formatted(QStringLiteral("7.9"), 7.9);
    const Variant b = formatted(QStringLiteral("-2.5"), -2.5);
    const Variant q = VarBinaryOp(a, b, VariantOp::IntDivide);
    ASSERT_EQ(q.type(), Variant::Type::Integer);
    EXPECT_EQ(q.intValue(), -3); // trunc(7.9 / -2.5)
    const Variant m = VarBinaryOp(a, b, VariantOp::Modulus);
    EXPECT_EQ(m.intValue(), 1); // 7 mod -2

    const Variant n = -formatted(QStringLiteral("1,250"), 1250);
    ASSERT_EQ(n.type(), Variant::Type::Double);
    EXPECT_EQ(n.doubleValue(), -1250);

    EXPECT_EQ(errorOf([&] { VarNot(a); }), kInvalidOp);
    EXPECT_EQ(errorOf([&] { VarBinaryOp(a, b, VariantOp::And); }), kInvalidOp);
    // A string on the left of anything but "+" is read as a number.
    EXPECT_DOUBLE_EQ((Variant(QStringLiteral("10")) - a).doubleValue(), 2.1);
    EXPECT_FALSE(errorOf([&] { Variant(QStringLiteral("x")) - a; }).isEmpty());
}

TEST(FormattedNumber, CastFromValues)
{
    // A plain number gets its default text; a string is read as a displayed number.
    EXPECT_EQ(TZynVariantType::CastFrom(Variant(2.5)).ToString(), QStringLiteral("2.5"));
    const Variant s = TZynVariantType::CastFrom(Variant(QStringLiteral("$1,234.50")));
    EXPECT_EQ(s.zynData().Number, 1234.5);
    EXPECT_EQ(s.ToString(), QStringLiteral("$1,234.50"));
    EXPECT_FALSE(errorOf([] { TZynVariantType::CastFrom(Variant(QStringLiteral("abc"))); }).isEmpty());
    EXPECT_EQ(VarZynDataCreateInt(3, QStringLiteral("three")).ToDouble(), 3);
}

TEST(FormattedNumber, MixesWithComplexNumbersInEitherOrder)
{
    const Variant two = formatted(QStringLiteral("2"), 2);
    const Variant i(std::complex<double>(0, 1));
    const Variant a = two + i;
    const Variant b = i + two;
    ASSERT_TRUE(a.isComplex());
    EXPECT_EQ(a.complexValue(), std::complex<double>(2, 1));
    EXPECT_EQ(b.complexValue(), std::complex<double>(2, 1));
    EXPECT_EQ((two * i).complexValue(), std::complex<double>(0, 2));
}

// --- Ordered pairs ------------------------------------------------------------

TEST(OrderedPair, TextAndItems)
{
    const Variant p = VarOrderedPairCreate(Variant(2), Variant(3.5));
    EXPECT_TRUE(VarIsOrderedPair(p));
    EXPECT_EQ(p.ToString(), QStringLiteral("(2,3.5)"));
    EXPECT_EQ(VarOrderedPairItem2(p).doubleValue(), 3.5);
    const Variant withText = VarOrderedPairCreate(formatted(QStringLiteral("1,000"), 1000), Variant(1));
    EXPECT_EQ(withText.ToString(), QStringLiteral("(1,000,1)"));
}

TEST(OrderedPair, ScalesByANumberOnTheRightOnly)
{
    const Variant p = VarOrderedPairCreate(Variant(1), Variant(2));
    const Variant scaled = p * Variant(3);
    ASSERT_TRUE(scaled.isOrderedPair());
    EXPECT_TRUE(VarEquals(scaled, VarOrderedPairCreate(Variant(3), Variant(6))));

    EXPECT_EQ(errorOf([&] { Variant(3) * p; }),
              QStringLiteral("Could not convert variant of type (Int64) into type (OrderedPair)"));
    EXPECT_EQ(errorOf([&] { -p; }), kInvalidOp);
    EXPECT_EQ(errorOf([&] { p + p; }), kInvalidOp);
    EXPECT_FALSE(errorOf([&] { p + Variant(1); }).isEmpty());
    // Another value type of our own on the right is refused.
    EXPECT_EQ(errorOf([&] { p * formatted(QStringLiteral("3"), 3); }), kInvalidOp);

    const Variant text = Variant(QStringLiteral("P=")) + p;
    EXPECT_EQ(text.stringValue(), QStringLiteral("P=(1,2)"));
}

TEST(OrderedPair, ComparesForEqualityOnly)
{
    const Variant a = VarOrderedPairCreate(Variant(1), Variant(2));
    EXPECT_TRUE(VarEquals(a, VarOrderedPairCreate(Variant(1), Variant(2))));
    EXPECT_FALSE(VarEquals(a, VarOrderedPairCreate(Variant(2), Variant(1))));
    EXPECT_TRUE(VarCompare(a, VarOrderedPairCreate(Variant(2), Variant(1)), VariantRel::NE));
    EXPECT_EQ(errorOf([&] { VarCompare(a, VarOrderedPairCreate(Variant(3), Variant(4)), VariantRel::LT); }),
              kInvalidOp);
    // A string converts to a pair, the items stay strings and compare as numbers.
    EXPECT_TRUE(VarEquals(Variant(QStringLiteral("1,2")), a));
}

TEST(OrderedPair, CastFromString)
{
    const Variant p = TZynOrderedPairVariantType::CastFrom(Variant(QStringLiteral("3,4")));
    ASSERT_TRUE(p.isOrderedPair());
    EXPECT_EQ(p.pairData().Item1.stringValue(), QStringLiteral("3"));
    EXPECT_EQ(p.pairData().Item2.stringValue(), QStringLiteral("4"));
    // Nothing is trimmed or unwrapped.
    const Variant q = TZynOrderedPairVariantType::CastFrom(Variant(QStringLiteral("(1,2)")));
    EXPECT_EQ(q.pairData().Item1.stringValue(), QStringLiteral("(1"));
    EXPECT_EQ(VarOrderedPairItem1(Variant(QStringLiteral("a,b,c"))).stringValue(), QStringLiteral("a"));

    EXPECT_EQ(errorOf([] { TZynOrderedPairVariantType::CastFrom(Variant(QStringLiteral("34"))); }),
              QStringLiteral("Can not convert 34 to an ordered pair"));
    EXPECT_EQ(errorOf([] { TZynOrderedPairVariantType::CastFrom(Variant(2.5)); }),
              QStringLiteral("Could not convert variant of type (Double) into type (OrderedPair)"));
}

// --- Plain values -------------------------------------------------------------

TEST(VariantArithmetic, MixedTypes)
{
    struct Case {
        Variant a, b;
        VariantOp op;
        Variant expected;
    };
    const Case cases[] = {
        {Variant(2), Variant(3), VariantOp::Add, Variant(5)},
        {Variant(7), Variant(2), VariantOp::Divide, Variant(3.5)},
        {Variant(-7), Variant(2), VariantOp::IntDivide, Variant(-3)},
        {Variant(-7), Variant(2), VariantOp::Modulus, Variant(-1)},
        {Variant(2.5), Variant(1), VariantOp::Subtract, Variant(1.5)},
        {Variant(QStringLiteral("2")), Variant(QStringLiteral("3")), VariantOp::Add, Variant(QStringLiteral("23"))},
        {Variant(QStringLiteral("2")), Variant(QStringLiteral("3")), VariantOp::Multiply, Variant(6.0)},
        {Variant(QStringLiteral(" 2.5 ")), Variant(1), VariantOp::Add, Variant(3.5)},
        {Variant(true), Variant(1), VariantOp::Add, Variant(0)}, // True counts as -1
        {Variant(true), Variant(false), VariantOp::Or, Variant(true)},
        {Variant(true), Variant(false), VariantOp::And, Variant(false)},
        {Variant(6), Variant(3), VariantOp::And, Variant(2)},
        {Variant(), Variant(4), VariantOp::Add, Variant(4)},
        {Variant(), Variant(QStringLiteral("a")), VariantOp::Add, Variant(QStringLiteral("a"))},
    };
    for (const Case &c : cases) {
        const Variant r = VarBinaryOp(c.a, c.b, c.op);
        EXPECT_EQ(r.type(), c.expected.type()) << c.a.ToString().toStdString() << " op " << int(c.op);
        EXPECT_TRUE(VarEquals(r, c.expected)) << r.ToString().toStdString();
    }
    EXPECT_TRUE(VarBinaryOp(Variant::Null(), Variant(1), VariantOp::Add).isNull());
}

TEST(VariantArithmetic, FaultsRaiseInsteadOfGivingInfinityOrNaN)
{
    EXPECT_EQ(errorOf([] { Variant(1.0) / Variant(0); }), QStringLiteral("Floating point division by zero"));
    EXPECT_EQ(errorOf([] { Variant(1) / Variant(0); }), QStringLiteral("Floating point division by zero"));
    EXPECT_EQ(errorOf([] { Variant(0.0) / Variant(0.0); }), QStringLiteral("Invalid floating point operation"));
    EXPECT_EQ(errorOf([] { Variant(1e308) * Variant(10.0); }), QStringLiteral("Floating point overflow"));
    EXPECT_EQ(errorOf([] { Variant(HUGE_VAL) - Variant(HUGE_VAL); }), QStringLiteral("Invalid floating point operation"));
    // Infinity itself is a value: arithmetic on it does not trap.
    EXPECT_TRUE(std::isinf((Variant(HUGE_VAL) + Variant(1.0)).doubleValue()));
    EXPECT_EQ(errorOf([] { VarBinaryOp(Variant(5), Variant(0), VariantOp::IntDivide); }),
              QStringLiteral("Division by zero"));
    EXPECT_EQ(errorOf([] { Variant(INT64_MAX) + Variant(1); }), QStringLiteral("Integer overflow"));
    EXPECT_EQ(errorOf([] { Variant(QStringLiteral("abc")) + Variant(1); }),
              QStringLiteral("Could not convert variant of type (String) into type (Double)"));
    EXPECT_EQ(errorOf([] { Variant::FromArray({Variant(1)}) + Variant(1); }), kInvalidOp);
    EXPECT_EQ(errorOf([] { Variant(std::complex<double>(1, 1)) / Variant(0); }),
              QStringLiteral("Floating point division by zero"));
}

TEST(VariantArithmetic, ComplexPower)
{
    const Variant eight = VarSimplify(VarComplexPower(Variant(2), Variant(3)));
    ASSERT_EQ(eight.type(), Variant::Type::Double);
    EXPECT_EQ(eight.doubleValue(), 8);
    EXPECT_EQ(VarSimplify(VarComplexPower(Variant(2), Variant(0.5))).doubleValue(), std::sqrt(2.0));

    const Variant r = VarSimplify(VarComplexPower(Variant(-4), Variant(0.5)));
    ASSERT_TRUE(r.isComplex());
    EXPECT_NEAR(r.complexValue().real(), 0, 1e-15);
    EXPECT_DOUBLE_EQ(r.complexValue().imag(), 2);

    const Variant cube = VarSimplify(VarComplexPower(Variant(-8), Variant(1.0 / 3)));
    ASSERT_TRUE(cube.isComplex()); // the principal value, not -2
    EXPECT_NEAR(cube.complexValue().real(), 1, 1e-12);
    EXPECT_NEAR(cube.complexValue().imag(), std::sqrt(3.0), 1e-12);

    EXPECT_EQ(VarSimplify(VarComplexPower(Variant(-2), Variant(3))).doubleValue(), -8);
    const Variant i2 = VarSimplify(VarComplexPower(Variant(std::complex<double>(0, 1)), Variant(2)));
    EXPECT_EQ(i2.doubleValue(), -1);
    EXPECT_EQ(VarSimplify(VarComplexPower(Variant(0), Variant(0))).doubleValue(), 1);
    EXPECT_EQ(errorOf([] { VarComplexPower(Variant(0), Variant(-1)); }), QStringLiteral("Floating point division by zero"));
    EXPECT_EQ(errorOf([] { VarComplexPower(Variant(10), Variant(400)); }), QStringLiteral("Floating point overflow"));
}

TEST(VariantArithmetic, SimplifyKeepsOnlyTrulyComplexValues)
{
    EXPECT_EQ(VarSimplify(Variant(std::complex<double>(2, 1e-13))).type(), Variant::Type::Double);
    EXPECT_EQ(VarSimplify(Variant(std::complex<double>(2, 1e-11))).type(), Variant::Type::Complex);
    EXPECT_EQ(VarSimplify(Variant(QStringLiteral("a"))).type(), Variant::Type::String);
}

TEST(VariantCompare, ByType)
{
    EXPECT_TRUE(VarEquals(Variant(2), Variant(2.0)));
    EXPECT_TRUE(VarCompare(Variant(2), Variant(2.5), VariantRel::LT));
    EXPECT_TRUE(VarCompare(Variant(QStringLiteral("abc")), Variant(QStringLiteral("abd")), VariantRel::LT));
    EXPECT_FALSE(VarEquals(Variant(QStringLiteral("abc")), Variant(QStringLiteral("ABC"))));
    EXPECT_TRUE(VarEquals(Variant(QStringLiteral("5")), Variant(5)));
    EXPECT_TRUE(VarEquals(Variant(std::complex<double>(1, 2)), Variant(std::complex<double>(1, 2))));
    EXPECT_EQ(errorOf([] { VarCompare(Variant(std::complex<double>(1, 2)), Variant(1), VariantRel::GT); }), kInvalidOp);
    EXPECT_TRUE(VarEquals(Variant::Null(), Variant::Null()));
    EXPECT_FALSE(VarEquals(Variant::Null(), Variant(0)));
}

TEST(VariantConversion, TextAndNumbers)
{
    EXPECT_EQ(Variant(0.1 + 0.2).ToString(), QStringLiteral("0.3"));
    EXPECT_EQ(Variant(true).ToString(), QStringLiteral("True"));
    EXPECT_EQ(Variant(std::complex<double>(1, -2)).ToString(), QStringLiteral("1 - 2i"));
    EXPECT_EQ(Variant(std::complex<double>(0, 2)).ToString(), QStringLiteral("0 + 2i"));
    EXPECT_EQ(Variant(2.5).ToInt64(), 2); // ties to even
    EXPECT_EQ(Variant(3.5).ToInt64(), 4);
    EXPECT_TRUE(Variant(QStringLiteral("TRUE")).ToBool());
    EXPECT_FALSE(Variant(QStringLiteral("0")).ToBool());
    EXPECT_FALSE(errorOf([] { Variant(3e9).ToInt32(); }).isEmpty());
    EXPECT_FALSE(errorOf([] { Variant::FromArray({}).ToString(); }).isEmpty());
    EXPECT_FALSE(errorOf([] { Variant::Null().ToDouble(); }).isEmpty());
}

TEST(VariantStorage, CopiesAreIndependentValues)
{
    Variant a = Variant::FromArray({Variant(1), Variant(QStringLiteral("x")), formatted(QStringLiteral("1,000"), 1000)});
    Variant b = a;
    a = Variant(5);
    ASSERT_TRUE(b.isArray());
    ASSERT_EQ(b.ArrayHigh(), 2);
    EXPECT_EQ(b.AsArray()[1].stringValue(), QStringLiteral("x"));
    EXPECT_EQ(b.AsArray()[2].ToString(), QStringLiteral("1,000"));
    Variant c = std::move(b);
    EXPECT_TRUE(b.isEmpty());
    EXPECT_EQ(c.AsArray().size(), 3u);
    const Variant &same = c;
    c = same; // self-assignment keeps the value
    EXPECT_EQ(c.AsArray().size(), 3u);
}
