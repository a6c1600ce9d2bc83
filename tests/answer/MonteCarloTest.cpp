// Value comparison and random trials: the tolerant equality of values, the
// trial values, equations whose sides were swapped, trials that cannot be
// evaluated and the limit on them, and errors inside the comparison.
#include "StubProblem.h"
#include "answer/ZynEvaluator.h"
#include "answer/ZynValueCompare.h"
#include "utils/RandomSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace exprtest;

namespace {

// Hands out a fixed sequence of reals, from the start again at its end.
class ScriptedRandom : public TRandomSource {
public:
    explicit ScriptedRandom(std::vector<double> Values) : FValues(std::move(Values)) {}
    int Random(int) override { return 0; }
    double RandomReal() override { return FValues[Calls++ % FValues.size()]; }
    size_t Calls = 0;

private:
    std::vector<double> FValues;
};

int logCount(const StubProblem &P, const QString &Line)
{
    return int(P.Log.count(Line));
}

} // namespace

TEST(ValueCompare, TolerantEquality)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Variant A, B;
        bool Match;
    };
    const Case cases[] = {
        {Variant(0.1 + 0.2), Variant(0.3), true},
        {Variant(1.0), Variant(1.0 + 5e-10), true},
        {Variant(1.0), Variant(1.0 + 2e-9), false},
        {Variant(1e6), Variant(1e6 + 1e-4), true},
        // Without a scale of what was combined, tiny values compare relatively.
        {Variant(1e-13), Variant(0.0), false},
        {Variant(1e-11), Variant(0.0), false},
        {Variant(1e-44), Variant(2e-44), false},
        {Variant(1e-44), Variant(1e-44 * (1 + 1e-12)), true},
        {Variant(3), Variant(3.0), true},
        {Variant(int64_t(1) << 62), Variant((int64_t(1) << 62) + 1), false},
        {Variant(inf), Variant(inf), true},
        {Variant(-inf), Variant(-inf), true},
        {Variant(inf), Variant(-inf), false},
        {Variant(inf), Variant(1e308), false},
        {Variant(std::complex<double>(1, 2)), Variant(std::complex<double>(1, 2 + 1e-12)), true},
        {Variant(std::complex<double>(1, 2)), Variant(std::complex<double>(1, 2.1)), false},
        {Variant(std::complex<double>(2, 0)), Variant(2.0), true},
        {Variant::FromArray({Variant(1), Variant(0.1 + 0.2)}), Variant::FromArray({Variant(1), Variant(0.3)}), true},
        {Variant::FromArray({Variant(1)}), Variant::FromArray({Variant(1), Variant(2)}), false},
        {Variant::FromOrderedPair(Variant(0.1 + 0.2), Variant(2)), Variant::FromOrderedPair(Variant(0.3), Variant(2)),
         true},
        {Variant::FromOrderedPair(Variant(1), Variant(2)), Variant::FromOrderedPair(Variant(2), Variant(1)), false},
        {Variant(QStringLiteral("abc")), Variant(QStringLiteral("abc")), true},
        {Variant(QStringLiteral("abc")), Variant(QStringLiteral("ABC")), false},
        {Variant(true), Variant(true), true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ZynValuesMatch(c.A, c.B), c.Match) << qPrintable(c.A.ToString()) << " / " << qPrintable(c.B.ToString());
        EXPECT_EQ(ZynValuesMatch(c.B, c.A), c.Match) << qPrintable(c.B.ToString()) << " / " << qPrintable(c.A.ToString());
    }
}

TEST(ValueCompare, TheFloorFollowsTheScaleOfWhatWasCombined)
{
    const struct {
        double A, B, Scale;
        bool Match;
    } cases[] = {
        {1e-13, 0, 0, false}, {1e-13, 0, 1, true},    {1e-11, 0, 1, false},
        {1e-11, 0, 100, true}, {-3e-16, 2e-16, 1, true}, {1e-4, 0, 1e6, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ZynValuesMatch(Variant(c.A), Variant(c.B), c.Scale), c.Match) << c.A << " " << c.B << " " << c.Scale;
        EXPECT_EQ(ZynNumbersMatch(c.B, c.A, c.Scale), c.Match) << c.A << " " << c.B << " " << c.Scale;
    }
}

