/*
 * Represents a call of one of the problem's models. Arguments are added one by one, Complete then
 * checks their number, and Evaluate passes their values to the problem as one array.
 */
#include "answer/TZynExprModel.h"

#include "answer/ExprArguments.h"
#include "answer/ProblemContext.h"

TZynExprModel::TZynExprModel(ProblemContext *Problem, QString Name)
    : m_problem(Problem), m_name(std::move(Name))
{
}

void TZynExprModel::AddArgument(TZynExprPtr Arg)
{
    m_args.push_back(std::move(Arg));
}

void TZynExprModel::Complete()
{
    if (!m_problem)
        return;
    // An arity of 2 demands exactly two arguments, while -2 accepts two or more. An unknown model
    // reports 0, so a call without arguments passes here and raises only when it is evaluated.
    const int n = m_problem->GetModelArity(m_name);
    const int c = int(m_args.size());
    if (n >= 0 && c != n)
        throw TarnwellError(QStringLiteral("Model %1 expected %2 arguments.  Only %3 arguments specified")
                                .arg(m_name, QString::number(n), QString::number(c)));
    if (n < 0 && c < -n)
        throw TarnwellError(
            QStringLiteral("Model %1 requires a minimum of %2 argument(s).  Only %3 arguments specified")
                .arg(m_name, QString::number(-n), QString::number(c)));
}

Variant TZynExprModel::Evaluate() const
{
    // The arguments are evaluated before the problem is tested, so an error in one of them is
    // raised first.
    const Variant args = EvaluateArguments(m_args);
    if (!m_problem)
        throw TarnwellError(QStringLiteral("No problem has been assigned to Model manager"));
    return m_problem->CallModel(m_name, args);
}

QString TZynExprModel::GetTreeText() const
{
    return m_name + WriteArguments(m_args, true, false);
}

bool TZynExprModel::Equals(const TZynExpr *) const
{
    // Two calls do not count as equal even with the same name and arguments, nor does a call equal
    // itself.
    return false;
}

std::unique_ptr<TZynExpr> TZynExprModel::Clone() const
{
    return std::make_unique<TZynExprModel>(m_problem, m_name);
}

QString TZynExprModel::GetMarkup(bool KeepRefs) const
{
    return m_name + WriteArguments(m_args, false, KeepRefs);
}
