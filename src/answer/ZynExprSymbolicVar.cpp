/*
 * Represents a symbol by its name and lets a value handler, shared or its own, supply the value.
 */
#include "answer/ZynExprSymbolicVar.h"

TZynExprSymbolicVar::TZynExprSymbolicVar(ProblemContext *Problem, QString Name)
    : TZynExpr(TZynExprClass::SymbolicVar), FProblem(Problem), FName(std::move(Name))
{
}

Variant TZynExprSymbolicVar::Evaluate() const
{
    // The shared handler takes precedence over the node's own; an empty one leads to the name.
    if (const TZynSymbolicValueEvent &handler = ValueHandler())
        return handler(*this, FName);
    return FName;
}

QString TZynExprSymbolicVar::GetTreeText() const
{
    return FName;
}

bool TZynExprSymbolicVar::IsSimpleTerm() const
{
    return true;
}

bool TZynExprSymbolicVar::Equals(const TZynExpr *Other) const
{
    // Letter case is ignored, so x equals X; problem and handler are not compared.
    return Other && Other->Is(TZynExprClass::SymbolicVar)
           && static_cast<const TZynExprSymbolicVar *>(Other)->FName.compare(FName, Qt::CaseInsensitive) == 0;
}

std::unique_ptr<TZynExpr> TZynExprSymbolicVar::Clone() const
{
    return std::make_unique<TZynExprSymbolicVar>(FProblem, FName);
}

QString TZynExprSymbolicVar::GetMarkup(bool) const
{
    return FName;
}
