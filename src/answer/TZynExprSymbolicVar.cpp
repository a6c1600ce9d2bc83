/*
 * Stands for a named symbol whose value comes from an optional handler. Tree text, markup and
 * comparison use the name alone and never call the handler.
 */
#include "answer/TZynExprSymbolicVar.h"

TZynExprSymbolicVar::TZynExprSymbolicVar(ProblemContext *Problem, QString Name)
    : m_problem(Problem), m_name(std::move(Name))
{
}

Variant TZynExprSymbolicVar::Evaluate() const
{
    // Without a handler the symbol evaluates to its own name as text, which is why
    // TZynTrialProgram refuses such a node.
    if (m_valueHandler)
        return m_valueHandler(*this, m_name);
    return m_name;
}

QString TZynExprSymbolicVar::GetTreeText() const
{
    return m_name;
}

bool TZynExprSymbolicVar::IsSimpleTerm() const
{
    return true;
}

bool TZynExprSymbolicVar::Equals(const TZynExpr *Other) const
{
    // Names match without regard to letter case, so X equals x.
    return Other && Other->Is(TZynExprClass::SymbolicVar)
           && static_cast<const TZynExprSymbolicVar *>(Other)->m_name.compare(m_name, Qt::CaseInsensitive) == 0;
}

std::unique_ptr<TZynExpr> TZynExprSymbolicVar::Clone() const
{
    return std::make_unique<TZynExprSymbolicVar>(m_problem, m_name);
}

QString TZynExprSymbolicVar::GetMarkup(bool) const
{
    return m_name;
}
