// The expression holder: when it parses (and when it keeps its tree), blank
// texts, expansion, and the two error messages.
#include "ExprBuilders.h"
#include "StubProblem.h"
#include "answer/ZynExprObject.h"
#include "answer/ZynExpression.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace exprtest;

TEST(ExpressionHolder, SameTextKeepsTheTree)
{
    TZynExpression e(nullptr, QStringLiteral("2x+1"));
    const TZynExpr *first = e.Tree();
    ASSERT_NE(first, nullptr);
    e.SetText(QStringLiteral("2x+1"));
    // Still parsed: a tree made again could sit where the first one was.
    EXPECT_EQ(e.ParsedText(), QStringLiteral("2x+1"));
    EXPECT_EQ(e.Tree(), first);
    // A text that differs only in letter case is a new text.
    e.SetText(QStringLiteral("2X+1"));
    EXPECT_EQ(e.ParsedText(), QString());
    EXPECT_EQ(e.Tree()->GetTreeText(), QStringLiteral("Add[Multiply[2,X],1]"));
    EXPECT_EQ(e.ParsedText(), QStringLiteral("2X+1"));
}

TEST(ExpressionHolder, ExpandedTextIsParsedAgainOnlyWhenItChanges)
{
    StubProblem p;
    p.SetVar(QStringLiteral("a"), Variant(2));
    TZynExpression e = TZynExpression::CreateExpanded(&p);
    e.SetText(QStringLiteral("~a+1"));
    EXPECT_EQ(e.Evaluate().ToDouble(), 3);
    const TZynExpr *tree = e.Tree();
    EXPECT_EQ(e.Evaluate().ToDouble(), 3);
    EXPECT_EQ(e.Tree(), tree);

    p.SetVar(QStringLiteral("a"), Variant(5));
    EXPECT_EQ(e.Evaluate().ToDouble(), 6);
    EXPECT_EQ(e.ParsedText(), QStringLiteral("5+1"));

    // An expansion that changes only in letter case keeps the tree.
    p.SetVarText(QStringLiteral("b"), Variant(QStringLiteral("x")), QStringLiteral("x"));
    e.SetText(QStringLiteral("~b+1"));
    const TZynExpr *lower = e.Tree();
    p.SetVarText(QStringLiteral("b"), Variant(QStringLiteral("X")), QStringLiteral("X"));
    EXPECT_EQ(e.Tree(), lower);
    EXPECT_EQ(e.ParsedText(), QStringLiteral("x+1"));

    // Parenthesised values reach the expansion.
    e.ParenthesiseValues = true;
    p.SetVar(QStringLiteral("a"), Variant(-2));
    e.SetText(QStringLiteral("~a^2"));
    EXPECT_EQ(e.Evaluate().ToDouble(), 4);
}

// A held evaluation expands the references once for all the calls with its
// stamp; a new stamp, a plain evaluation, or a tree that failed to parse
// expands again.
TEST(ExpressionHolder, AHeldEvaluationExpandsOnceAStamp)
{
    StubProblem p;
    TZynExpression e = TZynExpression::CreateExpanded(&p);
    e.SetText(QStringLiteral("~a+1"));
    constexpr long long plain = -1;
    const struct {
        long long stamp; // plain: Evaluate
        const char *a;   // the variable's text before the call
        const char *result;
        int expansions;
    } steps[] = {
        {7, "2", "3", 1},
        {7, "5", "3", 0},   // held: the old expansion
        {8, "5", "6", 1},   // a new stamp sees the new value
        {8, "6", "6", 0},
        {plain, "6", "7", 1}, // a hold ends with its call
        {8, "1", "2", 1},     // ... and is not taken up again
        {0, "2", "3", 1},     // 0 holds nothing
        {0, "3", "4", 1},
        {9, "(", "error", 1}, // no tree: nothing is held
        {9, "4", "5", 1},
        {9, "(", "5", 0},
    };
    for (const auto &s : steps) {
        const QString a = QString::fromLatin1(s.a);
        p.SetVarText(QStringLiteral("a"), Variant(a), a);
        const int before = p.ExpandCalls;
        QString result;
        try {
            result = (s.stamp == plain ? e.Evaluate() : e.EvaluateHeld(std::uint64_t(s.stamp))).ToString();
        } catch (const TarnwellError &) {
            result = QStringLiteral("error");
        }
        EXPECT_EQ(result, QLatin1String(s.result)) << s.stamp << " " << s.a;
        EXPECT_EQ(p.ExpandCalls - before, s.expansions) << s.stamp << " " << s.a;
    }
}

