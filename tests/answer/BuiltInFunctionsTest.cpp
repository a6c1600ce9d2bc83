// The built-in function node: values kind by kind, array mapping, errors,
// form questions, canonical form, folding and markup.
#include "ExprBuilders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace exprtest;
using F = TZynExprFunction;

namespace {

// A complex result is reported with the tree's text but does not stop the test, since EXPECT lets
// the conversion below still run. The real-valued table thereby also checks that no row ends up
// complex.
double value(const TZynExprPtr &E)
{
    const Variant v = E->Evaluate();
    EXPECT_FALSE(v.isComplex()) << E->GetTreeText().toStdString();
    return v.ToDouble();
}

// The counterpart of value(): a result that was simplified to a real number counts as a failure
// here, even if its value would match.
std::complex<double> complexValue(const TZynExprPtr &E)
{
    const Variant v = E->Evaluate();
    EXPECT_TRUE(v.isComplex()) << E->GetTreeText().toStdString();
    return v.ToComplex();
}

// These fix the number of arguments, so a table row with one too many or too few does not compile;
// fn itself takes varying counts.
TZynExprPtr f1(uint8_t Kind, TZynExprPtr A) { return fn(Kind, std::move(A)); }
TZynExprPtr f2(uint8_t Kind, TZynExprPtr A, TZynExprPtr B) { return fn(Kind, std::move(A), std::move(B)); }

} // namespace

TEST(BuiltInFunctions, RealValues)
{
    // The second argument of ROUND and TRUNC is a power of ten: -2 keeps two decimals (1234.5678
    // gives 1234.57) and 2 rounds to hundreds (1234 gives 1200). Halves round away from zero, so
    // -2.5 gives -3. DIV and MOD truncate towards zero: -7 by 2 gives -3 with remainder -1, as
    // -3*2 - 1 = -7.
    const struct {
        // FLOOR and CEIL absorb rounding noise: 2.9999999999999996 and 3.0000000000000004, the
        // doubles next to 3, both give 3, whereas a plain floor of the first would give 2.
        TZynExprPtr e;
        // GCF gives 0 when a value is not whole, and SimpAB leaves 6.5 as it is; 6 and 8 share the
        // factor 2 and become 3 and 4. Gcs and Gcsr split a number under a square root: 12 = 2*2*3
        // gives 2 outside and 3 inside.
        double expected;
    } cases[] = {
        {f1(F::fnSin, dvd(pi(), num(2))), 1},
        {f1(F::fnCos, num(0)), 1},
        {f1(F::fnSqrt, num(4)), 2},
        {f1(F::fnAbs, f1(F::fnSqrt, num(-16))), 4},
        {f1(F::fnAbs, num(-2.5)), 2.5},
        {f1(F::fnExp, num(0)), 1},
        {f1(F::fnLn, lit(Variant(M_E))), 1},
        {f1(F::fnLog, num(100)), 2},
        {f2(F::fnLogX, num(2), num(8)), 3},
        {f1(F::fnFloor, num(2.9999999999999996)), 3},
        {f1(F::fnCeil, num(3.0000000000000004)), 3},
        {f1(F::fnFloor, num(-1.5)), -2},
        {f1(F::fnCeil, num(-1.5)), -1},
        {f2(F::fnRound, num(2.5), num(0)), 3},
        {f2(F::fnRound, num(-2.5), num(0)), -3},
        {f2(F::fnRound, num(1234.5678), num(-2)), 1234.57},
        {f2(F::fnRound, num(1234), num(2)), 1200},
        {f2(F::fnTrunc, num(-2.7), num(0)), -2},
        {f2(F::fnGcf, num(12), num(18)), 6},
        {f2(F::fnGcf, num(12.5), num(5)), 0},
        {f2(F::fnLcm, num(4), num(6)), 12},
        {f2(F::fnSimpAB, num(6), num(8)), 3},
        {f2(F::fnSimpBA, num(6), num(8)), 4},
        {f2(F::fnSimpAB, num(6.5), num(8)), 6.5},
        {f1(F::fnGcs, num(12)), 2},
        {f1(F::fnGcsr, num(12)), 3},
        {f1(F::fnGcs, num(0)), 1},
        {f2(F::fnPerm, num(5), num(2)), 20},
        {f2(F::fnComb, num(5), num(2)), 10},
        {f1(F::fnFact, num(5)), 120},
        {f2(F::fnDiv, num(-7), num(2)), -3},
        {f2(F::fnMod, num(-7), num(2)), -1},
        {f2(F::fnDivX, num(7), num(2)), 3.5},
        {fn(F::fnMin, num(3), list(num(1), num(5)), num(2)), 1},
        {fn(F::fnMax, num(3), list(num(1), num(5)), num(2)), 5},
        {fn(F::fnMin, list(num(3), num(1))), 1},
        {fn(F::fnIfThen, lit(true), num(1), num(2)), 1},
        {fn(F::fnIfThen, lit(false), num(1), num(2)), 2},
        {fn(F::fnFrac2Mnum, num(7), num(2)), 3.5},
        {f1(F::fnArcTan, num(1)), M_PI / 4},
        {f1(F::fnSinh, num(0)), 0},
        {f1(F::fnSec, num(0)), 1},
    };
    // The tolerance is absolute. Near 1234.57, the largest expected value, doubles lie about 2e-13
    // apart, so 1e-12 still leaves room for a few units in the last place.
    for (const auto &c : cases)
        EXPECT_NEAR(value(c.e), c.expected, 1e-12) << c.e->GetTreeText().toStdString();

    // Floor and ceil give 32-bit integers.
    EXPECT_EQ(f1(F::fnFloor, num(2.5))->Evaluate().type(), Variant::Type::Integer);
}

