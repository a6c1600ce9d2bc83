// Evaluation of relations: texts without regard to case, lists of one
// element, list matching with CONTAINS and ONLY, answer fields compared by
// text or by a full answer check, equations in equivalence mode, and SYMEQ.
#include "StubProblem.h"
#include "answer/ZynExprParserX.h"

#include <gtest/gtest.h>

using namespace exprtest;

namespace {

TZynExprPtr parse(ProblemContext *Problem, const QString &Text, bool Equivalence = false,
                  TZynExprHandlers Handlers = {})
{
    QString prepared = Text;
    TZynExprParser::MarkClosingBars(prepared);
    TZynExprParserX parser;
    parser.SetSource(prepared);
    parser.Problem = Problem;
    parser.EquivalenceMode = Equivalence;
    parser.Handlers = std::move(Handlers);
    parser.Execute();
    return parser.TakeResult();
}

// The value of a relation, or "error: " and the message.
QString evaluate(ProblemContext *Problem, const char *Text)
{
    try {
        const Variant v = parse(Problem, QString::fromUtf8(Text))->Evaluate();
        return v.isEmpty() ? QStringLiteral("empty") : v.ToString();
    } catch (const TarnwellError &e) {
        return QStringLiteral("error: ") + e.message();
    }
}

} // namespace