TEST(ExpressionHolder, BlankTexts)
{
    TZynExpression zero(nullptr, QStringLiteral("  \t"));
    zero.EmptyAsZero = true;
    EXPECT_TRUE(zero.IsEmpty());
    const Variant v = zero.Evaluate();
    EXPECT_EQ(v.type(), Variant::Type::Integer);
    EXPECT_EQ(v.intValue(), 0);

    TZynExpression blank(nullptr, QStringLiteral("   "));
    EXPECT_EQ(errorOf([&] { blank.Evaluate(); }),
              QStringLiteral("Error in expression:    \r\ninvalid Expression near column 4"));
}

TEST(ExpressionHolder, ParseErrorsNameTheTextAndColumn)
{
    StubProblem p;
    p.SetVar(QStringLiteral("a"), Variant(2));
    TZynExpression e(&p, QStringLiteral("5 +"));
    EXPECT_EQ(errorOf([&] { e.Parse(); }), QStringLiteral("Error in expression: 5 +\r\ninvalid FactorPower near column 4"));
    // A failed parse leaves no tree: the next use gives the same error.
    EXPECT_EQ(errorOf([&] { e.Evaluate(); }), QStringLiteral("Error in expression: 5 +\r\ninvalid FactorPower near column 4"));
    // The message names the text as written, before expansion; a "%" in it
    // stays as it is.
    TZynExpression x = TZynExpression::CreateExpanded(&p);
    x.SetText(QStringLiteral("~a %1"));
    EXPECT_EQ(errorOf([&] { x.Evaluate(); }),
              QStringLiteral("Error in expression: ~a %1\r\nText after end of valid expression near column 3"));
}

// A text that does not parse is read once, as one that parses is: a plot asks
// its expression at every point of a graph.
TEST(ExpressionHolder, SyntaxErrorIsKeptWithItsText)
{
    StubProblem p;
    p.SetVar(QStringLiteral("a"), Variant(2));
    int checks = 0;
    const auto counting = [&](const TZynExprObject &, const QString &, const QString &, int) { ++checks; };
    const QString error = QStringLiteral("Error in expression: @g.y(2) +\r\ninvalid FactorPower near column 10");

    TZynExpression e(&p, QStringLiteral("@g.y(2) +"));
    e.SetOnObjectCheck(counting);
    EXPECT_EQ(errorOf([&] { e.Evaluate(); }), error);
    EXPECT_EQ(errorOf([&] { e.GetValueText(); }), error);
    EXPECT_EQ(errorOf([&] { e.GetMarkup(); }), error);
    EXPECT_EQ(errorOf([&] { e.Parse(); }), error);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(e.ParsedText(), QStringLiteral("@g.y(2) +"));
    // A new text, a new handler or DropTree read it again.
    e.SetOnObjectCheck(counting);
    EXPECT_EQ(errorOf([&] { e.Parse(); }), error);
    EXPECT_EQ(checks, 2);
    e.DropTree();
    EXPECT_EQ(errorOf([&] { e.Parse(); }), error);
    EXPECT_EQ(checks, 3);
    e.OnSymbolicValue = [](const TZynExprSymbolicVar &, const QString &) { return Variant(1.0); };
    e.SetOnObjectValue([](const TZynExprObject &, const QString &, const QString &, const Variant &) {
        return Variant(4.0);
    });
    e.SetText(QStringLiteral("@g.y(2) + 1"));
    EXPECT_EQ(e.Evaluate().ToDouble(), 5);
    EXPECT_EQ(checks, 4);

    // Expanded: the error stays while the expansion does.
    TZynExpression x = TZynExpression::CreateExpanded(&p);
    x.SetOnObjectCheck(counting);
    x.SetText(QStringLiteral("@g.y(~a) +"));
    const QString expandedError = QStringLiteral("Error in expression: @g.y(~a) +\r\ninvalid FactorPower near column 10");
    EXPECT_EQ(errorOf([&] { x.Evaluate(); }), expandedError);
    EXPECT_EQ(errorOf([&] { x.Evaluate(); }), expandedError);
    EXPECT_EQ(checks, 5);
    EXPECT_EQ(x.ParsedText(), QStringLiteral("@g.y(2) +"));
    p.SetVar(QStringLiteral("a"), Variant(5));
    EXPECT_EQ(errorOf([&] { x.Evaluate(); }), expandedError);
    EXPECT_EQ(checks, 6);
    EXPECT_EQ(x.ParsedText(), QStringLiteral("@g.y(5) +"));
}

