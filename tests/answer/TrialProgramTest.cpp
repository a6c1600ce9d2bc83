// The compiled trial programs: what they cover, that their values are the
// nodes' values, that their faults are the nodes' errors in a random trial,
// and that they give up wherever else the nodes would raise or leave real
// numbers.
#include "answer/ZynEvaluator.h"
#include "answer/ZynTrialContext.h"
#include "answer/ZynTrialProgram.h"
#include "answer/ZynValueCompare.h"
#include "utils/RandomSource.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Compiled {
    TZynEvaluator Evaluator{nullptr};
    TZynExprPtr Tree;
    TZynTrialProgram Program;
    bool Ok = false;

    explicit Compiled(const char *Text)
    {
        Evaluator.Rule = arAnyForm;
        Tree = Evaluator.ParseAnswer(QString::fromUtf8(Text), false);
        Ok = Program.Compile(Tree.get(), Evaluator.Symbols());
    }
};

} // namespace

TEST(TrialProgram, CoversRealArithmeticAndTheCommonFunctions)
{
    const char *const covered[] = {
        "x^2-1", "(x-1)(x+1)", "-x/3+2.5", "y=2x+1", "x^-2", "2^x", "REDUCE(x/4)", "&pi;*x", "(x+y)^3",
        "sqrt(x)", "sin(x)", "cos x^2", "tan(2x)", "exp(-x^2/2)", "ln(x)+ln(y)", "|x-3|/2", "x!", "(x+3)!/x",
    };
    for (const char *text : covered)
        EXPECT_TRUE(Compiled(text).Ok) << text;
    const char *const refused[] = {
        "[x,1]", "(x,1)", "x>1", "@MNUM{1;2;3}*x", "\"a\"", "true", "MOD(x,2)", "floor(x)", "arcsin(x)",
        "log(x)", "sinh(x)",
    };
    for (const char *text : refused)
        EXPECT_FALSE(Compiled(text).Ok) << text;
}

TEST(TrialProgram, ValuesAreTheNodesValues)
{
    const char *const texts[] = {
        "x^2-1", "(x-1)(x+1)", "-x/3+2.5", "y=2x+1", "x^-2", "2^x", "(x+y)^3", "x^y", "1/(x+y)", "x^0.5",
        "0^x", "x^3-6x^2+11x-6", "-(x-y)/(x*y)", "sin(2x)-2sin(x)cos(x)", "tan(x)cos(x)", "sqrt(x^2+1)",
        "exp(-x^2/2)/sqrt(2 pi)", "ln(x)+ln(y)", "ln(x*y)", "e^(2x)", "|x-y|", "sqrt(x)", "ln(x-y)", "x^(1/3)",
        "sin^2(x)+cos^2(x)", "tan(1000x)", "exp(400x)",
    };
    TMersenneRandomSource random(99);
    for (const char *text : texts) {
        Compiled c(text);
        ASSERT_TRUE(c.Ok) << text;
        c.Evaluator.Random = &random;
        int ran = 0;
        for (int trial = 0; trial < 200; ++trial) {
            c.Evaluator.SetTrialValues();
            double fast = 0;
            bool nodesFailed = false;
            Variant slow;
            try {
                const TZynTrialContext trial(true);
                slow = c.Tree->Evaluate();
            } catch (const TarnwellError &) {
                nodesFailed = true;
            }
            const TZynTrialRun run = c.Program.Run(c.Evaluator.Symbols(), fast);
            if (run == TZynTrialRun::GiveUp)
                continue; // the nodes decide
            ++ran;
            // Where the program finds a fault, the nodes raise.
            ASSERT_EQ(run == TZynTrialRun::Fault, nodesFailed) << text;
            if (nodesFailed)
                continue;
            // Where the program gives a value, the nodes give the same one.
            ASSERT_TRUE(ZynValuesMatch(Variant(fast), slow)) << text << ": " << fast << " / " << qPrintable(slow.ToString());
        }
        EXPECT_GT(ran, 0) << text;
    }
}

