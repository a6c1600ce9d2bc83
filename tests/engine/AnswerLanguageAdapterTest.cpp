// The answer language and the equation notation as the composition root
// gives them to every problem: math values and references written as
// equation markup by the real parser and writer, entity groups looked up in
// the real tables, and the problem's events for controls.
#include "EngineTestSupport.h"

#include "engine/ZynAnswerLanguageAdapter.h"
#include "engine/ZynMessage.h"
#include "objects/ZynEqControls.h"
#include "player/ZynPlayerSetup.h"

#include <gtest/gtest.h>

namespace {

// A problem made ready by the composition root and loaded from the objects.
void wiredProblem(TZynProblem &p, const QByteArray &objects)
{
    ZynPlayerSetup::SetupProblem(p);
    loadProblem(p, "<zyn><objects>" + objects + "</objects></zyn>");
}

} // namespace

TEST(AnswerLanguageAdapter, MathValuesAndReferencesBecomeEquationMarkup)
{
    TZynProblem p;
    wiredProblem(p, "<var name='a' type='int'><constraint><incl><expr>3</expr></incl></constraint></var>"
                    "<var name='e' type='text'><constraint><incl><expr>\"x+1\"</expr></incl></constraint></var>");
    // An indexed name raised to a power keeps its group together; the
    // relations become entities.
    EXPECT_EQ(p.ExpressionToMarkup(QStringLiteral("Sqrt[x]^2")), QStringLiteral("(@RT{x})@SUP{2}"));
    EXPECT_EQ(p.ExpressionToMarkup(QStringLiteral("x<=2")), QStringLiteral("x&le;2"));
    EXPECT_EQ(p.ExpressionToMarkup(QStringLiteral("HoldForm[1/x]")), QStringLiteral("@DIV{1;x}"));
    // "\[name]" groups: a symbol's display name or an operator entity.
    EXPECT_EQ(p.ExpressionToMarkup(QStringLiteral("2\\[Pi]")), QStringLiteral("2&pi;"));
    EXPECT_EQ(p.ExpressionToMarkup(QStringLiteral("2\\[times]3")), QStringLiteral("2&times;3"));
    // A reference's text read as an expression and written as markup.
    EXPECT_EQ(p.VariableToMarkup(QStringLiteral("e")), QStringLiteral("x+1"));
    EXPECT_EQ(p.VariableToMarkup(QStringLiteral("a")), QStringLiteral("3"));
    // Errors: the parser's message and column, wrapped with the text.
    try {
        p.ExpressionToMarkup(QStringLiteral("1+"));
        FAIL();
    } catch (const TarnwellError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Error in expression: 1+"))) << e.message().toStdString();
    }
    TZynAnswerLanguageAdapter language;
    try {
        language.ExpressionToMarkup(p, QStringLiteral("(1+"));
        FAIL();
    } catch (const TarnwellError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Error "))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral(" near column "))) << e.message().toStdString();
    }
}

TEST(AnswerLanguageAdapter, TheNotationsTablesAnswerByName)
{
    TZynEquationNotationAdapter notation;
    EXPECT_EQ(notation.FindEqSymbolByDisplayName(QStringLiteral("pi")), std::optional<QString>(QStringLiteral("pi")));
    EXPECT_EQ(notation.FindEqOperator(QStringLiteral("times")), std::optional<QString>(QStringLiteral("times")));
    EXPECT_EQ(notation.FindEqOperator(QStringLiteral("LE")), std::optional<QString>(QStringLiteral("le")));
    EXPECT_EQ(notation.FindEqOperator(QStringLiteral("nothing")), std::nullopt);
    EXPECT_EQ(notation.FindEqOperator(QString()), std::nullopt);
    EXPECT_EQ(notation.FindEqSymbolByDisplayName(QStringLiteral("nothing")), std::nullopt);
}

TEST(AnswerLanguageAdapter, AConditionThatCannotBeEvaluatedIsReportedOnce)
{
    TZynProblem p;
    wiredProblem(p, "<var name='a' type='int'><constraint><incl><expr>3</expr></incl></constraint></var>");
    TZynMessage message(&p);
    message.AddStep(QStringLiteral("Hint"));
    message.SetConditionText(QStringLiteral("~a = (1+"));
    EXPECT_FALSE(message.ConditionHolds());
    EXPECT_FALSE(message.ConditionHolds());
    ASSERT_EQ(p.Messages.size(), 1) << p.Messages.join('\n').toStdString();
    EXPECT_TRUE(p.Messages[0].startsWith(QStringLiteral("[Error] The condition of the message showing \"Hint\"")))
        << p.Messages[0].toStdString();
    EXPECT_TRUE(p.Messages[0].contains(QStringLiteral("~a = (1+"))) << p.Messages[0].toStdString();
    // A condition that can be evaluated says nothing.
    message.SetConditionText(QStringLiteral("~a = 3"));
    EXPECT_TRUE(message.ConditionHolds());
    EXPECT_EQ(p.Messages.size(), 1);
}

TEST(AnswerLanguageAdapter, ControlsReadVariablesAndFormatNumbersThroughTheProblem)
{
    TZynProblem p;
    wiredProblem(p, "<var name='a' type='int'><constraint><incl><expr>3</expr></incl></constraint></var>"
                    "<var name='ab' type='int'><constraint><incl><expr>4</expr></incl></constraint></var>");
    QString text;
    p.VariableValueEvent(nullptr, QStringLiteral("ab"), text);
    EXPECT_EQ(text, QStringLiteral("4"));
    EXPECT_THROW(p.VariableValueEvent(nullptr, QStringLiteral("zz"), text), TarnwellError);

    // The longest name that the problem knows, as in the expansion of texts.
    const TKivEqOnVarExistsEvent exists = VariableExistsHandler(&p);
    TKivEqTextParser parser;
    int count = 0;
    EXPECT_TRUE(exists(parser, QStringLiteral("~abc+1"), 2, count));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(exists(parser, QStringLiteral("~a+1"), 2, count));
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(exists(parser, QStringLiteral("~zz"), 2, count));
    EXPECT_FALSE(VariableExistsHandler(nullptr)(parser, QStringLiteral("~a"), 2, count));
    // A document given the handler reads "~ab" as one variable token.
    parser.OnVarExists = exists;
    parser.SetText(QStringLiteral("~ab+1"));
    EXPECT_EQ(parser.NextToken(), tkVariable);
    EXPECT_EQ(parser.Token(), QStringLiteral("~ab"));

    QString formatted;
    p.FormatNumberEvent(nullptr, QStringLiteral("#,###.##"), formatted, 1234.5);
    EXPECT_EQ(formatted, QStringLiteral("1,234.50"));
    p.SICommaFormatting = true;
    p.SICommaDecimal = true;
    p.FormatNumberEvent(nullptr, QStringLiteral("#,###.##"), formatted, 1234.5);
    EXPECT_EQ(formatted, QStringLiteral("1 234,50"));
}