TEST(BuiltInFunctions, ComplexValues)
{
    EXPECT_EQ(complexValue(f1(F::fnSqrt, num(-4))), std::complex<double>(0, 2));
    const std::complex<double> lnMinus1 = complexValue(f1(F::fnLn, num(-1)));
    EXPECT_NEAR(lnMinus1.real(), 0, 1e-15);
    EXPECT_DOUBLE_EQ(lnMinus1.imag(), M_PI);
    // The degree comes first. The result is the principal root, not the real root -2: -8 has
    // modulus 8 and angle pi, so its cube root has modulus 2 and angle pi/3, which is 1 + 1.732i.
    const std::complex<double> cubeRoot = complexValue(f2(F::fnRtx, num(3), num(-8)));
    EXPECT_NEAR(cubeRoot.real(), 1, 1e-12);
    EXPECT_NEAR(cubeRoot.imag(), std::sqrt(3.0), 1e-12);
    // Outside -1..1 the arcsine continues into the complex numbers instead of raising an error.
    EXPECT_TRUE(f1(F::fnArcSin, num(2))->Evaluate().isComplex());
    // The modulus decides MIN and MAX once a complex value takes part.
    EXPECT_EQ(fn(F::fnMax, num(3), f1(F::fnSqrt, num(-16)))->Evaluate().ToComplex(), std::complex<double>(0, 4));
}

TEST(BuiltInFunctions, ArraysMapElementByElement)
{
    const Variant rounded = f2(F::fnRound, list(num(1.26), num(2.34)), num(-1))->Evaluate();
    ASSERT_TRUE(rounded.isArray());
    // ArrayHigh is the last index, so 1 means two elements. Both checks are ASSERTs because the
    // indexing below relies on them.
    ASSERT_EQ(rounded.ArrayHigh(), 1);
    EXPECT_DOUBLE_EQ(rounded.AsArray()[0].ToDouble(), 1.3);
    EXPECT_DOUBLE_EQ(rounded.AsArray()[1].ToDouble(), 2.3);

    // Each element is simplified on its own: a real root stays real.
    const Variant roots = f1(F::fnSqrt, list(num(4), num(-4)))->Evaluate();
    EXPECT_EQ(roots.AsArray()[0].type(), Variant::Type::Double);
    EXPECT_TRUE(roots.AsArray()[1].isComplex());

    // MIN gathers instead of mapping; the second argument is never mapped.
    EXPECT_EQ(fn(F::fnMin, list(num(3), num(1)))->Evaluate().ToDouble(), 1);
    // An array as the number of digits reaches the ordinary conversion to a number and fails with
    // that conversion's message.
    EXPECT_EQ(errorOf([] { f2(F::fnRound, num(1), list(num(1)))->Evaluate(); }),
              QStringLiteral("Could not convert variant of type (Array) into type (Double)"));
}