TEST(TrialProgram, FunctionsGiveTheNodesValuesToTheBit)
{
    const char *const texts[] = {"sin(x)", "cos(x)", "tan(x)", "exp(x)", "sqrt(x)", "ln(x)", "|x|",
                                 "sin(x)+cos(y)", "tan(x*y)", "exp(x-y)", "sqrt(x+y)", "ln(x/y)", "|x-y|",
                                 "x!",     "(x-y)!", "(x/10)!"};
    TMersenneRandomSource random(3);
    for (const char *text : texts) {
        Compiled c(text);
        ASSERT_TRUE(c.Ok) << text;
        c.Evaluator.Random = &random;
        for (int trial = 0; trial < 300; ++trial) {
            c.Evaluator.SetTrialValues();
            for (TZynEvalSymVar &s : const_cast<std::vector<TZynEvalSymVar> &>(c.Evaluator.Symbols()))
                s.Value *= 1 + trial; // from about 1 to several hundred, both signs
            double fast = 0;
            const TZynTrialRun run = c.Program.Run(c.Evaluator.Symbols(), fast);
            Variant slow;
            bool nodesFailed = false;
            try {
                const TZynTrialContext inTrial(true);
                slow = c.Tree->Evaluate();
            } catch (const TarnwellError &) {
                nodesFailed = true;
            }
            if (run == TZynTrialRun::GiveUp)
                continue;
            ASSERT_EQ(run == TZynTrialRun::Fault, nodesFailed) << text;
            if (nodesFailed)
                continue;
            ASSERT_EQ(slow.type(), Variant::Type::Double) << text;
            const double nodes = slow.doubleValue();
            ASSERT_EQ(std::memcmp(&fast, &nodes, sizeof fast), 0) << text << ": " << fast << " / " << nodes;
        }
    }
}

TEST(TrialProgram, FunctionValuesAreTheNodesToTheBitAtTheEdges)
{
    // Signed zeros, numbers too small to be normal, the point where the
    // complex exponential starts to scale its argument, and arguments whose
    // reduction is long: wherever the program gives a value, it is the
    // nodes' value, sign of zero included.
    const double xs[] = {0.0, -0.0, 4.9e-324, -4.9e-324, 2.2e-308, 1e-300, 1e-8, -1e-8, 0.5, -0.5, 1,
                         -1, 1.5707963267948966, 3.141592653589793, -3.141592653589793, 708.9, 709,
                         709.0000000000001, 709.5, 709.78, 710, -745, -746, 1e6, -1e6, 1e22, 1e300, -1e300};
    for (const char *text : {"sin(x)", "cos(x)", "tan(x)", "exp(x)", "sqrt(x)", "ln(x)", "|x|"}) {
        Compiled c(text);
        ASSERT_TRUE(c.Ok) << text;
        for (const double x : xs) {
            const_cast<std::vector<TZynEvalSymVar> &>(c.Evaluator.Symbols())[0].Value = x;
            double fast = 0;
            const TZynTrialRun run = c.Program.Run(c.Evaluator.Symbols(), fast);
            if (run != TZynTrialRun::Value)
                continue;
            const TZynTrialContext inTrial(true);
            const Variant slow = c.Tree->Evaluate();
            ASSERT_EQ(slow.type(), Variant::Type::Double) << text << " at " << x;
            const double nodes = slow.doubleValue();
            EXPECT_EQ(std::memcmp(&fast, &nodes, sizeof fast), 0) << text << " at " << x << ": " << fast << " / "
                                                                  << nodes;
        }
    }
}

