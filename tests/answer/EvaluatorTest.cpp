// The evaluator's verdicts: every answer rule with its masks, tolerance and
// form checks, the order of several answers, the all-solutions check, parse
// errors, and the refusal of responses that reach outside themselves.
#include "StubProblem.h"
#include "answer/ZynEvaluator.h"
#include "utils/RandomSource.h"

#include <gtest/gtest.h>

using namespace exprtest;

namespace {

// These texts are compared in full with Message(), so double spaces, lower-case openings and final
// full stops are part of what is expected.
const char *const kOrderedPair =
    "Your answer must be in the form of an ordered pair.  Make sure you have enclosed your answer in parentheses.";
const char *const kNumber = "make sure your answer is a whole number, an integer, or a decimal.  Note: the problem "
                            "may state specific rounding instructions.";
const char *const kMixed =
    "your answer must be in the form of a whole number, a decimal, or fraction. Do not use mixed numbers.";
const char *const kRounding = "Be sure to read any instructions given in the problem. If there are no special "
                              "instructions make sure your answer is rounded to the correct number of digits.";
const char *const kNumDen =
    "please check the numerator and denominator of your fraction.  It is not in the required form.";
const char *const kFraction = "your answer must be a fraction.";
const char *const kWhole = "your answer must be in the form of a whole number, an integer, or fraction.";
// kReduced is expected where the written form can still be simplified, as with 6/8 for 3/4 or 4/1
// for 4 under arReducedNum. The longer fraction text that follows is what arExact gives for 2/4
// when the answer is 1/2.
const char *const kReduced = "make sure your answer is simplified and entered in a fully-reduced form.";
const char *const kReducedFraction =
    "your answer must be in the form of a fraction.  Make sure the numerator and denominator are in their simplest "
    "form.";
const char *const kWholeFraction =
    "your answer must be in the form of a fraction.  Make sure the numerator and denominator are whole numbers.";
// The message closes a text element, puts the example in a zynsym element and opens a new text
// element, so it is written to stand inside existing markup and must keep its tags in this order.
const char *const kMixedExample = "make sure your answer is in the form of a mixed number </text><zynsym br=\"0\">(for "
                                  "\\exampl\\e, @MNUM{2;3;4})</zynsym><text br=\"0\">.";

// Each value is a bit of its own, so flags combine with | and check() takes them apart with &. For
// example, fAllSolutions | fOrderedPairs is 9 and turns on both settings.
enum Flag : unsigned {
    fOrderedPairs = 1,
    fEnforce = 2,
    fCommaRequired = 4,
    fAllSolutions = 8,
};

// What one run gives back. In these tests 0 is right, 1 is an equal value in the wrong form, 2 is
// wrong, 3 is a response that cannot be read or is refused, and 4 asks for an ordered pair or for
// proper rounding. A correct answer that cannot be read has a named code of its own.
struct Verdict {
    int Code;
    QString Message;
};

// The defaults describe the plainest check: any form, no mask, no tolerance, no flags. A test sets
// just the fields it is about, and one with no Answers is a valid setup too.
struct CheckSetup {
    TZynAnswerRule Rule = arAnyForm;
    QStringList Answers;
    QString Mask;
    double Tolerance = 0;
    unsigned Flags = 0;
};

// Runs one check on a new evaluator, so no setting, answer or message carries over from an earlier
// call. The problem is shared between calls, so its variables, log and counters do carry over
// within a test.
Verdict check(ProblemContext *Problem, const CheckSetup &S, const QString &Response)
{
    TZynEvaluator e(Problem);
    e.Rule = S.Rule;
    e.Response = Response;
    e.Tolerance = S.Tolerance;
    // The mask is handed over twice, here for the whole evaluator and again with each answer, so
    // all answers of a setup share one mask.
    e.Format = S.Mask;
    e.OrderedPairs = S.Flags & fOrderedPairs;
    e.EnforceFormatting = S.Flags & fEnforce;
    e.AllSolutions = S.Flags & fAllSolutions;
    // The & binds tighter than the ?:, so the flag is tested first. Without it grouping commas are
    // allowed but not demanded.
    e.CommaNumber = S.Flags & fCommaRequired ? cnRequired : cnAllowed;
    for (const QString &a : S.Answers)
        e.AddAnswer(a, S.Mask);
    // The check has to run before the message is read, because the message belongs to that run.
    const int code = e.Check();
    return {code, e.Message()};
}

// One case of the table, with a single correct answer. The initialisers are positional, so a
// change in the order of the fields means a change in each row.
struct Row {
    TZynAnswerRule Rule;
    const char *Answer;
    const char *Mask;
    double Tolerance;
    unsigned Flags;
    const char *Response;
    int Code;
    const char *Message; // exact
};

// GoogleTest builds a new fixture for each test, so a variable, model or log entry set in one test
// is not seen by the next.
class EvaluatorVerdicts : public ::testing::Test {
protected:
    StubProblem problem;
    // The fixed seed makes random draws taken through the problem repeat from run to run, so a
    // verdict that rests on them can be reproduced.
    TMersenneRandomSource random{20240611};
    void SetUp() override { problem.Random = &random; }
};

} // namespace

