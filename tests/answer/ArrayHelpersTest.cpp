/*
 * Exercises array filling, array slicing and a root solver that is given nothing but the function
 * to solve. The array cases mostly build a function node, evaluate it and compare the elements as
 * text; a few call FillArray directly. Failing cases run inside a lambda passed to errorOf, which
 * hands back the error text, so an empty string means that nothing went wrong. The solver cases
 * pass in small lambdas, two of them counting their calls, so that the course of the iteration can
 * be observed from outside.
 */
#include "ExprBuilders.h"
#include "answer/ArrayHelpers.h"
#include "answer/ZynNewtonRamson.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace exprtest;
using F = TZynExprFunction;

namespace {

QStringList texts(const Variant &V)
{
    QStringList out;
    for (const Variant &e : V.AsArray())
        out << e.ToString();
    return out;
}

TZynExprPtr oneToFour()
{
    return list(num(1), num(2), num(3), num(4));
}

} // namespace

TEST(FillArray, StepsOrCopies)
{
    // The arguments are count, start and step: 10, 10+5, 10+10. A negative step does not count
    // down but copies the start, as a zero or missing step does; with a zero step the start may
    // even be text.
    EXPECT_EQ(texts(fn(F::fnFillArray, num(3), num(10), num(5))->Evaluate()), (QStringList{"10", "15", "20"}));
    EXPECT_EQ(texts(fn(F::fnFillArray, num(3), num(10), num(-5))->Evaluate()), (QStringList{"10", "10", "10"}));
    EXPECT_EQ(texts(fn(F::fnFillArray, num(3), num(10))->Evaluate()), (QStringList{"10", "10", "10"}));
    EXPECT_EQ(texts(fn(F::fnFillArray, num(2), str("a"), num(0))->Evaluate()), (QStringList{"a", "a"}));
    EXPECT_EQ(texts(fn(F::fnFillArray, num(3), num(0), num(0.5))->Evaluate()), (QStringList{"0", "0.5", "1"}));
    // Zero elements are allowed; the highest index of an empty array is -1.
    EXPECT_EQ(FillArray(0, Variant(1), 1).ArrayHigh(), -1);
}

TEST(FillArray, RefusesSizesOutOfRange)
{
    EXPECT_EQ(errorOf([] { FillArray(-1, Variant(1), 0); }), QStringLiteral("An array can not have -1 elements"));
    EXPECT_EQ(errorOf([] { fn(F::fnFillArray, num(2000000), num(0))->Evaluate(); }),
              QStringLiteral("An array of 2000000 elements is too large (at most 1000000)"));
    // 1e12 does not fit a 32-bit integer, so just the presence of an error is checked, not its
    // wording.
    EXPECT_FALSE(errorOf([] { fn(F::fnFillArray, num(1e12), num(0))->Evaluate(); }).isEmpty());
}

TEST(SubArray, TakesFromAOneBasedStart)
{
    EXPECT_EQ(texts(fn(F::fnSubArray, oneToFour(), num(2), num(2))->Evaluate()), (QStringList{"2", "3"}));
    EXPECT_EQ(texts(fn(F::fnSubArray, oneToFour(), num(3), num(10))->Evaluate()), (QStringList{"3", "4"}));
    // Start plus count would overflow 32 bits here; the count has to be cut to the elements that
    // are left.
    EXPECT_EQ(texts(fn(F::fnSubArray, oneToFour(), num(1), num(2147483647))->Evaluate()).size(), 4);
    // One element comes back as itself, not as an array.
    const Variant one = fn(F::fnSubArray, oneToFour(), num(4), num(1))->Evaluate();
    EXPECT_FALSE(one.isArray());
    EXPECT_EQ(one.ToDouble(), 4);
    EXPECT_EQ(fn(F::fnSubArray, oneToFour(), num(4))->Evaluate().ToDouble(), 4);
    // A missing or negative count takes one element.
    EXPECT_EQ(fn(F::fnSubArray, oneToFour(), num(2), num(-3))->Evaluate().ToDouble(), 2);
}

TEST(SubArray, Errors)
{
    const QString outside = QStringLiteral("Start element is outside of array");
    EXPECT_EQ(errorOf([] { fn(F::fnSubArray, oneToFour(), num(5), num(1))->Evaluate(); }), outside);
    EXPECT_EQ(errorOf([] { fn(F::fnSubArray, oneToFour(), num(0), num(1))->Evaluate(); }), outside);
    EXPECT_EQ(errorOf([] { fn(F::fnSubArray, oneToFour(), num(-2147483648.0), num(1))->Evaluate(); }), outside);
    // An empty array has no valid start, so even 1 is outside.
    EXPECT_EQ(errorOf([] { fn(F::fnSubArray, list(), num(1))->Evaluate(); }), outside);
    EXPECT_EQ(errorOf([] { fn(F::fnSubArray, num(5), num(1), num(1))->Evaluate(); }),
              QStringLiteral("First parameter is not an array."));
}

TEST(NewtonRamson, FindsARoot)
{
    const TZynNewtonRamson solver([](double X) { return X * X - 2; });
    const double root = solver.Solve(1, 0.05);
    EXPECT_LE(std::fabs(root * root - 2), 0.005);
    EXPECT_GT(root, 0);
}

TEST(NewtonRamson, StopsAtOnceWhenTheSecondPointIsARoot)
{
    int calls = 0;
    const TZynNewtonRamson solver([&](double X) {
        ++calls;
        return X - 0.06;
    });
    // The second point is start plus step: 0.01 + 0.05 = 0.06, the root itself.
    EXPECT_DOUBLE_EQ(solver.Solve(0.01, 0.05), 0.06);
    EXPECT_EQ(calls, 2);
    // A start at zero is moved off it.
    const TZynNewtonRamson identity([](double X) { return X; });
    EXPECT_EQ(identity.Solve(0, 0), 1e-8);
}

TEST(NewtonRamson, Failures)
{
    const TZynNewtonRamson flat([](double) { return 1.0; });
    EXPECT_EQ(errorOf([&] { flat.Solve(0.01, 0.05); }),
              QStringLiteral("Newton-Ramson algorithm reached a constant function point"));

    int calls = 0;
    // Values that alternate between about 1 and 2: never equal, never near 0.
    const TZynNewtonRamson alternating([&](double) {
        ++calls;
        // Without the drift, calls 1 and 3 would both return 1.0.
        return (calls % 2 ? 1.0 : 2.0) + 1e-9 * calls;
    });
    EXPECT_EQ(errorOf([&] { alternating.Solve(0.01, 0.05); }),
              QStringLiteral("Newton-Ramson algorithm reached 1000 iterations"));

    const TZynNewtonRamson broken([](double X) { return X > 0.5 ? NAN : 1.0 - X; });
    // The second point is 1.01, where the function gives NaN; that must surface as an error.
    EXPECT_EQ(errorOf([&] { broken.Solve(0.01, 1); }), QStringLiteral("Invalid floating point operation"));
}
