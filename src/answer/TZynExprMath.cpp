/*
 * Has the math server work out an expression. The argument is evaluated to text, the problem
 * replaces the references in it, and the client made at construction sends the result. Without a
 * problem, or when it offers no client, the answer is an error text.
 */
#include "answer/TZynExprMath.h"

#include "answer/MathServerClient.h"
#include "answer/ProblemContext.h"

TZynExprMath::TZynExprMath(ProblemContext *Problem, bool EvaluateOnServer, TZynExprPtr Arg)
    : m_problem(Problem), m_evaluateOnServer(EvaluateOnServer), m_arg(std::move(Arg))
{
    if (m_problem)
        m_client = m_problem->CreateMathClient();
}

TZynExprMath::~TZynExprMath() = default;

Variant TZynExprMath::Evaluate() const
{
    QString expression = m_arg->Evaluate().ToString();
    if (m_problem)
        expression = m_problem->ExpandVariables(expression, ProblemContext::evParenthesise);
    // Like a server that cannot be reached: the answer says so and nothing
    // is raised.
    if (!m_client)
        return QStringLiteral("Error: No math server is available.");
    // The mode must be set before the request, as it decides between evaluating and only
    // rewriting.
    m_client->SetEvaluate(m_evaluateOnServer);
    return m_client->GetText(expression);
}

QString TZynExprMath::GetTreeText() const
{
    // Writing the tree text asks for the answer, so it can cost a server request.
    return Evaluate().ToString();
}

bool TZynExprMath::Equals(const TZynExpr *Other) const
{
    if (!Other || !Other->Is(TZynExprClass::Math))
        return false;
    const auto *o = static_cast<const TZynExprMath *>(Other);
    return o->m_evaluateOnServer == m_evaluateOnServer && m_arg->Equals(o->m_arg.get());
}

std::unique_ptr<TZynExpr> TZynExprMath::Clone() const
{
    // The copy gets a client of its own from the constructor, so it does not share the cached
    // answer.
    return std::make_unique<TZynExprMath>(m_problem, m_evaluateOnServer, m_arg->Clone());
}

QString TZynExprMath::GetMarkup(bool KeepRefs) const
{
    // Keeping references writes the call itself and needs no server; otherwise the answer stands
    // in its place.
    if (KeepRefs)
        return QLatin1String(m_evaluateOnServer ? "meval(" : "math(") + m_arg->GetMarkup(true) + QLatin1Char(')');
    return Evaluate().ToString();
}