TEST(TrialProgram, FaultsWhereTheTrialFailsAndGivesUpWhereOnlyTheNodesCanTell)
{
    TZynEvaluator e(nullptr);
    e.RegisterSymbol(QStringLiteral("x"));
    const auto run = [&](const char *Text, double X, double &Result) {
        e.ClearSymbols();
        const TZynExprPtr tree = e.ParseAnswer(QString::fromUtf8(Text), false);
        TZynTrialProgram p;
        EXPECT_TRUE(p.Compile(tree.get(), e.Symbols())) << Text;
        if (!e.Symbols().empty())
            const_cast<TZynEvalSymVar &>(e.Symbols()[0]).Value = X;
        return p.Run(e.Symbols(), Result);
    };
    double r = 0;
    const struct {
        const char *text;
        double x;
        TZynTrialRun expected;
    } cases[] = {
        {"1/(x-x)", 1.5, TZynTrialRun::Fault},     // division by zero
        {"x^0.5", -1.5, TZynTrialRun::Fault},      // the symbols left the real numbers
        {"sqrt(x)", -1.5, TZynTrialRun::Fault},
        {"ln(x-2)", 1.5, TZynTrialRun::Fault},
        {"x+sqrt(-1)", 1.5, TZynTrialRun::GiveUp}, // a complex number the answer wrote
        {"x+(-8)^(1/3)", 1.5, TZynTrialRun::GiveUp},
        {"0^(x-2)", 1.5, TZynTrialRun::GiveUp},    // zero to a negative power
        {"x^1000", 1e10, TZynTrialRun::GiveUp},    // overflow
        {"exp(x)", 1000, TZynTrialRun::GiveUp},
        {"ln(x-x)", 1.5, TZynTrialRun::GiveUp},
        {"(x-5)!", 1.5, TZynTrialRun::Fault},      // a factorial out of range
        {"(x*50)!", 1.5, TZynTrialRun::Fault},
        {"(-3)!+x", 1.5, TZynTrialRun::Fault},
        {"(x-2)!", 1.5, TZynTrialRun::Value},      // rounds to 0! = 1
        {"x^0.5", 2.25, TZynTrialRun::Value},
        {"x^-2", -2, TZynTrialRun::Value},
    };
    for (const auto &c : cases)
        EXPECT_EQ(run(c.text, c.x, r), c.expected) << c.text;
    EXPECT_EQ(run("x^0.5", 2.25, r), TZynTrialRun::Value);
    EXPECT_DOUBLE_EQ(r, 1.5);
    EXPECT_EQ(run("x^-2", -2, r), TZynTrialRun::Value);
    EXPECT_DOUBLE_EQ(r, 0.25);
}

TEST(TrialProgram, OperandsInTheInstructionKeepValuesAndLimits)
{
    // Right operands that are numbers or symbols ride in their operation;
    // the values stay the nodes' values, integer arithmetic stays exact.
    const char *const texts[] = {"x*(2+3)-y/2", "2-x", "x/y-y^x", "-(x-1)*(3*4)", "(x+1)^(y-1)", "x-(y-(x-(y-2)))",
                                 // every operation with its right operand on the stack, a number or a symbol
                                 "(x+1)/(y+2)+x/3+3/x+x/y", "x^2.5+2^x+x^y+(x+1)^(y+1)+x^-3",
                                 "(2+3)*(4-1)+(6-2)*x-(7-(1+1))+2*3*4-y*(5+6)", "x*y+x*3+(x+y)*(x-y)-(y-x)"};
    TMersenneRandomSource random(5);
    for (const char *text : texts) {
        Compiled c(text);
        ASSERT_TRUE(c.Ok) << text;
        c.Evaluator.Random = &random;
        for (int trial = 0; trial < 50; ++trial) {
            c.Evaluator.SetTrialValues();
            double fast = 0;
            if (c.Program.Run(c.Evaluator.Symbols(), fast) != TZynTrialRun::Value)
                continue;
            ASSERT_TRUE(ZynValuesMatch(Variant(fast), c.Tree->Evaluate())) << text;
        }
    }

    // The length limit counts every number, symbol and operation, folded or
    // not: a sum of 32 symbols (63 of them) is compiled, one of 33 is not.
    const auto sumOf = [](int Terms) {
        QStringList terms;
        for (int i = 0; i < Terms; ++i)
            terms.append(QStringLiteral("x"));
        return terms.join(QLatin1Char('+')).toUtf8();
    };
    EXPECT_TRUE(Compiled(sumOf(32).constData()).Ok);
    EXPECT_FALSE(Compiled(sumOf(33).constData()).Ok);
}

