/*
 * Reads a named variable or object through its problem on request, keeping only the name and a
 * borrowed problem pointer, never a value. Evaluate and GetValueText stop with an error when there
 * is no problem; GetFieldKind answers 0 instead, and the tree text and the reference form of the
 * markup need only the name.
 */
#include "answer/ZynExprVariable.h"

#include "answer/ProblemContext.h"

TZynExprVariable::TZynExprVariable(ProblemContext *Problem, QString Name, bool RawMath)
    : TZynExpr(TZynExprClass::Variable), FProblem(Problem), FName(std::move(Name)), FRawMath(RawMath)
{
}

void TZynExprVariable::RequireProblem() const
{
    if (!FProblem)
        throw TarnwellError(QStringLiteral("Object or variable <%1> not found.").arg(FName));
}

Variant TZynExprVariable::Evaluate() const
{
    RequireProblem();
    return FProblem->GetVariableValue(FName, FRawMath);
}

QString TZynExprVariable::GetTreeText() const
{
    return QLatin1Char('~') + FName;
}

uint8_t TZynExprVariable::GetFieldKind() const
{
    if (!FProblem)
        return 0;
    // Only the part before the first dot is looked up: "graph.slope" asks about "graph", and
    // "price" is used whole.
    const qsizetype dot = FName.indexOf(QLatin1Char('.'));
    return FProblem->AnswerFieldKind(dot < 0 ? FName : FName.left(dot));
}

Variant TZynExprVariable::GetValueText() const
{
    RequireProblem();
    return FProblem->GetVariableVariant(FName);
}

bool TZynExprVariable::Equals(const TZynExpr *Other) const
{
    // Letter case is ignored, so "Price" equals "price"; the problem and the raw math flag are not
    // compared.
    return Other && Other->Is(TZynExprClass::Variable)
           && static_cast<const TZynExprVariable *>(Other)->FName.compare(FName, Qt::CaseInsensitive) == 0;
}

std::unique_ptr<TZynExpr> TZynExprVariable::Clone() const
{
    return std::make_unique<TZynExprVariable>(FProblem, FName, false);
}

QString TZynExprVariable::GetMarkup(bool KeepRefs) const
{
    if (KeepRefs)
        return QLatin1Char('~') + FName;
    if (!FProblem)
        throw TarnwellError(QStringLiteral("ZynProblem object not set for variable ") + FName);
    return FProblem->VariableToMarkup(FName);
}
