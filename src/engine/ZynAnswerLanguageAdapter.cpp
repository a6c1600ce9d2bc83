/*
 * Connects the engine's interfaces to the answer parser and the equation tables. Texts become
 * markup either through a TZynExpression or by parsing them into a tree; the two lookups turn
 * names into entity strings and give nullopt for unknown ones.
 */
#include "engine/ZynAnswerLanguageAdapter.h"

#include "answer/ZynExprParserX.h"
#include "answer/ZynExpression.h"
#include "engine/ZynProblem.h"
#include "equation/KivEqOp.h"
#include "equation/KivEqSymbolW.h"

QString TZynAnswerLanguageAdapter::MathTextToMarkup(TZynProblem &Problem, const QString &Text)
{
    TZynExpression expression(&Problem, Text);
    expression.RawMathValues = true;
    return expression.GetMarkup();
}

QString TZynAnswerLanguageAdapter::ExpressionToMarkup(TZynProblem &Problem, const QString &Text)
{
    QString prepared = Text;
    TZynExprParser::MarkClosingBars(prepared);
    TZynExprParserX parser;
    parser.SetSource(prepared);
    parser.Problem = &Problem;
    TZynExprPtr tree;
    try {
        parser.Execute();
        tree = parser.TakeResult();
    } catch (const TZynSyntaxError &e) {
        // The reported column is one less than the parser's: a Col() of 5 is shown as 4.
        throw TarnwellError(QStringLiteral("Error %1 near column %2").arg(e.message(), QString::number(e.Col() - 1)));
    }
    // A parse that yields no tree gives an empty string, not an error.
    return tree ? tree->GetMarkup(false) : QString();
}

std::optional<QString> TZynEquationNotationAdapter::FindEqOperator(const QString &Name) const
{
    // The operator table holds the entities as they are written ("&times;");
    // callers write the name between "&" and ";" themselves.
    int index = -1;
    if (Name.isEmpty() || !::FindEqOperator(QLatin1Char('&') + Name + QLatin1Char(';'), index))
        return std::nullopt;
    QString entity = QString::fromLatin1(EqOperatorEntry(index).Entity);
    // Strips the "&" and ";": "&times;" has 7 characters, so mid(1, 5) gives "times".
    return entity.mid(1, entity.size() - 2);
}

std::optional<QString> TZynEquationNotationAdapter::FindEqSymbolByDisplayName(const QString &Name) const
{
    int index = -1;
    if (!::FindEqSymbolByDisplayName(Name, index))
        return std::nullopt;
    // Returned just as the table stores it, unlike the operator name above.
    return QString::fromLatin1(EqSymbolEntry(index).Entity);
}