// A name the owner refuses (a plot of x given y) is refused for the text
// whatever else changes: asked once, and the same error at every use.
TEST(ExpressionHolder, RefusedNameIsKeptWithItsText)
{
    int asked = 0;
    TZynExpression e(nullptr, QStringLiteral("y + 1"));
    e.OnSymbolicVariable = [&](TZynExprSymbolicVar &, const QString &Name) {
        ++asked;
        if (Name != QLatin1String("x"))
            throw TarnwellError(QStringLiteral("Invalid variable name: %1.").arg(Name));
    };
    e.OnSymbolicValue = [](const TZynExprSymbolicVar &, const QString &) { return Variant(2.0); };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(errorOf([&] { e.Evaluate(); }), QStringLiteral("Invalid variable name: y."));
    EXPECT_EQ(asked, 1);
    e.SetText(QStringLiteral("x + 1"));
    EXPECT_EQ(e.Evaluate().ToDouble(), 3);
    EXPECT_EQ(asked, 2);
}

// A failure that is no syntax error (a handler refusing an object the
// problem may load later) is tried again at the next use.
TEST(ExpressionHolder, RefusedObjectIsAskedAgain)
{
    bool loaded = false;
    TZynExpression e(nullptr, QStringLiteral("@g.y"));
    e.SetOnObjectCheck([&](const TZynExprObject &, const QString &Name, const QString &, int) {
        if (!loaded)
            throw TarnwellError(QStringLiteral("Object <%1> not found.").arg(Name));
    });
    e.SetOnObjectValue([](const TZynExprObject &, const QString &, const QString &, const Variant &) {
        return Variant(7.0);
    });
    EXPECT_EQ(errorOf([&] { e.Evaluate(); }), QStringLiteral("Object <g> not found."));
    loaded = true;
    EXPECT_EQ(e.Evaluate().ToDouble(), 7);
}

// What a text keeps from its first parse, and the failures of an evaluation,
// are given back without raising; the first parse, and an expanded text's
// parse, still raise.
TEST(ExpressionHolder, TryEvaluateGivesBackTheKeptErrorAndEvaluationErrors)
{
    StubProblem p;
    p.SetVar(QStringLiteral("a"), Variant(2));
    const QString syntax = QStringLiteral("Error in expression: 1 +* 2\r\ninvalid FactorPower near column 4");
    TZynExpression bad(&p, QStringLiteral("1 +* 2"));
    Variant value;
    QString error;
    EXPECT_EQ(errorOf([&] { bad.TryEvaluate(value, error); }), syntax);
    for (int i = 0; i < 2; ++i) {
        error.clear();
        EXPECT_FALSE(bad.TryEvaluate(value, error));
        EXPECT_EQ(error, syntax);
    }
    EXPECT_EQ(errorOf([&] { bad.Evaluate(); }), syntax);

    // A failing evaluation is given back each time, as Evaluate raises it.
    TZynExpression divide(&p, QStringLiteral("1/(~a-2)"));
    const QString divideError = errorOf([&] { divide.Evaluate(); });
    EXPECT_TRUE(divideError.startsWith(QStringLiteral("Error evaluating expression: 1/(~a-2)\r\n")));
    for (int i = 0; i < 2; ++i) {
        error.clear();
        EXPECT_FALSE(divide.TryEvaluate(value, error));
        EXPECT_EQ(error, divideError);
    }

    // Not kept: an expanded text (it may expand differently next time).
    TZynExpression expanded = TZynExpression::CreateExpanded(&p);
    expanded.SetText(QStringLiteral("~a +"));
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(errorOf([&] { expanded.TryEvaluate(value, error); }).isEmpty());

    TZynExpression good(&p, QStringLiteral("~a*3"));
    ASSERT_TRUE(good.TryEvaluate(value, error));
    EXPECT_EQ(value.ToDouble(), 6);
}

