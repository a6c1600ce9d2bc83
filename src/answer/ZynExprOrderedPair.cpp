/*
 * Joins two expressions into one pair node and answers most questions about it by asking both
 * parts. X is child 0 and Y child 1, and that order carries through evaluation, comparison and
 * text, so (1,2) and (2,1) are different pairs. Tree text is built from the parts' tree text,
 * markup from their markup.
 */
#include "answer/ZynExprOrderedPair.h"

#include "answer/ZynOrderedPairVariantType.h"

TZynExprOrderedPair::TZynExprOrderedPair(TZynExprPtr X, TZynExprPtr Y)
    : TZynExpr(TZynExprClass::OrderedPair), FX(std::move(X)), FY(std::move(Y))
{
}

Variant TZynExprOrderedPair::Evaluate() const
{
    return VarOrderedPairCreate(FX->Evaluate(), FY->Evaluate());
}

QString TZynExprOrderedPair::GetTreeText() const
{
    return QLatin1String("Pair[") + FX->GetTreeText() + QLatin1Char(',') + FY->GetTreeText() + QLatin1Char(']');
}

int TZynExprOrderedPair::GetChildCount() const
{
    return 2;
}

TZynExpr *TZynExprOrderedPair::GetChild(int Index) const
{
    if (Index == 0)
        return FX.get();
    if (Index == 1)
        return FY.get();
    // No return follows, so this call must not come back.
    RaiseIndexOutOfBounds();
}

void TZynExprOrderedPair::SetChild(int Index, TZynExprPtr Child)
{
    if (Index == 0)
        FX = std::move(Child);
    else if (Index == 1)
        FY = std::move(Child);
    else
        RaiseIndexOutOfBounds();
}

bool TZynExprOrderedPair::IsNumber() const
{
    return FX->IsNumber() && FY->IsNumber();
}

bool TZynExprOrderedPair::IsSimpleFraction() const
{
    // A whole number counts as a fraction here, so (1/2,3) qualifies; a part of another kind rules
    // the pair out.
    return (FX->IsSimpleFraction() || FX->IsInteger()) && (FY->IsSimpleFraction() || FY->IsInteger());
}

bool TZynExprOrderedPair::IsIntegerFraction() const
{
    return (FX->IsIntegerFraction() || FX->IsInteger()) && (FY->IsIntegerFraction() || FY->IsInteger());
}

bool TZynExprOrderedPair::IsReducedFraction() const
{
    return FX->IsReducedFraction() && FY->IsReducedFraction();
}

bool TZynExprOrderedPair::IsProductOfNumbers() const
{
    return (FX->IsProductOfNumbers() || FX->IsNumber()) && (FY->IsProductOfNumbers() || FY->IsNumber());
}

bool TZynExprOrderedPair::HasDigitGrouping() const
{
    return false;
}

bool TZynExprOrderedPair::IsSimpleTerm() const
{
    return true;
}

const TZynExpr *TZynExprOrderedPair::FindDivision() const
{
    // X is searched first, so its division is the one returned when both parts hold one; null
    // means neither does.
    if (const TZynExpr *d = FX->FindDivision())
        return d;
    return FY->FindDivision();
}

const TZynExpr *TZynExprOrderedPair::FindOrderedPair() const
{
    // The search stops at this node: a pair nested in X or Y is not looked for.
    return this;
}

bool TZynExprOrderedPair::Equals(const TZynExpr *Other) const
{
    if (!Other || !Other->Is(TZynExprClass::OrderedPair))
        return false;
    const auto *o = static_cast<const TZynExprOrderedPair *>(Other);
    return o->FX->Equals(FX.get()) && o->FY->Equals(FY.get());
}

bool TZynExprOrderedPair::IsSimilar(TZynExpr *Other, bool MatchConstants)
{
    if (!Other || !Other->Is(TZynExprClass::OrderedPair))
        return false;
    auto *o = static_cast<TZynExprOrderedPair *>(Other);
    return o->FX->IsSimilar(FX.get(), MatchConstants) && o->FY->IsSimilar(FY.get(), MatchConstants);
}

std::unique_ptr<TZynExpr> TZynExprOrderedPair::Clone() const
{
    return std::make_unique<TZynExprOrderedPair>(FX->Clone(), FY->Clone());
}

std::unique_ptr<TZynExpr> TZynExprOrderedPair::Canonicalize() const
{
    // Each part is brought to canonical form in its own place; the parts are not sorted, as a swap
    // would give another pair.
    return std::make_unique<TZynExprOrderedPair>(FX->Canonicalize(), FY->Canonicalize());
}

QString TZynExprOrderedPair::GetMarkup(bool KeepRefs) const
{
    return QLatin1Char('(') + FX->GetMarkup(KeepRefs) + QLatin1Char(',') + FY->GetMarkup(KeepRefs) + QLatin1Char(')');
}