// Runs single answers through check() and compares both code and message. Neighbouring rows often
// differ in one column, which shows what tips the verdict: 2.501 for 2.5 passes with tolerance
// 0.01, gets 4 once the mask #.## is enforced, and gets 2 when the tolerance is zero.
TEST_F(EvaluatorVerdicts, Table)
{
    // Some rows pin down the slack in comparing doubles. 0.1+0.2 is slightly more than 0.3, and
    // 1.05-1 is slightly more than 0.05, so a bare comparison would refuse both. Others fix the
    // rounding of the answer: with #.## the answer 2/3 becomes 0.67, so 0.67 is right and 0.667 is
    // wrong at zero tolerance.
    const Row rows[] = {
        // A negative zero is never right.
        {arAnyForm, "0", "", 0, 0, "-0", 2, ""},
        {arNumeric, "0", "", 0, 0, "-0", 2, ""},
        {arReducedNum, "0", "", 0, 0, "-0", 2, ""},
        {arExact, "0", "", 0, 0, "-0", 2, ""},
        {arAnyForm, "0", "", 0, 0, "0", 0, ""},
        // Any form: values, symbols in any case, equations either way round.
        {arAnyForm, "x+1", "", 0, 0, "X+1", 0, ""},
        {arAnyForm, "x+1", "", 0, 0, "1+x", 0, ""},
        {arAnyForm, "x+1", "", 0, 0, "x+2", 2, ""},
        {arAnyForm, "x^2-1", "", 0, 0, "(x-1)(x+1)", 0, ""},
        {arAnyForm, "0.3", "", 0, 0, "0.1+0.2", 0, ""},
        {arAnyForm, "y=2x", "", 0, 0, "2x=y", 0, ""},
        {arAnyForm, "y=2x", "", 0, 0, "2y=4x", 2, ""},
        {arAnyForm, "1/x", "", 0, 0, "1/x", 0, ""},
        {arAnyForm, "sqrt(x)", "", 0, 0, "x^(1/2)", 0, ""},
        // Ordered pairs.
        {arNumeric, "(1,2)", "", 0, 0, "1", 4, kOrderedPair},
        {arAnyForm, "(1,2)", "", 0, 0, "(1,2)", 2, ""},
        {arAnyForm, "(1,2)", "", 0, fOrderedPairs, "(1,2)", 0, ""},
        {arAnyForm, "(1,2)", "", 0, fOrderedPairs, "(2,1)", 2, ""},
        // Infinities match only with the same sign.
        {arAnyForm, "&inf;", "", 0, 0, "&inf;", 0, ""},
        {arAnyForm, "&inf;", "", 0, 0, "-&inf;", 2, ""},
        {arAnyForm, "-&inf;", "", 0, 0, "-&inf;", 0, ""},
        // Similar form.
        {arSimilarForm, "2x+3", "", 0, 0, "3+2x", 0, ""},
        {arSimilarForm, "2x+3", "", 0, 0, "x+x+3", 1, ""},
        {arSimilarForm, "2x+3", "", 0, 0, "2x+4", 2, ""},
        {arSimilarForm, "x-1", "", 0, 0, "-1+x", 0, ""},
        {arSimilarForm, "2(x+1)", "", 0, 0, "2x+2", 1, ""},
        {arSimilarForm, "y=2x", "", 0, 0, "y=x*2", 0, ""},
        // Exact, with the explanations.
        {arExact, "1/2", "", 0, 0, "1/2", 0, ""},
        {arExact, "1/2", "", 0, 0, "2/4", 1, kReducedFraction},
        {arExact, "6/8", "", 0, 0, "0.75", 1, kWholeFraction},
        {arExact, "6/8", "", 0, 0, "3/4", 1, ""},
        {arExact, "@MNUM{2;3;4}", "", 0, 0, "11/4", 1, kMixedExample},
        {arExact, "2.75", "", 0, 0, "11/4", 1, kNumber},
        {arExact, "x/2", "", 0, 0, "0.5x", 1, kReduced},
        {arExact, "2*3", "", 0, 0, "12/2", 1, "your answer must be a product of two numbers."},
        {arExact, "2*3", "", 0, 0, "3*2", 1, ""},
        // Numeric: masks round the answer, tolerance, writing.
        {arNumeric, "2.5", "#.##", 0.01, 0, "2.501", 0, ""},
        {arNumeric, "2.5", "#.##", 0.01, fEnforce, "2.501", 4, kRounding},
        {arNumeric, "2.5", "#.##", 0.01, fEnforce, "2.5", 0, ""},
        {arNumeric, "2.5", "#.##", 0, 0, "2.501", 2, ""},
        {arNumeric, "2/3", "#.##", 0, 0, "0.67", 0, ""},
        {arNumeric, "2/3", "#.##", 0, 0, "0.667", 2, ""},
        {arNumeric, "1", "", 0.05, 0, "1.05", 0, ""},
        {arNumeric, "1", "", 0.05, 0, "1.06", 2, ""},
        {arNumeric, "1", "", 1e-13, 0, "1.0000001", 2, ""},
        {arNumeric, "2.5", "", 0, 0, "2+0.5", 1, kNumber},
        {arNumeric, "2.5", "", 0, 0, "@MNUM{2;1;2}", 1, kMixed},
        {arNumeric, "5", "(#)", 0, 0, "@CURR{5}", 1, "please check your usage of parentheses for negative numbers."},
        {arNumeric, "-5", "(#)", 0, 0, "-5", 0, ""},
        {arNumeric, "5", "$#.##", 0, fEnforce, "5", 1, "your answer must contain a valid currency symbol."},
        {arNumeric, "5", "$#.##", 0, fEnforce, "@CURR{5.00}", 0, ""},
        // Fractions without operations, products of numbers.
        {arNumericFrac, "0.5", "", 0, 0, "1/2", 0, ""},
        {arNumericFrac, "0.5", "", 0, 0, "0.5", 1, "make sure your answer is in the form of a simple fraction."},
        {arNumericMult, "6", "", 0, 0, "2*3", 0, ""},
        {arNumericMult, "6", "", 0, 0, "6", 0, ""},
        {arNumericMult, "6", "", 0, 0, "2+4", 1, "your answer must be a single number or the product of two numbers."},
        // Single non-reduced fraction.
        {arNoEvalFrac, "6/8", "", 0, 0, "6/8", 0, ""},
        {arNoEvalFrac, "6/8", "", 0, 0, "3/4", 1, kNumDen},
        {arNoEvalFrac, "6/8", "", 0, 0, "0.75", 1, kFraction},
        {arNoEvalFrac, "-6/8", "", 0, 0, "6/-8", 0, ""},
        {arNoEvalFrac, "0.75", "", 0, 0, "3/4", 0, ""},
        {arNoEvalFrac, "(1/2,3/4)", "", 0, fOrderedPairs, "(2/4,3/4)", 1, kNumDen},
        {arNoEvalFrac, "(1/2,3/4)", "", 0, fOrderedPairs, "(1/2,3/4)", 0, ""},
        // Any non-reduced fraction.
        {arNoReduceFrac, "6/8", "", 0, 0, "6/8", 0, ""},
        {arNoReduceFrac, "6/8", "", 0, 0, "3/4", 1, kNumDen},
        {arNoReduceFrac, "6/8", "", 0, 0, "0.75", 0, ""},
        // No decimal equivalents.
        {arNoDecimalEquiv, "3/4", "", 0, 0, "3/4", 0, ""},
        {arNoDecimalEquiv, "3/4", "", 0, 0, "0.75", 1, kWhole},
        {arNoDecimalEquiv, "2", "", 0, 0, "2", 0, ""},
        {arNoDecimalEquiv, "2", "", 0, 0, "4/2", 0, ""},
        {arNoDecimalEquiv, "0.75", "", 0, 0, "0.75", 1, kWhole},
        // Fully reduced numbers.
        {arReducedNum, "3/4", "", 0, 0, "3/4", 0, ""},
        {arReducedNum, "3/4", "", 0, 0, "0.75", 0, ""},
        {arReducedNum, "3/4", "", 0, 0, "6/8", 1, kReduced},
        {arReducedNum, "-3/4", "", 0, 0, "-3/4", 0, ""},
        {arReducedNum, "4", "", 0, 0, "4/1", 1, kReduced},
        {arReducedNum, "7/4", "", 0, 0, "@MNUM{1;3;4}", 0, ""},
        {arReducedNum, "7/4", "", 0, 0, "@MNUM{1;6;8}", 1, kReduced},
        {arReducedNum, "3/4", "", 0.1, 0, "0.7", 0, ""},
        // Digit grouping required.
        {arAnyForm, "1234", "", 0, fCommaRequired, "1234", 1,
         "numbers equal to or greater than 1000 need to be specified with commas (for example, 1,000)."},
        {arAnyForm, "1234", "", 0, fCommaRequired, "@CNUM{1234}", 0, ""},
        {arAnyForm, "999", "", 0, fCommaRequired, "999", 0, ""},
    };
    // The checks in the loop are EXPECT, not ASSERT, so a failing row is reported and the
    // remaining rows still run.
    for (const Row &r : rows) {
        CheckSetup s;
        s.Rule = r.Rule;
        s.Answers = {QString::fromUtf8(r.Answer)};
        s.Mask = QString::fromUtf8(r.Mask);
        s.Tolerance = r.Tolerance;
        s.Flags = r.Flags;
        const Verdict v = check(&problem, s, QString::fromUtf8(r.Response));
        // The label reads "rule: answer <- response". All rows share the same two expectations, so
        // without it a failure would not tell which row it came from.
        const QString what = ZynAnswerRuleName(r.Rule) + QStringLiteral(": ") + QString::fromUtf8(r.Answer)
                             + QStringLiteral(" <- ") + QString::fromUtf8(r.Response);
        EXPECT_EQ(v.Code, r.Code) << qPrintable(what) << " message: " << qPrintable(v.Message);
        // The message is compared for right answers too, so a stray explanation beside code 0
        // fails. QString holds null and empty to be equal, so "" in the table covers both.
        EXPECT_EQ(v.Message, QString::fromUtf8(r.Message)) << qPrintable(what);
    }
}

