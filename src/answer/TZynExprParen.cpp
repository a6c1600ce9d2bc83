/*
 * Keeps a pair of round brackets as a node of its own around one owned expression. Value,
 * constancy and digit grouping come straight from the inner expression, while comparison, copying
 * and markup keep the brackets visible. The inner expression is used without a null test.
 */
#include "answer/TZynExprParen.h"

TZynExprParen::TZynExprParen(TZynExprPtr Inner)
    : m_inner(std::move(Inner))
{
}

Variant TZynExprParen::Evaluate() const
{
    return m_inner->Evaluate();
}

QString TZynExprParen::GetTreeText() const
{
    return GetMarkup(false);
}

int TZynExprParen::GetChildCount() const
{
    return 1;
}

TZynExpr *TZynExprParen::GetChild(int Index) const
{
    if (Index != 0)
        RaiseIndexOutOfBounds();
    return m_inner.get();
}

void TZynExprParen::SetChild(int Index, TZynExprPtr Child)
{
    // The index is tested before the move, so a bad one leaves the inner expression in place.
    if (Index != 0)
        RaiseIndexOutOfBounds();
    m_inner = std::move(Child);
}

bool TZynExprParen::IsConstant() const
{
    return m_inner->IsConstant();
}

bool TZynExprParen::HasDigitGrouping() const
{
    return m_inner->HasDigitGrouping();
}

bool TZynExprParen::Equals(const TZynExpr *Other) const
{
    // Brackets count here: (x) equals another (x), but not a bare x.
    return Other && Other->Is(TZynExprClass::Paren)
           && static_cast<const TZynExprParen *>(Other)->m_inner->Equals(m_inner.get());
}

bool TZynExprParen::IsSimilar(TZynExpr *Other, bool MatchConstants)
{
    return Other && Other->Is(TZynExprClass::Paren)
           && static_cast<TZynExprParen *>(Other)->m_inner->IsSimilar(m_inner.get(), MatchConstants);
}

std::unique_ptr<TZynExpr> TZynExprParen::Clone() const
{
    return std::make_unique<TZynExprParen>(m_inner->Clone());
}

std::unique_ptr<TZynExpr> TZynExprParen::Canonicalize() const
{
    // The brackets survive canonical form, unlike the wrapper that TZynExprReduce::Canonicalize
    // drops.
    return std::make_unique<TZynExprParen>(m_inner->Canonicalize());
}

QString TZynExprParen::GetMarkup(bool KeepRefs) const
{
    return QLatin1Char('(') + m_inner->GetMarkup(KeepRefs) + QLatin1Char(')');
}
