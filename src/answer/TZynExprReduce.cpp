/*
 * Wraps an expression whose value is simplified and whose markup is written with its numbers
 * folded. Evaluate works on values, whereas GetMarkup and GetMarkupStandIn build a folded tree
 * from the problem and the format. Questions about form go to the wrapped expression unchanged, so
 * they describe it before folding. The problem is held by plain pointer and shared with clones, so
 * it must outlive them.
 */
#include "answer/TZynExprReduce.h"

TZynExprReduce::TZynExprReduce(ProblemContext *Problem, QString Format, TZynExprPtr Expr)
    : m_problem(Problem), m_format(std::move(Format)), m_expr(std::move(Expr))
{
}

Variant TZynExprReduce::Evaluate() const
{
    return VarSimplify(m_expr->Evaluate());
}

QString TZynExprReduce::GetTreeText() const
{
    // Shows the operand as markup before folding, with references resolved, not as its nested tree
    // text.
    return QLatin1String("Reduce[") + m_expr->GetMarkup(false) + QLatin1Char(']');
}

int TZynExprReduce::GetChildCount() const
{
    return 1;
}

TZynExpr *TZynExprReduce::GetChild(int Index) const
{
    if (Index != 0)
        RaiseIndexOutOfBounds();
    return m_expr.get();
}

void TZynExprReduce::SetChild(int Index, TZynExprPtr Child)
{
    if (Index != 0)
        RaiseIndexOutOfBounds();
    m_expr = std::move(Child);
}

// These answers ignore the wrapper, so callers see the operand's own form; the two searches return
// nodes inside the operand, which stay owned by it.
bool TZynExprReduce::IsNumber() const { return m_expr->IsNumber(); }
bool TZynExprReduce::IsConstant() const { return m_expr->IsConstant(); }
bool TZynExprReduce::IsSimpleFraction() const { return m_expr->IsSimpleFraction(); }
bool TZynExprReduce::IsIntegerFraction() const { return m_expr->IsIntegerFraction(); }
bool TZynExprReduce::IsReducedFraction() const { return m_expr->IsReducedFraction(); }
bool TZynExprReduce::IsProductOfNumbers() const { return m_expr->IsProductOfNumbers(); }
bool TZynExprReduce::IsInteger() const { return m_expr->IsInteger(); }
bool TZynExprReduce::HasDigitGrouping() const { return m_expr->HasDigitGrouping(); }
bool TZynExprReduce::IsMixedNumber() const { return m_expr->IsMixedNumber(); }
const TZynExpr *TZynExprReduce::FindDivision() const { return m_expr->FindDivision(); }
const TZynExpr *TZynExprReduce::FindOrderedPair() const { return m_expr->FindOrderedPair(); }

bool TZynExprReduce::Equals(const TZynExpr *Other) const
{
    // Both sides must be wrapped: a wrapped x does not equal a bare x.
    return Other && Other->Is(TZynExprClass::Reduce)
           && m_expr->Equals(static_cast<const TZynExprReduce *>(Other)->m_expr.get());
}

bool TZynExprReduce::IsSimilar(TZynExpr *Other, bool MatchConstants)
{
    return Other && Other->Is(TZynExprClass::Reduce)
           && m_expr->IsSimilar(static_cast<TZynExprReduce *>(Other)->m_expr.get(), MatchConstants);
}

std::unique_ptr<TZynExpr> TZynExprReduce::Canonicalize() const
{
    // The wrapper disappears here, so canonical trees of a wrapped and an unwrapped expression can
    // be compared directly.
    return m_expr->Canonicalize();
}

std::unique_ptr<TZynExpr> TZynExprReduce::Clone() const
{
    return std::make_unique<TZynExprReduce>(m_problem, m_format, m_expr->Clone());
}

QString TZynExprReduce::GetMarkup(bool KeepRefs) const
{
    // The folded tree is temporary and freed on return; the stored operand is not replaced. A fold
    // without a result is written as an empty string.
    const TZynExprPtr folded = m_expr->FoldNumbers(m_problem, m_format);
    return folded ? folded->GetMarkup(KeepRefs) : QString();
}

std::unique_ptr<TZynExpr> TZynExprReduce::GetMarkupStandIn() const
{
    // The same fold as in GetMarkup, but the caller receives the tree and owns it; it can be null.
    return m_expr->FoldNumbers(m_problem, m_format);
}