// A value that cancelled to almost nothing equals 0 at the scale of what
// cancelled; a typed tiny number is compared relatively.
TEST(ValueCompare, CancellationAgainstTypedTinyNumbers)
{
    const struct {
        TZynAnswerRule Rule;
        const char *Answer, *Response;
        int Result;
    } cases[] = {
        // Cancellation: right.
        {arAnyForm, "cos(pi/2)", "0", 0},
        {arAnyForm, "0", "cos(pi/2)", 0},
        {arNumeric, "sin(pi)", "0", 0},
        {arAnyForm, "0.1+0.2-0.3", "0", 0},
        {arAnyForm, "1000.1-1000", "0.1", 0},
        {arAnyForm, "(sin(x))^2+(cos(x))^2-1", "0", 0},
        {arAnyForm, "x^2-(x-1)(x+1)-1", "0", 0},
        // Typed tiny numbers: compared relatively.
        {arNumeric, "6.626*10^(-34)", "0", 2},
        {arAnyForm, "6.626*10^(-34)", "6.626*10^(-34)", 0},
        {arAnyForm, "6.626*10^(-34)", "6.627*10^(-34)", 2},
        {arAnyForm, "1.6*10^(-44)", "1.7*10^(-44)", 2},
        {arAnyForm, "1.6*10^(-44)", "16*10^(-45)", 0},
        {arAnyForm, "10^(-13)", "0", 2},
        {arAnyForm, "x*10^(-20)", "0", 2},
        // Whole numbers add exactly: nothing cancels.
        {arAnyForm, "1000000-999999", "1.0000001", 2},
        {arAnyForm, "1000000-999999", "1", 0},
    };
    StubProblem problem;
    TMersenneRandomSource random(3);
    problem.Random = &random;
    for (const auto &c : cases) {
        TZynEvaluator e(&problem);
        e.Rule = c.Rule;
        e.Response = QString::fromUtf8(c.Response);
        e.AddAnswer(QString::fromUtf8(c.Answer));
        EXPECT_EQ(e.Check(), c.Result) << c.Answer << " <- " << c.Response;
    }
}

// In random trials a square root or logarithm of a negative trial value, or
// a negative trial value raised to a fractional power, fails the trial, which
// is made again: only the trials with real values decide. Complex numbers
// that the answer writes itself keep their arithmetic.
TEST(MonteCarlo, RootsAndLogarithmsOfNegativeTrialValuesAreTriedAgain)
{
    const struct {
        const char *Answer, *Response;
        bool Right;
    } pairs[] = {
        {"sqrt(1/x)", "1/sqrt(x)", true},
        {"sqrt(x^2)", "(sqrt(x))^2", true},
        {"sqrt(x)", "x^(1/2)", true},
        {"@RT{x;2}", "sqrt(x)", true},
        {"RTX(2,x)", "x^0.5", true},
        {"ln(x^2)", "2ln(x)", true},
        {"log(x^3)", "3log(x)", true},
        {"LOGX(2,x^2)", "2LOGX(2,x)", true},
        {"x+sqrt(-1)", "sqrt(-1)+x", true},
        {"(x+sqrt(-4))^2", "x^2+4x*sqrt(-1)-4", true},
        // Values that stay real are compared as always.
        {"sqrt(x^2)", "x", false},
        {"ln(x^2)", "2ln(abs(x))", true},
    };
    StubProblem problem;
    for (const auto &p : pairs) {
        int right = 0;
        for (uint32_t seed = 1; seed <= 100; ++seed) {
            TMersenneRandomSource random(seed);
            problem.Random = &random;
            TZynEvaluator e(&problem);
            e.Response = QString::fromUtf8(p.Response);
            e.AddAnswer(QString::fromUtf8(p.Answer));
            right += e.Check() == 0;
        }
        // More than 20 failures before 8 good trials are rare, but they do
        // happen: then the result is 2.
        if (p.Right)
            EXPECT_GE(right, 95) << p.Answer << " <- " << p.Response;
        else
            EXPECT_LE(right, 5) << p.Answer << " <- " << p.Response;
    }

    // Without symbols nothing is a trial: roots of negative numbers are complex.
    TZynEvaluator e(&problem);
    e.Response = QStringLiteral("2sqrt(-1)");
    e.AddAnswer(QStringLiteral("sqrt(-4)"));
    EXPECT_EQ(e.Check(), 0);
}