// The same case as the table's 1234 with grouping required, but the wording follows the separator:
// "commas" and 1,000 become "spaces" and 1 000.
TEST_F(EvaluatorVerdicts, DigitGroupingWithSISpaces)
{
    // The separator belongs to the problem and not to CheckSetup, so it has to be set before
    // check() is called.
    problem.SIComma = true;
    problem.SICommaChar = QLatin1Char(' ');
    CheckSetup s;
    s.Answers = {QStringLiteral("1234")};
    s.Flags = fCommaRequired;
    const Verdict v = check(&problem, s, QStringLiteral("1234"));
    EXPECT_EQ(v.Code, 1);
    EXPECT_EQ(v.Message,
              QStringLiteral("numbers equal to or greater than 1000 need to be specified with spaces (for example, 1 000)."));
}

TEST_F(EvaluatorVerdicts, SeveralAnswersAndNone)
{
    CheckSetup s;
    EXPECT_EQ(check(&problem, s, QStringLiteral("42")).Code, 0); // no answers: nothing to be wrong about

    // The first match wins; with none, the last answer's verdict stands.
    s.Rule = arNoEvalFrac;
    // 0.5 has the wrong value for 1/3 (code 2) but the right value in the wrong form for 1/2 (code
    // 1). With 1/2 last, the verdict is 1 and the student is told to give a fraction.
    s.Answers = {QStringLiteral("1/3"), QStringLiteral("1/2")};
    EXPECT_EQ(check(&problem, s, QStringLiteral("1/2")).Code, 0);
    const Verdict last = check(&problem, s, QStringLiteral("0.5"));
    EXPECT_EQ(last.Code, 1);
    EXPECT_EQ(last.Message, QLatin1String(kFraction));
    // The same answers turned round: now 1/3 is last, its plain 2 stands, and the hint about the
    // form is gone.
    s.Answers = {QStringLiteral("1/2"), QStringLiteral("1/3")};
    const Verdict other = check(&problem, s, QStringLiteral("0.5"));
    EXPECT_EQ(other.Code, 2);
    EXPECT_EQ(other.Message, QString());
}

