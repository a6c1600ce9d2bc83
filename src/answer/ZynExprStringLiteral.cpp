/*
 * Keeps a quoted text unexpanded and expands it through the problem whenever its value, tree text
 * or plain markup is wanted. The result is not stored, so it follows changes of the variables.
 */
#include "answer/ZynExprStringLiteral.h"

#include "answer/ProblemContext.h"

TZynExprStringLiteral::TZynExprStringLiteral(ProblemContext *Problem, QString Text, bool RawMath)
    : TZynExpr(TZynExprClass::StringLiteral), FProblem(Problem), FText(std::move(Text)), FRawMath(RawMath)
{
}

QString TZynExprStringLiteral::ExpandedText() const
{
    if (!FProblem)
        return FText;
    return FProblem->ExpandVariables(
        FText, FRawMath ? ProblemContext::evParenthesise | ProblemContext::evRawMath : 0u);
}

Variant TZynExprStringLiteral::Evaluate() const
{
    return ExpandedText();
}

QString TZynExprStringLiteral::GetTreeText() const
{
    return ExpandedText();
}

bool TZynExprStringLiteral::Equals(const TZynExpr *Other) const
{
    // Both sides are expanded first, so literals written differently are equal when their current
    // texts agree, and this can change with the variables.
    return Other && Other->Is(TZynExprClass::StringLiteral)
           && static_cast<const TZynExprStringLiteral *>(Other)->ExpandedText().compare(
                  ExpandedText(), Qt::CaseInsensitive) == 0;
}

std::unique_ptr<TZynExpr> TZynExprStringLiteral::Clone() const
{
    return std::make_unique<TZynExprStringLiteral>(FProblem, FText, false);
}

QString TZynExprStringLiteral::GetMarkup(bool KeepRefs) const
{
    if (!KeepRefs)
        return ExpandedText();
    QString s = FText;
    // Doubling keeps an inner quote from ending the literal: a"b is written "a""b".
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}