// Evaluation failures given back carry, word for word, the message Evaluate
// raises for them, and leave the previous result alone.
TEST(ExpressionHolder, TryEvaluateGivesBackWhatEvaluateRaises)
{
    StubProblem p;
    p.SetVar(QStringLiteral("a"), Variant(2));
    p.SetVar(QStringLiteral("t"), Variant(QStringLiteral("abc")));
    const struct {
        const char *Text;
        const char *Error;
    } cases[] = {
        {"~missing+1", "Error evaluating expression: ~missing+1\r\nVariable <missing> does not exist."},
        {"~a*~nothere.format", "Error evaluating expression: ~a*~nothere.format\r\nVariable <nothere> does not exist."},
        {"~t*2", nullptr},
        {"1/(~a-2)", nullptr},
        {"(~a+1)*(2-~t)", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        TZynExpression raising(&p, QString::fromLatin1(c.Text));
        const QString raised = errorOf([&] { raising.Evaluate(); });
        if (c.Error)
            EXPECT_EQ(raised, QString::fromLatin1(c.Error));
        ASSERT_FALSE(raised.isEmpty());
        TZynExpression given(&p, QString::fromLatin1(c.Text));
        Variant value(7);
        QString error;
        EXPECT_FALSE(given.TryEvaluate(value, error));
        EXPECT_EQ(error, raised);
        EXPECT_EQ(value.ToDouble(), 7);
    }
}

// A text that is no number, read as one in every kind of node that converts
// (each arithmetic operator with numbers written and drawn, logic, negation,
// parentheses, functions, powers), alone and nested, and other errors met
// beside it: Evaluate raises and TryEvaluate gives back the same words, and
// the tree itself raises the node's error, a conversion error where it was
// one (the nodes that catch the errors of their operands see it). Texts that
// are numbers, texts joined and texts compared still compute.
TEST(ExpressionHolder, TextsThatAreNoNumberFailAlikeInEveryNode)
{
    StubProblem p;
    p.SetVar(QStringLiteral("a"), Variant(2));
    p.SetVar(QStringLiteral("t"), Variant(QStringLiteral("abc")));
    p.SetVar(QStringLiteral("u"), Variant(QStringLiteral("xyz")));
    p.SetVar(QStringLiteral("n"), Variant(QStringLiteral("12")));
    p.SetVar(QStringLiteral("big"), Variant(QStringLiteral("1e300")));
    const struct {
        const char *Text;
        const char *Error;  // the node's message, after the text's line
        bool Conversion;    // raised as a conversion error
    } failing[] = {
        {"~t*2", "'abc' is not a valid floating point value", true},
        {"2-~t", "'abc' is not a valid floating point value", true},
        {"1+~t", "'abc' is not a valid floating point value", true},
        {"~t*~a", "Could not convert variant of type (String) into type (Double)", true},
        {"~a-~t", "Could not convert variant of type (String) into type (Double)", true},
        {"~t/~a", "Could not convert variant of type (String) into type (Double)", true},
        {"~t+~a", "Could not convert variant of type (String) into type (Double)", true},
        {"~t*~u", "Could not convert variant of type (String) into type (Double)", true},
        {"~t-~u", "Could not convert variant of type (String) into type (Double)", true},
        {"~t or 1", "'abc' is not a valid floating point value", true},
        {"1 and ~t", "'abc' is not a valid floating point value", true},
        {"~a or ~t", "Could not convert variant of type (String) into type (Double)", true},
        {"~t or ~a", "Could not convert variant of type (String) into type (Double)", true},
        {"~big or ~a", "1E300 is outside the range of integers", false},
        {"~a and ~big", "1E300 is outside the range of integers", false},
        {"not ~t", "Could not convert variant of type (String) into type (Double)", true},
        {"-~t", "Could not convert variant of type (String) into type (Double)", true},
        {"(~t)*3", "'abc' is not a valid floating point value", true},
        {"(~t)*~a", "Could not convert variant of type (String) into type (Double)", true},
        {"-~a*(~t)", "Could not convert variant of type (String) into type (Double)", true},
        {"-~big*(~t)", "Could not convert variant of type (String) into type (Double)", true},
        {"-((~a+1)*(2-~t))", "'abc' is not a valid floating point value", true},
        {"-((~a+1)*(~a-~t))", "Could not convert variant of type (String) into type (Double)", true},
        {"~n*(~a-~t)", "Could not convert variant of type (String) into type (Double)", true},
        {"~a*~n-~t", "Could not convert variant of type (String) into type (Double)", true},
        {"sqrt(~t)", "Could not convert variant of type (String) into type (Double)", true},
        {"1+sqrt(2*~t)", "'abc' is not a valid floating point value", true},
        {"~a+sqrt(~a*~t)", "Could not convert variant of type (String) into type (Double)", true},
        {"mod(~t,2)", "'abc' is not a valid floating point value", true},
        {"2^~t", "Could not convert variant of type (String) into type (Double)", true},
        {"~t^2+1", "Could not convert variant of type (String) into type (Double)", true},
        {"~a^~t", "Could not convert variant of type (String) into type (Double)", true},
        {"~a/0+~t", "Floating point division by zero", false},
        {"~a/(~a-~a)+~t", "Floating point division by zero", false},
    };
    for (const auto &c : failing) {
        SCOPED_TRACE(c.Text);
        const QString text = QString::fromLatin1(c.Text);
        const std::string expected = "Error evaluating expression: " + std::string(c.Text) + "\r\n" + c.Error;
        TZynExpression raising(&p, text);
        EXPECT_EQ(errorOf([&] { raising.Evaluate(); }).toStdString(), expected);
        TZynExpression given(&p, text);
        Variant value(7);
        QString error;
        EXPECT_FALSE(given.TryEvaluate(value, error));
        EXPECT_EQ(error.toStdString(), expected);
        EXPECT_EQ(value.ToDouble(), 7);
        std::string raised = "(nothing)";
        bool conversion = false;
        try {
            given.Tree()->Evaluate();
        } catch (const ConvertError &e) {
            raised = e.message().toStdString();
            conversion = true;
        } catch (const TarnwellError &e) {
            raised = e.message().toStdString();
        }
        EXPECT_EQ(raised, c.Error);
        EXPECT_EQ(conversion, c.Conversion);
    }

    const struct {
        const char *Text;
        const char *Value;
    } computing[] = {
        {"~t+1", "abc1"},
        {"~n*2", "24"},
        {"~n*~a", "24"},
        {"-~n+(~n)", "0"},
        {"~t+~u", "abcxyz"},
        {"~t+~u+~n", "abcxyz12"},
        {"~t<2", "False"},
        {"~t<~a", "False"},
        {"~a+(~t>=1)", "1"},
    };
    for (const auto &c : computing) {
        SCOPED_TRACE(c.Text);
        TZynExpression e(&p, QString::fromLatin1(c.Text));
        Variant value;
        QString error;
        ASSERT_TRUE(e.TryEvaluate(value, error)) << error.toStdString();
        EXPECT_EQ(value.ToString().toStdString(), c.Value);
        EXPECT_EQ(e.Evaluate().ToString().toStdString(), c.Value);
    }
}

TEST(ExpressionHolder, EvaluationErrorsNameTheText)
{
    TZynExpression e(nullptr, QStringLiteral("1/0"));
    const QString message = errorOf([&] { e.Evaluate(); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Error evaluating expression: 1/0\r\n"))) << message.toStdString();
    EXPECT_GT(message.size(), QStringLiteral("Error evaluating expression: 1/0\r\n").size());

    TZynExpression markup(nullptr, QStringLiteral("~price"));
    EXPECT_EQ(errorOf([&] { markup.GetMarkup(); }),
              QStringLiteral("Error evaluating expression: ~price\r\nZynProblem object not set for variable price"));
    EXPECT_EQ(errorOf([&] { markup.GetValueText(); }),
              QStringLiteral("Error evaluating expression: ~price\r\nObject or variable <price> not found."));
}

TEST(ExpressionHolder, AssignTakesTheTextAndDropsTheTree)
{
    StubProblem p;
    TZynExpression a(&p, QStringLiteral("1+1"));
    EXPECT_EQ(a.Evaluate().ToDouble(), 2);
    TZynExpression b(nullptr, QStringLiteral("5"));
    b.EmptyAsZero = true;
    b.Expand = true;
    a.Assign(b);
    EXPECT_EQ(a.Evaluate().ToDouble(), 5);
    EXPECT_EQ(a.Problem(), nullptr);
    EXPECT_TRUE(a.EmptyAsZero);
    EXPECT_TRUE(a.Expand);
}

TEST(ExpressionHolder, HandlersReachTheNodes)
{
    TZynExpression e(nullptr, QStringLiteral("@g.y(2) + t"));
    e.OnSymbolicValue = [](const TZynExprSymbolicVar &, const QString &) { return Variant(1.0); };
    int checks = 0;
    e.SetOnObjectCheck([&](const TZynExprObject &, const QString &, const QString &, int) { ++checks; });
    e.SetOnObjectValue([](const TZynExprObject &, const QString &, const QString &, const Variant &Args) {
        return Variant(Args.AsArray().front().ToDouble() * 10);
    });
    EXPECT_EQ(e.Evaluate().ToDouble(), 21);
    EXPECT_EQ(checks, 1);
    // A new object handler drops the tree, so the next use checks again.
    e.SetOnObjectValue([](const TZynExprObject &, const QString &, const QString &, const Variant &) {
        return Variant(0.0);
    });
    EXPECT_EQ(e.Evaluate().ToDouble(), 1);
    EXPECT_EQ(checks, 2);

    // Function powers reach the parser.
    TZynExpression f(nullptr, QStringLiteral("x^2"));
    f.FunctionPowers = true;
    EXPECT_EQ(f.GetMarkup(), QStringLiteral("x@SUP{2}"));
}