TEST(MonteCarlo, TrialValuesAvoidZeroAndLargeValues)
{
    ScriptedRandom random({0.0, 0.25, 0.4999, 0.5, 0.75, 0.9999});
    TZynEvaluator e(nullptr);
    e.Random = &random;
    for (const char *name : {"a", "b", "c", "d", "e", "f"})
        e.RegisterSymbol(QString::fromUtf8(name));
    e.RegisterSymbol(QStringLiteral("A")); // the same symbol
    ASSERT_EQ(e.Symbols().size(), 6u);
    e.SetTrialValues();
    const double expected[] = {-2, -1.5, 0.9998 - 2, 1, 1.5, 1.9998};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(e.Symbols()[i].Value, expected[i], 1e-12) << i;
    EXPECT_EQ(e.GetSymbolValue(QStringLiteral("B")).ToDouble(), -1.5);
    EXPECT_THROW(e.GetSymbolValue(QStringLiteral("z")), TarnwellError);
}

// Algebraically equal texts are judged equal whatever the trial values.
TEST(MonteCarlo, EquivalentFormsMatchInEveryRun)
{
    const char *const pairs[][2] = {
        {"x^2-1", "(x-1)(x+1)"},
        {"(x+y)^2", "x^2+2xy+y^2"},
        {"(sin(x))^2+(cos(x))^2", "1"},
        {"x/3+y/7", "(7x+3y)/21"},
        {"e^(2x)", "(e^x)^2"},
    };
    StubProblem problem;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        TMersenneRandomSource random(seed);
        problem.Random = &random;
        for (const auto &p : pairs) {
            TZynEvaluator e(&problem);
            e.Response = QString::fromUtf8(p[1]);
            e.AddAnswer(QString::fromUtf8(p[0]));
            ASSERT_EQ(e.Check(), 0) << p[0] << " <- " << p[1] << " seed " << seed;
        }
    }
}

TEST(MonteCarlo, EquationsMayBeWrittenEitherWayRound)
{
    StubProblem problem;
    TMersenneRandomSource random(7);
    problem.Random = &random;
    struct Case {
        const char *Answer, *Response;
        int Code;
        double Factor;
    };
    const Case cases[] = {
        {"y=2x", "y=2x", 0, 1},
        {"y=2x", "2x=y", 0, -1},
        {"y=2x", "y-2x=0", 0, 1},
        {"y=2x", "2y=4x", 2, -1},
    };
    for (const Case &c : cases) {
        TZynEvaluator e(&problem);
        e.Response = QString::fromUtf8(c.Response);
        e.AddAnswer(QString::fromUtf8(c.Answer));
        EXPECT_EQ(e.Check(), c.Code) << c.Response;
        EXPECT_EQ(e.TrialFactor(), c.Factor) << c.Response;
        EXPECT_FALSE(e.TrialMode());
    }

    // Not an equation: a response of the opposite sign stays wrong, and the
    // first failed trial ends the check.
    ScriptedRandom scripted({0.75});
    problem.Random = &scripted;
    problem.Log.clear();
    TZynEvaluator e(&problem);
    e.Response = QStringLiteral("-x");
    e.AddAnswer(QStringLiteral("x"));
    EXPECT_EQ(e.Check(), 2);
    EXPECT_EQ(scripted.Calls, 1u);
    EXPECT_EQ(logCount(problem, QStringLiteral("***Failed Monte Carlo Check***")), 1);
    EXPECT_EQ(e.TrialFactor(), 1);
}

// A trial whose values differ even at the largest scale of cancellation
// they could have ends the check without the nodes, unless the log wants
// the nodes' account of it; values that differ only relatively are still
// judged by the nodes at the scale they note.
TEST(MonteCarlo, ClearMismatchesGiveTheNodesVerdictWithOrWithoutTheLog)
{
    const struct {
        const char *Answer, *Response;
        int Code;
    } cases[] = {
        {"x^2-1", "x^2+1", 2},
        {"(x-1)(x+1)", "x^2-1.0000001", 2},
        {"sin(2x)", "2 sin(x)", 2},
        {"(a+b)^2", "a^2+b^2", 2},
        {"y=2x", "2y=4x", 2},
        {"y=2x", "2x=y", 0},
        {"(sin(x))^2+(cos(x))^2-1", "10^(-13)", 0}, // cancelled to nothing: equal at its scale
        {"(sin(x))^2+(cos(x))^2-1", "10^(-9)", 2},
        {"x-x", "10^(-13)", 0},
    };
    for (const auto &c : cases) {
        double factors[2] = {0, 0};
        for (const bool logged : {false, true}) {
            StubProblem problem;
            problem.LogWanted = logged;
            TMersenneRandomSource random(11);
            problem.Random = &random;
            TZynEvaluator e(&problem);
            e.Response = QString::fromUtf8(c.Response);
            e.AddAnswer(QString::fromUtf8(c.Answer));
            EXPECT_EQ(e.Check(), c.Code) << c.Answer << " <- " << c.Response << (logged ? " (log)" : "");
            factors[logged] = e.TrialFactor();
            EXPECT_EQ(logCount(problem, QStringLiteral("***Failed Monte Carlo Check***")), logged && c.Code ? 1 : 0)
                << c.Answer << " <- " << c.Response;
        }
        EXPECT_EQ(factors[0], factors[1]) << c.Answer << " <- " << c.Response;
    }
}

