/*
 * Evaluates its argument, expands the problem's variables in the resulting text and passes that to
 * a math client, whose reply is the node's value. The client comes from the problem at
 * construction, so a node without a problem yields the error text.
 */
#include "answer/ZynExprMath.h"

#include "answer/MathServerClient.h"
#include "answer/ProblemContext.h"

TZynExprMath::TZynExprMath(ProblemContext *Problem, bool EvaluateOnServer, TZynExprPtr Arg)
    : TZynExpr(TZynExprClass::Math), FProblem(Problem), FEvaluateOnServer(EvaluateOnServer), FArg(std::move(Arg))
{
    if (FProblem)
        FClient = FProblem->CreateMathClient();
}

TZynExprMath::~TZynExprMath() = default;

Variant TZynExprMath::Evaluate() const
{
    QString expression = FArg->Evaluate().ToString();
    if (FProblem)
        expression = FProblem->ExpandVariables(expression, ProblemContext::evParenthesise);
    // Like a server that cannot be reached: the answer says so and nothing
    // is raised.
    if (!FClient)
        return QStringLiteral("Error: No math server is available.");
    // The mode must be set before GetText, which sends the expression.
    FClient->SetEvaluate(FEvaluateOnServer);
    return FClient->GetText(expression);
}

// The tree text is the reply itself, so asking for it runs a full evaluation.
QString TZynExprMath::GetTreeText() const
{
    return Evaluate().ToString();
}

bool TZynExprMath::Equals(const TZynExpr *Other) const
{
    if (!Other || !Other->Is(TZynExprClass::Math))
        return false;
    const auto *o = static_cast<const TZynExprMath *>(Other);
    return o->FEvaluateOnServer == FEvaluateOnServer && FArg->Equals(o->FArg.get());
}

// Going through the constructor makes the copy request its own client.
std::unique_ptr<TZynExpr> TZynExprMath::Clone() const
{
    return std::make_unique<TZynExprMath>(FProblem, FEvaluateOnServer, FArg->Clone());
}

QString TZynExprMath::GetMarkup(bool KeepRefs) const
{
    // Keeping references writes the call back unevaluated, passing the same choice to the
    // argument.
    if (KeepRefs)
        return QLatin1String(FEvaluateOnServer ? "meval(" : "math(") + FArg->GetMarkup(true) + QLatin1Char(')');
    return Evaluate().ToString();
}