TEST_F(EvaluatorVerdicts, ParseErrors)
{
    CheckSetup s;
    s.Answers = {QStringLiteral("2")};
    // This text is good syntax. It is refused because x does not occur in the correct answer 2,
    // and it is still reported as a parse error with code 3.
    Verdict v = check(&problem, s, QStringLiteral("x+1"));
    EXPECT_EQ(v.Code, 3);
    EXPECT_EQ(v.Message, QStringLiteral("Error parsing expression: x+1\r\nVariable <x> is not found in correct answer."));

    // The column is the scanner's own (the first character stands at 2).
    const char *const broken[][2] = {
        {"2+", "invalid FactorPower near column 4"},
        {"5 +", "invalid FactorPower near column 5"},
        {"2 # 3", "Text after end of valid expression near column 4"},
        {"(1", "\")\" expected near column 4"},
        {"1+2+3+4+5+", "invalid FactorPower near column 12"},
        {"1+2+3+4+5+6+7+8+9+10+11+12+13+14+15+16+17+18+19+20+21+22+23+24+25+26+27+28+29+30+31+32+33+34+35+36+37+38+3+",
         "invalid FactorPower near column 109"},
    };
    // For a text that ends too soon the column is its length plus 2: "2+" has 2 characters and
    // gives 4, the long sum has 107 and gives 109. In "2 # 3" the fault is the third character, so
    // the column is 4.
    for (const auto &b : broken) {
        v = check(&problem, s, QString::fromUtf8(b[0]));
        EXPECT_EQ(v.Code, 3) << b[0];
        EXPECT_EQ(v.Message, QStringLiteral("Error parsing expression: ") + QString::fromUtf8(b[0])
                                 + QStringLiteral("\r\n") + QString::fromUtf8(b[1]));
    }

    // A broken correct answer is the author's, not the student's: the
    // response cannot be judged. Another answer that matches still does.
    s.Answers = {QStringLiteral("(1,")};
    v = check(&problem, s, QStringLiteral("1"));
    EXPECT_EQ(v.Code, TZynEvaluator::resAnswerUnreadable);
    EXPECT_TRUE(v.Message.startsWith(QStringLiteral("Error parsing expression: (1,\r\n"))) << qPrintable(v.Message);
    // The readable answer comes last, so by the rule of the last verdict a response of 2 would
    // simply be wrong. The unreadable answer takes precedence over that, but not over a match.
    s.Answers = {QStringLiteral("(1,"), QStringLiteral("1")};
    EXPECT_EQ(check(&problem, s, QStringLiteral("1")).Code, TZynEvaluator::resCorrect);
    EXPECT_EQ(check(&problem, s, QStringLiteral("2")).Code, TZynEvaluator::resAnswerUnreadable);
    s.Answers = {QStringLiteral("1"), QStringLiteral("2+")};
    s.Flags = fAllSolutions;
    // With all solutions asked for, one broken answer is enough to leave the list unjudged: the
    // item 1 has its match, yet the result is neither right nor wrong.
    EXPECT_EQ(check(&problem, s, QStringLiteral("1,2")).Code, TZynEvaluator::resAnswerUnreadable);
    s.Flags = 0;

    // An ordered-pair answer with a response that does not parse asks for a
    // pair.
    s.Answers = {QStringLiteral("(1,2)")};
    // Without parentheses 1,2 is not an expression, which would otherwise give code 3. Since the
    // correct answer is a pair, the student gets 4 and the advice about parentheses instead.
    v = check(&problem, s, QStringLiteral("1,2"));
    EXPECT_EQ(v.Code, 4);
    EXPECT_EQ(v.Message, QLatin1String(kOrderedPair));
}

