#include "platform/TextExcerpt.h"
#include "EngineTestSupport.h"
#include "engine/ZynAnswerLanguage.h"
#include "engine/ZynEquationNotation.h"
#include "engine/ZynGraphToolWindows.h"
#include "engine/ZynMathText.h"
#include "platform/XmlParser.h"

#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class FakeNotation : public TZynEquationNotation {
public:
    std::optional<QString> FindEqOperator(const QString &Name) const override
    {
        if (Name.compare(QLatin1String("Sum"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("sum");
        return std::nullopt;
    }
    std::optional<QString> FindEqSymbolByDisplayName(const QString &Name) const override
    {
        if (Name.compare(QLatin1String("Alpha"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("alpha");
        return std::nullopt;
    }
};

// Writes the expression it is given back in braces, or fails like a parser.
class FakeAnswerLanguage : public TZynAnswerLanguage {
public:
    QString MathTextToMarkup(TZynProblem &, const QString &Text) override { return QStringLiteral("{") + Text + QStringLiteral("}"); }
    QString ExpressionToMarkup(TZynProblem &, const QString &Text) override
    {
        if (Text.contains(QLatin1Char('?')))
            throw TarnwellError(QStringLiteral("Error unexpected symbol near column 3"));
        return QStringLiteral("{") + Text + QStringLiteral("}");
    }
};

class FakeToolWindow : public TZynToolWindow {
public:
    FakeToolWindow(TZynToolWindowKind kind, QStringList &log) : FKind(kind), FLog(log) { FLog << "create " + name(); }
    ~FakeToolWindow() override { FLog << "free " + name(); }
    TZynToolWindowKind Kind() const override { return FKind; }
    void SetGraph(TZynNamedObject *, QWidget *) override { FLog << "bind " + name(); }
    void Show() override { FLog << "show " + name(); }

private:
    QString name() const { return FKind == TZynToolWindowKind::DataGrapher ? "grapher" : "interactions"; }
    TZynToolWindowKind FKind;
    QStringList &FLog;
};

class FakeToolWindows : public TZynGraphToolWindows {
public:
    std::unique_ptr<TZynToolWindow> Create(TZynToolWindowKind Kind) override
    {
        return std::make_unique<FakeToolWindow>(Kind, log);
    }
    QStringList log;
};

} // namespace

TEST(MathText, HoldFormAndBrackets)
{
    struct Case { const char *text; const char *expected; };
    const Case cases[] = {
        {"Sqrt[x]^2", "(Sqrt(x))^2"},
        {"HoldForm[a+b]", "(a+b)"},
        {"HoldForm[HoldForm[x]*2]+HoldForm[f[y]]", "((x)*2)+(f(y))"},
        {"HoldForm[x", ""},
        {"x[1]^2 + Sin[y[2]]^3", "(x(1))^2 + (Sin(y(2)))^3"},
        {"a*[1,2]^2", "a*((1,2))^2"},
        {"2]^3", "(2))^3"}, // no "[" to match: wrapped from the start
        {"\\[Alpha]^2+\\[Sum]+\\[Beta]", "(&alpha;)^2+&sum;+\\(Beta)"},
    };
    FakeNotation notation;
    for (const Case &c : cases)
        EXPECT_EQ(MathTextToExpression(QString::fromLatin1(c.text), &notation), QString::fromLatin1(c.expected)) << c.text;
    EXPECT_EQ(StripHoldForm(QStringLiteral("HoldForm[a[1]]")), QStringLiteral("(a[1])"));
    const Case strip[] = {
        {"x+HoldForm[a]", "x+(a)"},
        {"HoldForm[a+HoldForm[b]]*c", "(a+(b))*c"},
        {"y+HoldForm[a", "y+"},                       // an unclosed group goes with the rest
        {"HoldForm[a]]+HoldForm[b", "(a)]+"},         // a stray "]" stays
        {"HoldForm[f[x]]+HoldForm[g[HoldForm[y]]]", "(f[x])+(g[(y)])"},
        {"no group [here]", "no group [here]"},
        {"HoldForm", "HoldForm"},
        {"", ""},
    };
    for (const Case &c : strip)
        EXPECT_EQ(StripHoldForm(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected)) << c.text;
    // Deep nesting neither overflows the stack nor takes quadratic time.
    const int depth = 200000;
    QString deep = QStringLiteral("HoldForm[").repeated(depth) + QStringLiteral("x") + QStringLiteral("]").repeated(depth);
    const QString stripped = StripHoldForm(deep);
    EXPECT_EQ(stripped.size(), 2 * depth + 1);
    EXPECT_TRUE(stripped.startsWith(QStringLiteral("((")) && stripped.endsWith(QStringLiteral("))")));
    EXPECT_EQ(MathTextToExpression(QStringLiteral("\\[Alpha]"), nullptr), QStringLiteral("\\(Alpha)"));
    EXPECT_EQ(RelationsToEntities(QStringLiteral("a<=b>=c<>d<e")), QStringLiteral("a&le;b&ge;c&ne;d<e"));
}

TEST(ProblemServices, ExpressionAndVariableMarkupGoThroughTheAnswerLanguage)
{
    TZynProblem p;
    EXPECT_THROW(p.ExpressionToMarkup(QStringLiteral("x")), TarnwellError);
    FakeAnswerLanguage answers;
    FakeNotation notation;
    p.SetAnswerLanguage(&answers);
    p.SetEquationNotation(&notation);
    EXPECT_EQ(p.ExpressionToMarkup(QStringLiteral("HoldForm[Sqrt[x]^2]<=\\[Alpha]")), QStringLiteral("{((Sqrt(x))^2)&le;&alpha;}"));

    // No object of that name: the reference fails, wrapped as every error of
    // the operation.
    try {
        p.VariableToMarkup(QStringLiteral("V1.value"));
        FAIL();
    } catch (const TarnwellError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Error parsing: V1.value\r\nVariable <V1> does not exist."));
    }
}

TEST(ProblemServices, ObjectsWithoutValuesOfTheirOwnStayReferences)
{
    // Kinds that give no value text of their own stand for their reference,
    // which is not expanded again; names nobody has stay as written.
    TZynProblem p;
    loadProblem(p, "<zyn><objects><collection name='P1'/><collection name='P2'/></objects></zyn>");
    EXPECT_EQ(p.ExpandText(QStringLiteral("from ~p1 to ~[P2] or ~P9")), QStringLiteral("from ~P1 to ~P2 or ~P9"));
}

TEST(ProblemServices, VariablesOfTheExampleExpandToTheirValues)
{
    TZynProblem p;
    loadProblem(p, readFile(examplePath(QStringLiteral("price-elasticity.xml"))));
    const QString text = p.ExpandText(QStringLiteral("~Q1 at ~P1"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^(120|150|180) at @CURR\\{[4-8]\\.00\\}$")).match(text).hasMatch())
        << text.toStdString();
}

TEST(ProblemServices, NumbersFollowTheProblemsCurrencyAndSeparators)
{
    TZynProblem p;
    EXPECT_EQ(p.GetListSeparator(), QStringLiteral(","));
    EXPECT_EQ(p.FormatNumber(QStringLiteral("$#,###.##"), 1234.5), QStringLiteral("$1,234.50"));
    p.CurrencyType = currPound;
    EXPECT_EQ(p.FormatNumber(QStringLiteral("$#,###.##"), 1234.5), QStringLiteral("\u00a31,234.50"));
    EXPECT_DOUBLE_EQ(p.ParseNumber(QStringLiteral("\u00a31,234.50")), 1234.5);
    p.SICommaFormatting = true;
    p.SICommaChar = QChar(0x2009);
    EXPECT_EQ(p.GetListSeparator(), QString(QChar(0x2009)));
    EXPECT_EQ(p.FormatNumber(QStringLiteral("#,###.##"), 1234.5), QStringLiteral("1\u2009234.50"));
    EXPECT_EQ(p.FormatNumberRec(ParseNumberMask(QStringLiteral("#,###")), 1234), QStringLiteral("1\u2009234"));
}

TEST(ProblemServices, DebugLog)
{
    TZynProblem p;
    p.DebugLog(QString());
    ASSERT_EQ(p.Log().size(), 1);
    EXPECT_EQ(p.Log()[0], QString());
    p.DebugLog(QStringLiteral("hello"), true);
    ASSERT_EQ(p.Log().size(), 3);
    EXPECT_EQ(p.Log()[1], QString());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,2}:\\d\\d:\\d\\d (AM|PM)\thello$")).match(p.Log()[2]).hasMatch())
        << p.Log()[2].toStdString();
}

TEST(ProblemServices, ReportUnknownNode)
{
    TZynProblem p;
    XmlDocument doc = XmlParser().parse("<r><!--c-->t<![CDATA[d]]><?pi x?><e a=\"&amp;\">\u00e9</e></r>");
    for (XmlNode n = doc.documentElement().firstChild(); n; n = n.nextSibling())
        p.ReportUnknownNode(n);
    EXPECT_EQ(p.Messages,
              (QStringList{"[Unknown Node] line 1: <?pi x?>", "[Unknown Element] line 1", "<e a=\"&amp;\">\u00e9</e>"}));
    // A large element is quoted by its start only.
    p.Messages.clear();
    XmlDocument big = XmlParser().parse("<r><big>" + QByteArray(100000, 'x') + "</big></r>");
    p.ReportUnknownNode(big.documentElement().firstChild());
    ASSERT_EQ(p.Messages.size(), 2);
    EXPECT_TRUE(p.Messages[1].startsWith(QStringLiteral("<big>xxx"))) << p.Messages[1].left(50).toStdString();
    EXPECT_LE(p.Messages[1].size(), MaxErrorExcerpt + 6);
}

TEST(ProblemServices, InputAndPoints)
{
    TZynProblem p;
    EXPECT_TRUE(p.CanTakeInput());
    p.HomeworkMode = true;
    EXPECT_TRUE(p.CanTakeInput());
    p.ReviewMode = true;
    EXPECT_FALSE(p.CanTakeInput());

    int changes = 0;
    p.OnChange = [&](TZynProblem *) { ++changes; };
    p.AnswerChanged();
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(p.Run().Answered) << "no object holds an answer";
    p.Printing = true;
    p.AnswerChanged();
    EXPECT_EQ(changes, 1);

    p.AddTotalAnswerPoints(3);
    EXPECT_EQ(p.TotalAnswerPoints(), 0);
    p.Printing = false;
    p.AddTotalAnswerPoints(3);
    p.AddTotalAnswerPoints(2);
    EXPECT_EQ(p.TotalAnswerPoints(), 5);
    EXPECT_EQ(p.GetEarnedPoints(), 0.0);
}

TEST(ProblemServices, OneGraphToolWindowAtATime)
{
    TZynProblem p;
    EXPECT_THROW(p.ShowDataGrapher(nullptr, nullptr), TarnwellError);
    FakeToolWindows windows;
    p.SetGraphToolWindows(&windows);
    p.ShowGraphInteractions(nullptr, nullptr);
    p.ShowGraphInteractions(nullptr, nullptr);
    p.ShowDataGrapher(nullptr, nullptr);
    ASSERT_NE(p.ToolWindow(), nullptr);
    EXPECT_EQ(p.ToolWindow()->Kind(), TZynToolWindowKind::DataGrapher);
    p.Clear();
    EXPECT_EQ(p.ToolWindow(), nullptr);
    EXPECT_EQ(windows.log, (QStringList{"create interactions", "bind interactions", "show interactions",
                                        "bind interactions", "show interactions", "free interactions",
                                        "create grapher", "bind grapher", "show grapher", "free grapher"}));
}