// Trials at which a tree cannot be evaluated are repeated with new values,
// up to a limit.
TEST(MonteCarlo, FailedTrialsAndTheLimit)
{
    StubProblem problem;
    // Defined for positive values only.
    problem.SetModel(QStringLiteral("F"), 1, [](const Variant &Args) {
        const double x = Args.AsArray().at(0).ToDouble();
        if (x < 0)
            throw InvalidOpError(QStringLiteral("Invalid floating point operation"));
        return Variant(x);
    });
    const auto run = [&](std::vector<double> Script, size_t &Calls) {
        ScriptedRandom random(std::move(Script));
        problem.Random = &random;
        problem.Log.clear();
        TZynEvaluator e(&problem);
        e.Response = QStringLiteral("x");
        e.AddAnswer(QStringLiteral("$F(x)"));
        const int r = e.Check();
        Calls = random.Calls;
        return r;
    };
    const QString again = QStringLiteral("**Monte Carlo exception occurred.  Trying again.");
    const QString limit = QStringLiteral("**Monte Carlo errors exceeded limit");

    // 20 failures, then 8 good trials: correct.
    std::vector<double> script(20, 0.25);
    script.insert(script.end(), 8, 0.75);
    size_t calls = 0;
    EXPECT_EQ(run(script, calls), 0);
    EXPECT_EQ(calls, 28u);
    EXPECT_EQ(logCount(problem, again), 20);
    EXPECT_EQ(logCount(problem, limit), 0);

    // Failures between good trials count together.
    std::vector<double> mixed;
    for (int i = 0; i < 8; ++i) {
        mixed.insert(mixed.end(), 2, 0.25);
        mixed.push_back(0.75);
    }
    EXPECT_EQ(run(mixed, calls), 0);
    EXPECT_EQ(logCount(problem, again), 16);

    // The 21st failure ends the check.
    EXPECT_EQ(run({0.25}, calls), 2);
    EXPECT_EQ(calls, 21u);
    EXPECT_EQ(logCount(problem, again), 21);
    EXPECT_EQ(logCount(problem, limit), 1);

    // A division by zero at every value is no exception to that.
    ScriptedRandom random({0.1, 0.9});
    problem.Random = &random;
    TZynEvaluator e(&problem);
    e.Response = QStringLiteral("1/(x-x)");
    e.AddAnswer(QStringLiteral("1/(x-x)"));
    EXPECT_EQ(e.Check(), 2);
    EXPECT_EQ(e.Message(), QString());
}

TEST(MonteCarlo, ErrorsWithoutSymbols)
{
    StubProblem problem;
    // An answer without symbols that cannot be evaluated judges nothing: no
    // other trial can give it a value. The response, with or without a value
    // of its own, cannot be checked, and the message says why.
    for (const char *response : {"1", "1/0"}) {
        TZynEvaluator e(&problem);
        e.Response = QLatin1String(response);
        e.AddAnswer(QStringLiteral("1/0"));
        EXPECT_EQ(e.Check(), TZynEvaluator::resAnswerUnreadable) << response;
        EXPECT_EQ(e.Message(), QStringLiteral("the correct answer cannot be worked out: Floating point division by zero"))
            << response;
    }
    // Another answer that matches still decides.
    TZynEvaluator g(&problem);
    g.Response = QStringLiteral("2");
    g.AddAnswer(QStringLiteral("1/0"));
    g.AddAnswer(QStringLiteral("1+1"));
    EXPECT_EQ(g.Check(), TZynEvaluator::resCorrect);

    // Values that cannot be compared: wrong, with two log lines.
    TZynEvaluator f(&problem);
    f.Response = QStringLiteral("3");
    f.AddAnswer(QStringLiteral("[1,2]"));
    EXPECT_EQ(f.Check(), 2);
    const qsizetype at = problem.Log.indexOf(QStringLiteral("Exception Occured while doing monte carlo"));
    ASSERT_GE(at, 0);
    ASSERT_LT(at + 1, problem.Log.size());
    EXPECT_FALSE(problem.Log[at + 1].isEmpty());
}