// The items of the response are paired off with the answers in any order, and the check passes
// when neither side has anything left over.
TEST_F(EvaluatorVerdicts, AllSolutions)
{
    CheckSetup s;
    s.Flags = fAllSolutions;
    s.Answers = {QStringLiteral("1"), QStringLiteral("2")};
    EXPECT_EQ(check(&problem, s, QStringLiteral("2,1")).Code, 0);
    EXPECT_EQ(check(&problem, s, QStringLiteral("1,2")).Code, 0);
    // An answer can be used once: the first 1 takes it, the second finds no partner, and 2 stays
    // unanswered. Too few items and too many are wrong in the same way.
    EXPECT_EQ(check(&problem, s, QStringLiteral("1,1")).Code, 2);
    EXPECT_EQ(check(&problem, s, QStringLiteral("1")).Code, 2);
    EXPECT_EQ(check(&problem, s, QStringLiteral("1,2,3")).Code, 2);

    // Symbols of the items are registered, not required.
    s.Answers = {QStringLiteral("x+1"), QStringLiteral("x-1")};
    EXPECT_EQ(check(&problem, s, QStringLiteral("x-1,1+x")).Code, 0);
    // Here the unknown y makes the response wrong (2), whereas in the ordinary check an unknown
    // symbol is a parse error (3).
    EXPECT_EQ(check(&problem, s, QStringLiteral("x-1,y+1")).Code, 2);

    // A single answer takes the ordinary path: the response is no list.
    s.Answers = {QStringLiteral("(1,2)")};
    // Both flags are needed for this case: the pair is accepted just when ordered pairs are on,
    // and fAllSolutions shows that a lone answer is not treated as a list.
    s.Flags = fAllSolutions | fOrderedPairs;
    EXPECT_EQ(check(&problem, s, QStringLiteral("(1,2)")).Code, 0);

    // A parse error of the list is a wrong answer with its message.
    s.Answers = {QStringLiteral("1"), QStringLiteral("2")};
    s.Flags = fAllSolutions;
    // The brackets in the expected message show that the response is wrapped as [1,+] before it is
    // parsed. The code is 2, not the 3 of an ordinary parse error.
    const Verdict v = check(&problem, s, QStringLiteral("1,+"));
    EXPECT_EQ(v.Code, 2);
    EXPECT_TRUE(v.Message.startsWith(QStringLiteral("Error parsing expression: [1,+]\r\n"))) << qPrintable(v.Message);
}

