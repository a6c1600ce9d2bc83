/*
 * Keeps a mixed number as three owned child expressions in one array: index 0 is the whole part, 1
 * the numerator, 2 the denominator. Evaluation, child access, comparison, cloning and both text
 * forms go by that order, so a change of the order has to be made in all of them at once. The node
 * calls itself a number and a constant without asking its parts.
 */
#include "answer/ZynExprMixedNum.h"

TZynExprMixedNum::TZynExprMixedNum(TZynExprPtr Whole, TZynExprPtr Numerator, TZynExprPtr Denominator)
    : TZynExpr(TZynExprClass::MixedNum)
{
    FParts[0] = std::move(Whole);
    FParts[1] = std::move(Numerator);
    FParts[2] = std::move(Denominator);
}

Variant TZynExprMixedNum::Evaluate() const
{
    // The numerator is turned into a double first, so the quotient starts from a real number: 2, 3
    // and 4 give 2 + 0.75 = 2.75.
    const Variant numerator(FParts[1]->Evaluate().ToDouble());
    return FParts[0]->Evaluate() + numerator / FParts[2]->Evaluate();
}

QString TZynExprMixedNum::GetTreeText() const
{
    // Built from the parts' markup without references, not from their own tree text.
    return QLatin1String("Mnum[") + FParts[0]->GetMarkup(false) + QLatin1Char(',')
           + FParts[1]->GetMarkup(false) + QLatin1Char(',') + FParts[2]->GetMarkup(false)
           + QLatin1Char(']');
}

int TZynExprMixedNum::GetChildCount() const
{
    return 3;
}

TZynExpr *TZynExprMixedNum::GetChild(int Index) const
{
    if (Index < 0 || Index > 2)
        RaiseIndexOutOfBounds();
    return FParts[Index].get();
}

void TZynExprMixedNum::SetChild(int Index, TZynExprPtr Child)
{
    if (Index < 0 || Index > 2)
        RaiseIndexOutOfBounds();
    FParts[Index] = std::move(Child);
}

bool TZynExprMixedNum::IsNumber() const { return true; }
bool TZynExprMixedNum::IsConstant() const { return true; }
bool TZynExprMixedNum::IsProductOfNumbers() const { return true; }
bool TZynExprMixedNum::IsMixedNumber() const { return true; }

bool TZynExprMixedNum::HasDigitGrouping() const
{
    return FParts[0]->HasDigitGrouping() && FParts[1]->HasDigitGrouping()
           && FParts[2]->HasDigitGrouping();
}

bool TZynExprMixedNum::Equals(const TZynExpr *Other) const
{
    if (!Other || !Other->Is(TZynExprClass::MixedNum))
        return false;
    const auto *o = static_cast<const TZynExprMixedNum *>(Other);
    for (int i = 0; i < 3; ++i)
        if (!FParts[i]->Equals(o->FParts[i].get()))
            return false;
    return true;
}

bool TZynExprMixedNum::IsSimpleTerm() const
{
    // Decided by the value of the whole part alone: 0 or more is simple, a negative one is not.
    return VarCompare(FParts[0]->Evaluate(), Variant(0), VariantRel::GE);
}

std::unique_ptr<TZynExpr> TZynExprMixedNum::Clone() const
{
    return std::make_unique<TZynExprMixedNum>(FParts[0]->Clone(), FParts[1]->Clone(), FParts[2]->Clone());
}

QString TZynExprMixedNum::GetMarkup(bool KeepRefs) const
{
    return QLatin1String("@MNUM{") + FParts[0]->GetMarkup(KeepRefs) + QLatin1Char(';')
           + FParts[1]->GetMarkup(KeepRefs) + QLatin1Char(';') + FParts[2]->GetMarkup(KeepRefs)
           + QLatin1Char('}');
}