TEST(TrialProgram, WholeExponentsGiveTheGeneralPowersValues)
{
    // "x^3" runs as multiplications; "x^(2+1)" reaches the same exponent
    // through the general power. Both give the same bits, and give up alike.
    const char *const pairs[][2] = {
        {"x^3", "x^(2+1)"},           {"x^-3", "x^(0-3)"},       {"x^64", "x^(63+1)"},
        {"(x-x)^3", "(x-x)^(2+1)"},   {"(x-x)^-2", "(x-x)^(0-2)"}, {"(-x)^5*y", "(-x)^(4+1)*y"},
        {"(x*y)^-1", "(x*y)^(0-1)"},  {"(x*1e100)^7", "(x*1e100)^(6+1)"},
    };
    TMersenneRandomSource random(17);
    for (const auto &pair : pairs) {
        Compiled whole(pair[0]);
        Compiled general(pair[1]);
        ASSERT_TRUE(whole.Ok && general.Ok) << pair[0];
        whole.Evaluator.Random = &random;
        for (int trial = 0; trial < 50; ++trial) {
            whole.Evaluator.SetTrialValues();
            std::vector<TZynEvalSymVar> symbols = whole.Evaluator.Symbols();
            double a = 0, b = 0;
            const bool ranA = whole.Program.Run(symbols, a) == TZynTrialRun::Value;
            const bool ranB = general.Program.Run(symbols, b) == TZynTrialRun::Value;
            ASSERT_EQ(ranA, ranB) << pair[0];
            if (ranA)
                ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << pair[0] << ": " << a << " / " << b;
        }
    }
}

TEST(TrialProgram, APairRunsAsTwoRunsDo)
{
    // A trial runs the response's program, then the answer's, in one call:
    // the same values, magnitudes and outcomes as two runs one after the
    // other, and the second program does not run when the first has no value.
    const char *const texts[] = {"x^2-1", "1/(1/x)", "x", "2", "1/(x-x)", "x+sqrt(-1)", "sqrt(x)", "(x-1)(x+1)",
                                 "sin(2x)", "x^1000", "(x-5)!"};
    TZynEvaluator e(nullptr);
    e.RegisterSymbol(QStringLiteral("x"));
    std::vector<TZynExprPtr> trees;
    std::vector<TZynTrialProgram> programs(std::size(texts));
    for (size_t i = 0; i < std::size(texts); ++i) {
        trees.push_back(e.ParseAnswer(QString::fromUtf8(texts[i]), false));
        ASSERT_TRUE(programs[i].Compile(trees.back().get(), e.Symbols())) << texts[i];
    }
    auto &x = const_cast<TZynEvalSymVar &>(e.Symbols()[0]);
    for (const double value : {1.5, -1.25, 1e10, 0.0}) {
        x.Value = value;
        for (size_t i = 0; i < programs.size(); ++i) {
            for (size_t j = 0; j < programs.size(); ++j) {
                for (const bool track : {false, true}) {
                    double r1 = -7, r2 = -7, m1 = -7, m2 = -7;
                    const TZynTrialRun first = programs[i].Run(e.Symbols(), r1, track ? &m1 : nullptr);
                    TZynTrialRun expected = first;
                    if (first == TZynTrialRun::Value)
                        expected = programs[j].Run(e.Symbols(), r2, track ? &m2 : nullptr);
                    double p1 = -7, p2 = -7;
                    double magnitudes[2] = {-7, -7};
                    const TZynTrialRun pair = TZynTrialProgram::RunPair(programs[i], programs[j], e.Symbols(), p1,
                                                                        p2, track ? magnitudes : nullptr);
                    const std::string what = std::string(texts[i]) + " / " + texts[j] + " at " + std::to_string(value);
                    ASSERT_EQ(pair, expected) << what;
                    if (pair != TZynTrialRun::Value)
                        continue;
                    EXPECT_EQ(std::memcmp(&p1, &r1, sizeof r1), 0) << what;
                    EXPECT_EQ(std::memcmp(&p2, &r2, sizeof r2), 0) << what;
                    if (track) {
                        EXPECT_EQ(magnitudes[0], m1) << what;
                        EXPECT_EQ(magnitudes[1], m2) << what;
                    }
                }
            }
        }
    }
}