TEST(RelationalEvaluation, ValuesTextsAndLists)
{
    StubProblem problem;
    const char *const cases[][2] = {
        {"3>2", "True"},
        {"2>=3", "False"},
        {"2<3", "True"},
        {"3<=3", "True"},
        {"2=2.0", "True"},
        {"2<>2", "False"},
        {"\"abc\"=\"ABC\"", "True"},
        {"\"abc\"<>\"ABD\"", "True"},
        {"5=\"5\"", "True"},
        {"[3]=3", "True"},
        {"[\"a\"]=\"A\"", "True"},
        {"[1,2,3] CONTAINS [3,1]", "True"},
        {"[1,2] ONLY [2,1]", "True"},
        {"[1,2] ONLY [1]", "False"},
        {"[1,1] CONTAINS [1,1,1]", "False"},
        {"[1,1,2] CONTAINS [1,1]", "True"},
        {"[\"Red\",\"blue\"] ONLY [\"BLUE\",\"red\"]", "True"},
        {"[3] CONTAINS 3", "error: Need a list on each side of a CONTAINS operator."},
        {"3 ONLY [3]", "error: Need a list on each side of an ONLY operator."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(evaluate(&problem, c[0]), QString::fromUtf8(c[1])) << c[0];
}

TEST(RelationalEvaluation, EquationsInEquivalenceMode)
{
    StubProblem problem;
    TZynExprHandlers h;
    h.OnSymbolicValue = [](const TZynExprSymbolicVar &, const QString &) { return Variant(5); };
    EXPECT_EQ(parse(&problem, QStringLiteral("x=2"), true, h)->Evaluate().ToDouble(), 3.0);
    EXPECT_EQ(parse(&problem, QStringLiteral("x=2"), false, h)->Evaluate().ToString(), QStringLiteral("False"));
    // Only "=" becomes a difference.
    EXPECT_EQ(parse(&problem, QStringLiteral("x>2"), true, h)->Evaluate().ToString(), QStringLiteral("True"));
}

TEST(RelationalEvaluation, AnswerFields)
{
    StubProblem problem;
    // A field checked as text compares its text without regard to case.
    problem.SetAnswerField(QStringLiteral("city"), 1);
    problem.SetVarText(QStringLiteral("city"), Variant(QStringLiteral("paris")), QStringLiteral("paris"));
    EXPECT_EQ(evaluate(&problem, "~city=\"PARIS\""), QStringLiteral("True"));
    EXPECT_EQ(evaluate(&problem, "~city<>\"Paris\""), QStringLiteral("False"));

    // Any other field: a full answer check of its text against the other
    // side, in any form, ordered pairs allowed.
    problem.SetAnswerField(QStringLiteral("S1"), 2);
    problem.SetVarText(QStringLiteral("S1"), Variant(), QStringLiteral("x+1"));
    EXPECT_EQ(evaluate(&problem, "~S1=1+x"), QStringLiteral("True"));
    EXPECT_EQ(evaluate(&problem, "~S1=\"1+x\""), QStringLiteral("True"));
    EXPECT_EQ(evaluate(&problem, "~S1=x+2"), QStringLiteral("False"));
    EXPECT_EQ(evaluate(&problem, "~S1<>x+2"), QStringLiteral("True"));
    problem.SetVarText(QStringLiteral("S1"), Variant(), QStringLiteral("(1,2)"));
    EXPECT_EQ(evaluate(&problem, "~S1=\"(1,2)\""), QStringLiteral("True"));

    // A check that cannot be made counts as unequal and is logged.
    problem.Log.clear();
    EXPECT_EQ(evaluate(&problem, "~S1=[1,2]"), QStringLiteral("False"));
    ASSERT_EQ(problem.Log.size(), 1);
    EXPECT_TRUE(problem.Log[0].startsWith(QStringLiteral("Error in equals:"))) << qPrintable(problem.Log[0]);

    // What the student typed is checked as a response: it may not reach
    // other objects.
    bool modelCalled = false;
    problem.SetModel(QStringLiteral("Spy"), 1, [&](const Variant &) {
        modelCalled = true;
        return Variant(5);
    });
    problem.SetVar(QStringLiteral("secret"), Variant(5));
    for (const char *typed : {"$Spy(1)", "~secret"}) {
        problem.SetVarText(QStringLiteral("S1"), Variant(), QString::fromUtf8(typed));
        EXPECT_EQ(evaluate(&problem, "~S1=5"), QStringLiteral("False")) << typed;
    }
    EXPECT_FALSE(modelCalled);
}

// A text answer field holding a number, compared with a number: the same
// verdict whichever side the field stands on; texts stay texts.
TEST(RelationalEvaluation, TextFieldAgainstANumberOnEitherSide)
{
    StubProblem problem;
    problem.SetAnswerField(QStringLiteral("BE"), 1);
    problem.SetVar(QStringLiteral("FIXED"), Variant(1000));
    problem.SetVar(QStringLiteral("PRICE"), Variant(20));
    problem.SetVar(QStringLiteral("THIRD"), Variant(1.0 / 3.0));
    struct Case {
        const char *Typed;
        const char *Other;
        const char *Equal;
    };
    const Case cases[] = {
        {"50", "~FIXED/~PRICE", "True"},
        {" 50.0 ", "~FIXED/~PRICE", "True"},
        {"5e1", "~FIXED/~PRICE", "True"},
        {"51", "~FIXED/~PRICE", "False"},
        {"0.5", "1/2", "True"},
        {".5", "1/2", "True"},
        {"0.333", "~THIRD", "False"},
        {"0.333333333333333", "~THIRD", "True"}, // the number's own text
        {"fifty", "~FIXED/~PRICE", "False"},
        {"50", "\"50\"", "True"},
        {"50.0", "\"50\"", "False"}, // two texts: compared as texts
        {"Paris", "\"PARIS\"", "True"},
    };
    for (const Case &c : cases) {
        problem.SetVarText(QStringLiteral("BE"), Variant(QString::fromUtf8(c.Typed)), QString::fromUtf8(c.Typed));
        const QString other = QString::fromUtf8(c.Other);
        const QString equal = QString::fromUtf8(c.Equal);
        const QString unequal = equal == QLatin1String("True") ? QStringLiteral("False") : QStringLiteral("True");
        const QByteArray left = (QStringLiteral("~BE=") + other).toUtf8();
        const QByteArray right = (other + QStringLiteral("=~BE")).toUtf8();
        const QByteArray leftNe = (QStringLiteral("~BE<>") + other).toUtf8();
        const QByteArray rightNe = (other + QStringLiteral("<>~BE")).toUtf8();
        EXPECT_EQ(evaluate(&problem, left.constData()), equal) << c.Typed << " | " << c.Other;
        EXPECT_EQ(evaluate(&problem, right.constData()), equal) << c.Typed << " | " << c.Other;
        EXPECT_EQ(evaluate(&problem, leftNe.constData()), unequal) << c.Typed << " | " << c.Other;
        EXPECT_EQ(evaluate(&problem, rightNe.constData()), unequal) << c.Typed << " | " << c.Other;
    }
}

TEST(RelationalEvaluation, SymEq)
{
    StubProblem problem;
    const char *const cases[][2] = {
        {"SYMEQ(\"x+1\",\"1+x\",\"anyform\")", "True"},
        {"SYMEQ(\"x+2\",\"1+x\",\"anyform\")", "False"},
        {"SYMEQ(\"3+2x\",\"2x+3\",\"SimilarForm\")", "True"},
        {"SYMEQ(\"x+x+3\",\"2x+3\",\"similarform\")", "False"},
        {"SYMEQ(\"2/4\",\"1/2\",\"exact\")", "False"},
        {"SYMEQ(\"6/8\",\"3/4\",\"reducednum\")", "False"},
        {"SYMEQ(\"y\",\"x\",\"anyform\")", "False"}, // unreadable response
    };
    for (const auto &c : cases)
        EXPECT_EQ(evaluate(&problem, c[0]), QString::fromUtf8(c[1])) << c[0];

    // The texts are expanded with answer fields standing for their responses.
    problem.SetVarText(QStringLiteral("S1"), Variant(), QStringLiteral("2x"));
    problem.SetVarText(QStringLiteral("k"), Variant(2), QStringLiteral("2"));
    EXPECT_EQ(evaluate(&problem, "SYMEQ(\"~S1\",\"~k*x\",\"anyform\")"), QStringLiteral("True"));
    EXPECT_TRUE(problem.LastExpandFlags & ProblemContext::evResponses);
}
