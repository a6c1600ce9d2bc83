/*
 * Wraps a single expression and passes evaluation straight through, adding only the written
 * parentheses. The wrapper counts in comparisons: (x) matches another parentheses node around an
 * equal x, not a bare x. Clone and Canonicalize rebuild the wrapper around a new inner tree, so
 * the parentheses survive both.
 */
#include "answer/ZynExprParen.h"

TZynExprParen::TZynExprParen(TZynExprPtr Inner)
    : TZynExpr(TZynExprClass::Paren), FInner(std::move(Inner))
{
}

Variant TZynExprParen::Evaluate() const
{
    return FInner->Evaluate();
}

Variant TZynExprParen::TryEvaluate(VariantCastFailure &Failure) const
{
    // Forwarded as well, so that a cast failure inside the parentheses reaches the caller through
    // Failure.
    return FInner->TryEvaluate(Failure);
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
    // The node keeps ownership; the caller gets a plain pointer that a later SetChild makes
    // invalid.
    return FInner.get();
}

void TZynExprParen::SetChild(int Index, TZynExprPtr Child)
{
    if (Index != 0)
        RaiseIndexOutOfBounds();
    FInner = std::move(Child);
}

bool TZynExprParen::IsConstant() const
{
    return FInner->IsConstant();
}

bool TZynExprParen::HasDigitGrouping() const
{
    return FInner->HasDigitGrouping();
}

bool TZynExprParen::Equals(const TZynExpr *Other) const
{
    return Other && Other->Is(TZynExprClass::Paren)
           && static_cast<const TZynExprParen *>(Other)->FInner->Equals(FInner.get());
}

bool TZynExprParen::IsSimilar(TZynExpr *Other, bool MatchConstants)
{
    return Other && Other->Is(TZynExprClass::Paren)
           && static_cast<TZynExprParen *>(Other)->FInner->IsSimilar(FInner.get(), MatchConstants);
}

std::unique_ptr<TZynExpr> TZynExprParen::Clone() const
{
    return std::make_unique<TZynExprParen>(FInner->Clone());
}

std::unique_ptr<TZynExpr> TZynExprParen::Canonicalize() const
{
    return std::make_unique<TZynExprParen>(FInner->Canonicalize());
}

QString TZynExprParen::GetMarkup(bool KeepRefs) const
{
    return QLatin1Char('(') + FInner->GetMarkup(KeepRefs) + QLatin1Char(')');
}
