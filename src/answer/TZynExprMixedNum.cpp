/*
 * Represents a mixed number as three child expressions in fixed order: whole part, numerator,
 * denominator. Value, texts, equality and copies are all put together from these parts, which the
 * methods use without a null test, so each must stay set.
 */
#include "answer/TZynExprMixedNum.h"

TZynExprMixedNum::TZynExprMixedNum(TZynExprPtr Whole, TZynExprPtr Numerator, TZynExprPtr Denominator)
{
    m_parts[0] = std::move(Whole);
    m_parts[1] = std::move(Numerator);
    m_parts[2] = std::move(Denominator);
}

Variant TZynExprMixedNum::Evaluate() const
{
    // The numerator is made a double before dividing: 2 3/4 gives 3.0 / 4 = 0.75, then 2 + 0.75 =
    // 2.75.
    const Variant numerator(m_parts[1]->Evaluate().ToDouble());
    return m_parts[0]->Evaluate() + numerator / m_parts[2]->Evaluate();
}

QString TZynExprMixedNum::GetTreeText() const
{
    // The parts appear as markup, not as tree texts, with references resolved: 2 3/4 is written
    // Mnum[2,3,4].
    return QLatin1String("Mnum[") + m_parts[0]->GetMarkup(false) + QLatin1Char(',')
           + m_parts[1]->GetMarkup(false) + QLatin1Char(',') + m_parts[2]->GetMarkup(false)
           + QLatin1Char(']');
}

int TZynExprMixedNum::GetChildCount() const
{
    return 3;
}

TZynExpr *TZynExprMixedNum::GetChild(int Index) const
{
    // The parts live in a fixed array, so an index outside 0 to 2 must raise before it is used.
    if (Index < 0 || Index > 2)
        RaiseIndexOutOfBounds();
    return m_parts[Index].get();
}

void TZynExprMixedNum::SetChild(int Index, TZynExprPtr Child)
{
    if (Index < 0 || Index > 2)
        RaiseIndexOutOfBounds();
    // Takes ownership of the new part and destroys the old one, so pointers from GetChild to that
    // part become invalid.
    m_parts[Index] = std::move(Child);
}

bool TZynExprMixedNum::IsNumber() const { return true; }
bool TZynExprMixedNum::IsConstant() const { return true; }
bool TZynExprMixedNum::IsProductOfNumbers() const { return true; }
bool TZynExprMixedNum::IsMixedNumber() const { return true; }

bool TZynExprMixedNum::HasDigitGrouping() const
{
    // One ungrouped part is enough to fail, as with a whole part of 12345 written without a comma.
    return m_parts[0]->HasDigitGrouping() && m_parts[1]->HasDigitGrouping()
           && m_parts[2]->HasDigitGrouping();
}

bool TZynExprMixedNum::Equals(const TZynExpr *Other) const
{
    if (!Other || !Other->Is(TZynExprClass::MixedNum))
        return false;
    const auto *o = static_cast<const TZynExprMixedNum *>(Other);
    // Compares part by part, not by value: 1 2/4 and 1 1/2 differ although both are 1.5.
    for (int i = 0; i < 3; ++i)
        if (!m_parts[i]->Equals(o->m_parts[i].get()))
            return false;
    return true;
}

bool TZynExprMixedNum::IsSimpleTerm() const
{
    // Only the sign of the whole part counts; the fraction is not looked at.
    return VarCompare(m_parts[0]->Evaluate(), Variant(0), VariantRel::GE);
}

std::unique_ptr<TZynExpr> TZynExprMixedNum::Clone() const
{
    return std::make_unique<TZynExprMixedNum>(m_parts[0]->Clone(), m_parts[1]->Clone(), m_parts[2]->Clone());
}

QString TZynExprMixedNum::GetMarkup(bool KeepRefs) const
{
    // Same order as the tree text but separated by semicolons: 2 3/4 becomes @MNUM{2;3;4}.
    return QLatin1String("@MNUM{") + m_parts[0]->GetMarkup(KeepRefs) + QLatin1Char(';')
           + m_parts[1]->GetMarkup(KeepRefs) + QLatin1Char(';') + m_parts[2]->GetMarkup(KeepRefs)
           + QLatin1Char('}');
}