TEST_F(EvaluatorVerdicts, AllSolutionsFormErrorDoesNotHideALaterMatch)
{
    CheckSetup s;
    s.Rule = arNoEvalFrac;
    s.Flags = fAllSolutions;
    // 1/2 stands first on purpose, so that 0.5 meets the form error before it reaches the answer
    // it matches.
    s.Answers = {QStringLiteral("1/2"), QStringLiteral("0.5")};
    // 0.5 is the right value for 1/2 but not its form; it is the form of the
    // second answer.
    EXPECT_EQ(check(&problem, s, QStringLiteral("0.5,1/2")).Code, 0);
    // When no answer takes the item, the form error is the verdict.
    const Verdict v = check(&problem, s, QStringLiteral("0.5,0.5"));
    EXPECT_EQ(v.Code, 1);
    EXPECT_EQ(v.Message, QLatin1String(kFraction));
}

// A response may not reach outside itself; correct answers may.
TEST_F(EvaluatorVerdicts, ResponsesCannotReachOutside)
{
    // The price and both models give 5, the correct answer, so a reference that slipped through
    // could come out as right and not merely as wrong.
    problem.SetVar(QStringLiteral("price"), Variant(5));
    problem.SetVar(QStringLiteral("S2.output"), Variant(7));
    problem.SetModel(QStringLiteral("Demand"), 1, [](const Variant &) { return Variant(5); });
    bool modelCalled = false;
    // The model notes that it was called, so the test can tell a refusal before evaluation from
    // one that comes after the work is done.
    problem.SetModel(QStringLiteral("Spy"), 1, [&](const Variant &) {
        modelCalled = true;
        return Variant(5);
    });

    CheckSetup s;
    s.Answers = {QStringLiteral("5")};
    const char *const responses[] = {
        "~price", "~[price]", "~S2.output", "@graph", "@graph.slope", "$Spy(1)", "$Demand(1)",
        "MATH(2+3)", "MEVAL(2+3)", "SYMEQ(\"5\",\"5\",\"anyform\")", "\"~price\"", "2*~price-5", "[~price]",
    };
    for (const char *text : responses) {
        // Each text is tried both as the whole response and as the first item of a list, since the
        // two take different paths through the evaluator. The list needs two answers, because a
        // single one would fall back to the ordinary path.
        for (const unsigned flags : {0u, unsigned(fAllSolutions)}) {
            CheckSetup t = s;
            t.Flags = flags;
            if (flags)
                t.Answers = {QStringLiteral("5"), QStringLiteral("5")};
            const QString response = flags ? QString::fromUtf8(text) + QStringLiteral(",5") : QString::fromUtf8(text);
            const Verdict v = check(&problem, t, response);
            // The refusal keeps code 3 inside a list as well, unlike a syntax error there, which
            // gives 2.
            EXPECT_EQ(v.Code, 3) << text;
            EXPECT_TRUE(v.Message.contains(QStringLiteral("An answer may not refer to"))) << text << ": "
                                                                                          << qPrintable(v.Message);
        }
    }
    // After all 26 checks no model has run and the problem's counters still stand at zero, so the
    // refusal comes before anything is evaluated or expanded. This has to stay ahead of the checks
    // below, whose correct answers do use the problem.
    EXPECT_FALSE(modelCalled);
    EXPECT_EQ(problem.MathRequests, 0);
    EXPECT_EQ(problem.ExpandCalls, 0);

    // The same references in a correct answer are evaluated.
    s.Answers = {QStringLiteral("~price")};
    EXPECT_EQ(check(&problem, s, QStringLiteral("5")).Code, 0);
    s.Answers = {QStringLiteral("$Demand(1)")};
    EXPECT_EQ(check(&problem, s, QStringLiteral("5")).Code, 0);
    // A quoted text without references is only a text.
    s.Answers = {QStringLiteral("\"Paris\"")};
    // Quotation marks alone are no ground for refusal; the quoted "~price" above was refused for
    // the reference inside it.
    EXPECT_EQ(check(&problem, s, QStringLiteral("\"Paris\"")).Code, 0);
}

