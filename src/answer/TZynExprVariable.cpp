/*
 * Refers to a problem variable by name and looks it up anew on each use. Evaluation and value text
 * need a problem and raise without one, whereas tree text, comparison and markup that keeps
 * references work from the name alone.
 */
#include "answer/TZynExprVariable.h"

#include "answer/ProblemContext.h"

TZynExprVariable::TZynExprVariable(ProblemContext *Problem, QString Name, bool RawMath)
    : m_problem(Problem), m_name(std::move(Name)), m_rawMath(RawMath)
{
}

void TZynExprVariable::RequireProblem() const
{
    if (!m_problem)
        throw TarnwellError(QStringLiteral("Object or variable <%1> not found.").arg(m_name));
}

Variant TZynExprVariable::Evaluate() const
{
    RequireProblem();
    return m_problem->GetVariableValue(m_name, m_rawMath);
}

QString TZynExprVariable::GetTreeText() const
{
    return QLatin1Char('~') + m_name;
}

uint8_t TZynExprVariable::GetFieldKind() const
{
    if (!m_problem)
        return 0;
    // Only the part before the first dot names the field: for A1.Text the kind of A1 is asked. A
    // name without a dot is used whole.
    const qsizetype dot = m_name.indexOf(QLatin1Char('.'));
    return m_problem->AnswerFieldKind(dot < 0 ? m_name : m_name.left(dot));
}

Variant TZynExprVariable::GetValueText() const
{
    RequireProblem();
    return m_problem->GetVariableVariant(m_name);
}

bool TZynExprVariable::Equals(const TZynExpr *Other) const
{
    // Compares names, not values, so no problem is needed and two variables that hold the same
    // value still differ.
    return Other && Other->Is(TZynExprClass::Variable)
           && static_cast<const TZynExprVariable *>(Other)->m_name.compare(m_name, Qt::CaseInsensitive) == 0;
}

std::unique_ptr<TZynExpr> TZynExprVariable::Clone() const
{
    return std::make_unique<TZynExprVariable>(m_problem, m_name, false);
}

QString TZynExprVariable::GetMarkup(bool KeepRefs) const
{
    // This test comes before the problem test, so a reference can be written back even when no
    // problem is set.
    if (KeepRefs)
        return QLatin1Char('~') + m_name;
    if (!m_problem)
        throw TarnwellError(QStringLiteral("ZynProblem object not set for variable ") + m_name);
    return m_problem->VariableToMarkup(m_name);
}
