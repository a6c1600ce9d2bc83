/*
 * Holds a quoted text and expands its variable references whenever its value is needed. Nothing is
 * cached, so a changed variable shows in the next evaluation, comparison or markup.
 */
#include "answer/TZynExprStringLiteral.h"

#include "answer/ProblemContext.h"

TZynExprStringLiteral::TZynExprStringLiteral(ProblemContext *Problem, QString Text, bool RawMath)
    : m_problem(Problem), m_text(std::move(Text)), m_rawMath(RawMath)
{
}

QString TZynExprStringLiteral::ExpandedText() const
{
    if (!m_problem)
        return m_text;
    // With m_rawMath set, inserted values are requested as raw math in parentheses; otherwise no
    // flags apply.
    return m_problem->ExpandVariables(
        m_text, m_rawMath ? ProblemContext::evParenthesise | ProblemContext::evRawMath : 0u);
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
    // Compares the expanded texts, so literals with different references are equal when they
    // expand alike, letter case aside.
    return Other && Other->Is(TZynExprClass::StringLiteral)
           && static_cast<const TZynExprStringLiteral *>(Other)->ExpandedText().compare(
                  ExpandedText(), Qt::CaseInsensitive) == 0;
}

std::unique_ptr<TZynExpr> TZynExprStringLiteral::Clone() const
{
    return std::make_unique<TZynExprStringLiteral>(m_problem, m_text, false);
}

QString TZynExprStringLiteral::GetMarkup(bool KeepRefs) const
{
    if (!KeepRefs)
        return ExpandedText();
    // Writes the unexpanded source, doubling inner quotes: say "hi" becomes "say ""hi""".
    QString s = m_text;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}
