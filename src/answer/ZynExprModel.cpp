/*
 * Holds a model call as a name plus a list of argument expressions and leaves the work to the
 * problem context. Arguments are added first, then Complete compares their number with the
 * model's, and Evaluate passes the evaluated arguments on by name.
 */
#include "answer/ZynExprModel.h"

#include "answer/ExprArguments.h"
#include "answer/ProblemContext.h"

TZynExprModel::TZynExprModel(ProblemContext *Problem, QString Name)
    : TZynExpr(TZynExprClass::Model), FProblem(Problem), FName(std::move(Name))
{
}

void TZynExprModel::AddArgument(TZynExprPtr Arg)
{
    FArgs.push_back(std::move(Arg));
}

void TZynExprModel::Complete()
{
    if (!FProblem)
        return;
    // The sign of the arity selects the rule: 2 asks for exactly two arguments, -2 for two or
    // more.
    const int n = FProblem->GetModelArity(FName);
    const int c = int(FArgs.size());
    if (n >= 0 && c != n)
        throw TarnwellError(QStringLiteral("Model %1 expected %2 arguments.  Only %3 arguments specified")
                                .arg(FName, QString::number(n), QString::number(c)));
    if (n < 0 && c < -n)
        throw TarnwellError(
            QStringLiteral("Model %1 requires a minimum of %2 argument(s).  Only %3 arguments specified")
                .arg(FName, QString::number(-n), QString::number(c)));
}

Variant TZynExprModel::Evaluate() const
{
    // Arguments are evaluated before the problem is tested, so an error raised by an argument
    // comes first.
    const Variant args = EvaluateArguments(FArgs);
    if (!FProblem)
        throw TarnwellError(QStringLiteral("No problem has been assigned to Model manager"));
    return FProblem->CallModel(FName, args);
}

QString TZynExprModel::GetTreeText() const
{
    return FName + WriteArguments(FArgs, true, false);
}

bool TZynExprModel::Equals(const TZynExpr *) const
{
    return false;
}

std::unique_ptr<TZynExpr> TZynExprModel::Clone() const
{
    return std::make_unique<TZynExprModel>(FProblem, FName);
}

QString TZynExprModel::GetMarkup(bool KeepRefs) const
{
    return FName + WriteArguments(FArgs, false, KeepRefs);
}