// The verdicts are ignored here; what counts is the lines that each check leaves in the problem's
// log.
TEST_F(EvaluatorVerdicts, LogLinesOnlyWhenTheLogIsRead)
{
    CheckSetup s;
    s.Answers = {QStringLiteral("2")};
    check(&problem, s, QStringLiteral("3"));
    // ASSERT stops the test when the size is wrong, since the lines below index into the log and
    // would run past its end.
    ASSERT_EQ(problem.Log.size(), 4);
    EXPECT_EQ(problem.Log[0], QStringLiteral("***Failed Check Expression***"));
    EXPECT_TRUE(problem.Log[1].startsWith(QStringLiteral("v1 Type: ")));
    EXPECT_EQ(problem.Log[2], QStringLiteral("Correct  Expr: 2  {2}"));
    EXPECT_EQ(problem.Log[3], QStringLiteral("Response Expr: 3  {3}"));

    // The log grows from check to check, so it is emptied before the lines of the next one are
    // counted.
    problem.Log.clear();
    s.Rule = arSimilarForm;
    s.Answers = {QStringLiteral("x+1")};
    // This response is right, so the similar-form rule writes its lines on a match too, while the
    // four lines above come from a failed check.
    check(&problem, s, QStringLiteral("1+x"));
    ASSERT_EQ(problem.Log.size(), 3);
    EXPECT_EQ(problem.Log[0], QStringLiteral("Performing Similar check"));
    EXPECT_TRUE(problem.Log[1].startsWith(QStringLiteral("Corect Answer:")));
    EXPECT_TRUE(problem.Log[2].startsWith(QStringLiteral("Response     :")));

    problem.Log.clear();
    // Both responses below are wrong, and both rules have just been seen to write lines, so an
    // empty log here comes from the switch and not from a lack of anything to say.
    problem.LogWanted = false;
    check(&problem, s, QStringLiteral("2+x"));
    s.Rule = arAnyForm;
    check(&problem, s, QStringLiteral("2+x"));
    EXPECT_TRUE(problem.Log.isEmpty());
}

// With no problem at all the evaluator must still parse, round by the mask and enforce the
// writing. The mask is given with the answer alone here, and Format is left unset.
TEST(Evaluator, WorksWithoutAProblem)
{
    TZynEvaluator e(nullptr);
    e.Rule = arNumeric;
    e.EnforceFormatting = true;
    e.Tolerance = 0.01;
    e.Response = QStringLiteral("2.50");
    e.AddAnswer(QStringLiteral("2.5"), QStringLiteral("#.##"));
    EXPECT_EQ(e.Check(), 0);
    // The same evaluator is checked again with a new response and keeps its answer. 2.501 is
    // within 0.01 of 2.5, but its three decimals do not fit #.##, so the result is 4, while 2.50
    // fits.
    e.Response = QStringLiteral("2.501");
    EXPECT_EQ(e.Check(), 4);
}