TEST(BuiltInFunctions, MinMaxKeepTheEarlierOfEqualValues)
{
    // Both arguments have the value 2 and differ in their text alone, so the printed result shows
    // which of them was kept.
    const Variant v = fn(F::fnMax, num("2", 2), num("2.0", 2))->Evaluate();
    EXPECT_EQ(v.ToString(), QStringLiteral("2"));
    EXPECT_EQ(fn(F::fnMin, num("2.0", 2), num("2", 2))->Evaluate().ToString(), QStringLiteral("2.0"));
    // There is one argument, but gathering its elements leaves no value to compare.
    EXPECT_EQ(errorOf([] { fn(F::fnMin, list())->Evaluate(); }), QStringLiteral("min of an empty list"));
}

TEST(BuiltInFunctions, AnyNumberOfArgumentsKeepTheirOrder)
{
    // One or two arguments live in the node, more on the heap: every count
    // reads, compares, copies and replaces its arguments in order.
    for (int count = 1; count <= 9; ++count) {
        auto min = fn(F::fnMin);
        auto max = fn(F::fnMax);
        for (int i = 0; i < count; ++i) {
            // The values fall from 10, so the last argument is the smallest: with three arguments
            // 10, 9, 8 the minimum is 11 - 3 = 8 and the maximum stays at 10.
            min->AddArgument(num(10 - i));
            max->AddArgument(num(10 - i));
        }
        ASSERT_EQ(min->GetChildCount(), count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(min->GetChild(i)->Evaluate().ToDouble(), 10 - i) << count;
        EXPECT_EQ(min->Evaluate().ToDouble(), 11 - count);
        EXPECT_EQ(max->Evaluate().ToDouble(), 10);
        const TZynExprPtr copy = min->Clone();
        EXPECT_TRUE(copy->Equals(min.get())) << count;
        // The arguments are identical here, so the function kind alone must make the two nodes
        // unequal.
        EXPECT_FALSE(copy->Equals(max.get())) << count;
        // A child set past the end is appended; one inside is replaced.
        min->SetChild(count, num(-1));
        // With a count of 2 the append just above is the step from storage in the node to the
        // heap, so this replacement also checks that the first argument is still reachable after
        // the move.
        min->SetChild(0, num(-2));
        EXPECT_EQ(min->GetChildCount(), count + 1);
        EXPECT_EQ(min->Evaluate().ToDouble(), -2);
        // The copy was taken before the changes and must still hold the old arguments; shared
        // storage would make the two equal.
        EXPECT_FALSE(copy->Equals(min.get())) << count;
        EXPECT_EQ(min->Argument(count)->Evaluate().ToDouble(), -1);
        // Argument reports a bad index with std::out_of_range, while GetChild raises an error with
        // the program's own text, as the last test shows.
        EXPECT_THROW(min->Argument(count + 1), std::out_of_range);
    }
}

TEST(BuiltInFunctions, TextComparisonIsCaseSensitive)
{
    EXPECT_FALSE(f2(F::fnEqCase, str("ab"), str("AB"))->Evaluate().boolValue());
    EXPECT_TRUE(f2(F::fnNEqCase, str("ab"), str("AB"))->Evaluate().boolValue());
    EXPECT_TRUE(f2(F::fnEqCase, str("ab"), str("ab"))->Evaluate().boolValue());
}

TEST(BuiltInFunctions, Errors)
{
    // PERM of 70 and 2 is just 70*69 = 4830, yet it is refused under the same limit as a
    // factorial. A logarithm to base 1 divides by ln 1 = 0. The unknown kind 55 can be built and
    // fails when it is evaluated.
    const struct {
        TZynExprPtr e;
        // Null marks a row that must evaluate without an error.
        const char *message;
    } cases[] = {
        {f1(F::fnFact, num(66)), "Factorial parameter out of range."},
        {f2(F::fnPerm, num(70), num(2)), "Factorial parameter out of range."},
        // Both branches are evaluated.
        {fn(F::fnIfThen, lit(true), num(1), dvd(num(1), num(0))), "Floating point division by zero"},
        {f2(F::fnLogX, num(1), num(8)), "Floating point division by zero"},
        {f2(F::fnDivX, num(1), num(0)), "Floating point division by zero"},
        {f1(F::fnLn, num(0)), "Floating point division by zero"},
        {f1(F::fnCsc, num(0)), "Floating point division by zero"},
        {f1(F::fnCot, num(0)), "Floating point division by zero"},
        {f1(F::fnArcTanh, num(1)), "Floating point division by zero"},
        {f1(F::fnExp, num(1000)), "Floating point overflow"},
        {f1(F::fnCosh, num(1000)), "Floating point overflow"},
        {f1(F::fnSin, lit(Variant(HUGE_VAL))), "Invalid floating point operation"},
        {f2(F::fnLcm, num(4), num(0.5)), "Floating point division by zero"},
        // DIV of two typed numbers truncates their real quotient.
        {f2(F::fnDiv, num(1), num(0)), "Floating point division by zero"},
        {f2(F::fnMod, num(1), num(0)), "Division by zero"},
        {fn(F::fnFrac2Mnum, num(7.5), num(2)), nullptr},
        {f1(55, num(1)), "function not yet implemented"},
    };
    for (const auto &c : cases) {
        if (c.message)
            EXPECT_EQ(errorOf([&] { c.e->Evaluate(); }), QLatin1String(c.message)) << c.message;
        else
            EXPECT_EQ(errorOf([&] { c.e->Evaluate(); }), QString()); // FRAC2MNUM's value is a plain quotient
    }
}

TEST(BuiltInFunctions, Frac2MnumMixedNumberForm)
{
    // 7/2 splits into 3 whole and 1 over 2. For -7/2 the whole part and the remainder both carry
    // the sign, as with DIV and MOD. A zero remainder leaves the whole number (4/2 gives 2), and a
    // zero whole part leaves a plain fraction. A true third argument reduces first: 14/4 becomes
    // 7/2 and then 3 1/2, while 6/8 without it stays 6/8.
    const struct {
        TZynExprPtr e;
        const char *markup;
        const char *canonical;
    } cases[] = {
        {fn(F::fnFrac2Mnum, num(7), num(2)), "@MNUM{3;1;2}", "Mnum[3,1,2]"},
        {fn(F::fnFrac2Mnum, num(6), num(8), lit(true)), "@DIV{3;4}", "Divide[3,4]"},
        {fn(F::fnFrac2Mnum, num(6), num(8)), "@DIV{6;8}", "Divide[6,8]"},
        {fn(F::fnFrac2Mnum, num(4), num(2)), "2", "2"},
        {fn(F::fnFrac2Mnum, num(-7), num(2)), "@MNUM{-3;-1;2}", "Mnum[-3,-1,2]"},
        {fn(F::fnFrac2Mnum, num(0), num(5)), "0", "0"},
        {fn(F::fnFrac2Mnum, num(14), num(4), lit(true)), "@MNUM{3;1;2}", "Mnum[3,1,2]"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.e->GetMarkup(true), QLatin1String(c.markup)) << c.markup;
        // The canonical form is built from the same split, so a mixed number becomes an Mnum node
        // and not the quotient 7/2.
        EXPECT_EQ(c.e->Canonicalize()->GetTreeText(), QLatin1String(c.canonical)) << c.markup;
    }

    // These errors belong to the mixed number form and appear when markup is asked for; evaluating
    // 7.5 by 2 succeeds in the test above. The parts must also fit 32-bit integers, which 3e9
    // exceeds.
    const struct {
        TZynExprPtr e;
        const char *message;
    } errors[] = {
        {fn(F::fnFrac2Mnum, num(7.5), num(2)), "First parameter of Frac2Mnum must be an integer"},
        {fn(F::fnFrac2Mnum, num(7), num(0.5)), "Second parameter of Frac2Mnum must be an integer"},
        {fn(F::fnFrac2Mnum, str("x"), num(2)), "First parameter of Frac2Mnum must be an integer"},
        {fn(F::fnFrac2Mnum, num(7), num(2), str("maybe")), "Third parameter of Frac2Mnum must evaluate to true or false"},
        {fn(F::fnFrac2Mnum, num(7), num(0)), "Division by zero"},
        {fn(F::fnFrac2Mnum, num(3e9), num(2)), "3e+09 is outside the range of 32-bit integers"},
    };
    for (const auto &c : errors)
        EXPECT_EQ(errorOf([&] { c.e->GetMarkup(true); }), QLatin1String(c.message)) << c.message;
}

TEST(BuiltInFunctions, Markup)
{
    auto inverse = fn(F::fnArcSin, sym("x"));
    // The flag changes how the function is written, not its kind: the node remains an arcsine.
    inverse->SetInverseNotation(true);
    EXPECT_EQ(inverse->GetMarkup(true), QStringLiteral("sin@SUP{-1} x"));
    EXPECT_EQ(inverse->Clone()->GetMarkup(true), QStringLiteral("arcsin x")); // the flag is not copied
    auto inverseH = fn(F::fnArcCoth, paren(sym("x")));
    inverseH->SetInverseNotation(true);
    EXPECT_EQ(inverseH->GetMarkup(true), QStringLiteral("coth@SUP{-1}(x)"));

    // Parentheses appear where the argument needs them: sin x, but sin(x+1), and a parenthesis
    // node already in the tree is not doubled. LOGX and RTX both take base or degree first, yet
    // the markup puts the degree of a root last.
    const struct {
        TZynExprPtr e;
        const char *markup;
    } cases[] = {
        {f1(F::fnAbs, sub(sym("x"), num(1))), "@ABS{x-1}"},
        {f1(F::fnExp, mul(num(2), sym("x"))), "e@SUP{2x}"},
        {f1(F::fnSqrt, sym("x")), "@RT{x}"},
        {f2(F::fnLogX, num(2), num(8)), "log@SUB{2}8"},
        {f2(F::fnLogX, num(2), add(sym("x"), num(1))), "log@SUB{2}(x+1)"},
        {f2(F::fnRtx, num(3), sym("x")), "@RT{x;3}"},
        {f1(F::fnFact, num(3)), "3!"},
        {f1(F::fnFact, add(sym("x"), num(1))), "(x+1)!"},
        {f1(F::fnFact, paren(add(sym("x"), num(1)))), "(x+1)!"},
        {f2(F::fnDivX, add(sym("a"), num(1)), sym("b")), "(a+1)/b"},
        {f1(F::fnSin, sym("x")), "sin x"},
        {f1(F::fnSin, add(sym("x"), num(1))), "sin(x+1)"},
        {f1(F::fnSin, paren(sym("x"))), "sin(x)"},
        {f1(F::fnLog, num(100)), "log 100"},
        {fn(F::fnMin, num(3), num(1), num(2)), "min(3,1,2)"},
        {fn(F::fnIfThen, lit(true), num(1), num(2)), "IfThen(True,1,2)"},
        {fn(F::fnFillArray, num(3), num(1)), "FillArray(3,1)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.e->GetMarkup(true), QLatin1String(c.markup)) << c.markup;

    // Tree text puts the arguments in square brackets whatever their form, so it shows structure
    // without the markup's rules for parentheses.
    EXPECT_EQ(f1(F::fnSin, sym("x"))->GetTreeText(), QStringLiteral("sin[x]"));
    EXPECT_EQ(fn(F::fnIfThen, sym("c"), sym("a"), sym("b"))->GetTreeText(), QStringLiteral("IfThen[c,a,b]"));
}

TEST(BuiltInFunctions, FoldSquareRoots)
{
    const QString format = QStringLiteral("#.-----");
    // Square factors move out of the root: 12 = 4*3 gives 2 times the root of 3, and 2*6 is folded
    // to 12 first. A negative number keeps its sign inside, so -16 gives 4 times the root of -1.
    // Values that are not whole stay under the root, and so does 200000000, although it is 10000
    // squared times 2. ROUND is not computed; just its arguments are folded.
    const struct {
        TZynExprPtr e;
        const char *markup;
    } cases[] = {
        {f1(F::fnSqrt, num(12)), "2@RT{3}"},
        {f1(F::fnSqrt, num(16)), "4"},
        {f1(F::fnSqrt, num(7)), "@RT{7}"},
        {f1(F::fnSqrt, num(2.5)), "@RT{2.5}"},
        {f1(F::fnSqrt, mul(num(2), num(6))), "2@RT{3}"},
        {f1(F::fnSqrt, num(-16)), "4@RT{-1}"},
        {f1(F::fnSqrt, num(2e8)), "@RT{200000000}"},
        {f2(F::fnRound, add(num(1), num(2)), num(0)), "round(3,0)"},
    };
    // No problem is passed here, so the folding must cope with a null pointer.
    for (const auto &c : cases)
        EXPECT_EQ(c.e->FoldNumbers(nullptr, format)->GetMarkup(true), QLatin1String(c.markup)) << c.markup;

    // The problem writes the folded numbers (mask "#").
    PoundProblem problem;
    TZynExprPtr big = f1(F::fnSqrt, num(4000000))->FoldNumbers(&problem, format);
    EXPECT_EQ(big->Evaluate().ToString(), QStringLiteral("2000"));
}

TEST(BuiltInFunctions, FormQuestionsAndCanonicalForm)
{
    // A function counts as one term even when its argument is a sum.
    EXPECT_TRUE(f1(F::fnSin, add(sym("x"), num(1)))->IsSimpleTerm());
    // The text and the value of a number are given separately; the grouping is found in the text
    // "1,250", while the value is 1250 in both lines.
    EXPECT_TRUE(f2(F::fnRound, num("1,250", 1250), num(0))->HasDigitGrouping());
    EXPECT_FALSE(f2(F::fnRound, num("1250", 1250), num(0))->HasDigitGrouping());
    // sin(1) has a numeric value, but the question is about the written form.
    EXPECT_FALSE(f1(F::fnSin, num(1))->IsNumber());

    EXPECT_TRUE(f1(F::fnSin, sym("x"))->Equals(f1(F::fnSin, sym("x")).get()));
    EXPECT_FALSE(f1(F::fnSin, sym("x"))->Equals(f1(F::fnCos, sym("x")).get()));
    // A differing argument count makes nodes unequal even when the shared arguments match.
    EXPECT_FALSE(fn(F::fnMin, num(1), num(2))->Equals(fn(F::fnMin, num(1)).get()));
    TZynExprPtr a = fn(F::fnMax, list(num(1), num(2)));
    TZynExprPtr b = fn(F::fnMax, list(num(2), num(1)));
    // Similarity looks past the order of the list elements.
    EXPECT_TRUE(a->IsSimilar(b.get(), false));

    // Roots become powers so that they can be matched with written exponents. The exponent 1/2
    // appears as 2 to the power -1, and -1 itself as 1 times -1.
    EXPECT_EQ(f1(F::fnSqrt, sym("x"))->Canonicalize()->GetTreeText(), QStringLiteral("Power[x,Power[2,Multiply[1,-1]]]"));
    EXPECT_EQ(f2(F::fnRtx, num(3), sym("x"))->Canonicalize()->GetTreeText(),
              QStringLiteral("Power[x,Power[3,Multiply[1,-1]]]"));
    // A negative number is turned into its absolute value times -1, inside function arguments too.
    EXPECT_EQ(f1(F::fnSin, num(-2))->Canonicalize()->GetTreeText(), QStringLiteral("sin[Multiply[2,-1]]"));
    EXPECT_TRUE(f2(F::fnDivX, sym("a"), sym("b"))->Canonicalize()->Is(TZynExprClass::Binary));

    // Arguments are children; the list rules apply to positions.
    auto f = fn(F::fnMin, num(1));
    // Position 1 equals the current count, so this appends; the minimum of 0 below proves that the
    // new argument takes part.
    f->SetChild(1, num(0));
    EXPECT_EQ(f->Evaluate().ToDouble(), 0);
    // With two children, position 2 would append, but 3 would leave a gap.
    EXPECT_EQ(errorOf([&] { f->SetChild(3, num(1)); }), QStringLiteral("Can not add expression at position 3"));
    // Reading is stricter than setting: position 2 is valid for an append but holds nothing yet.
    EXPECT_EQ(errorOf([&] { f->GetChild(2); }), QStringLiteral("Expression index out of bounds"));
    // Null arguments are skipped.
    TZynExprFunction twoArgs(F::fnFillArray, num(2), num(1), nullptr);
    EXPECT_EQ(twoArgs.GetChildCount(), 2);
}
