/*
 * Joins two expressions into one node that owns both coordinates. Evaluation, copying, canonical
 * form, tree text and markup each ask the two children separately and then combine the answers in
 * x, y order. Number-form tests such as IsNumber hold only when both coordinates pass. Neither
 * child is tested for null, so both must be set before a method that reads them is called.
 */
#include "answer/TZynExprOrderedPair.h"

#include "answer/TZynOrderedPairVariantType.h"

TZynExprOrderedPair::TZynExprOrderedPair(TZynExprPtr X, TZynExprPtr Y)
    : m_x(std::move(X)), m_y(std::move(Y))
{
}

Variant TZynExprOrderedPair::Evaluate() const
{
    return VarOrderedPairCreate(m_x->Evaluate(), m_y->Evaluate());
}

QString TZynExprOrderedPair::GetTreeText() const
{
    return QLatin1String("Pair[") + m_x->GetTreeText() + QLatin1Char(',') + m_y->GetTreeText() + QLatin1Char(']');
}

int TZynExprOrderedPair::GetChildCount() const
{
    return 2;
}

TZynExpr *TZynExprOrderedPair::GetChild(int Index) const
{
    if (Index == 0)
        return m_x.get();
    if (Index == 1)
        return m_y.get();
    // Relies on the raise not returning, since no value follows it.
    RaiseIndexOutOfBounds();
}

void TZynExprOrderedPair::SetChild(int Index, TZynExprPtr Child)
{
    // The assignment destroys the old coordinate, so a pointer obtained earlier from GetChild no
    // longer holds. A bad index raises and leaves both coordinates as they were.
    if (Index == 0)
        m_x = std::move(Child);
    else if (Index == 1)
        m_y = std::move(Child);
    else
        RaiseIndexOutOfBounds();
}

bool TZynExprOrderedPair::IsNumber() const
{
    return m_x->IsNumber() && m_y->IsNumber();
}

bool TZynExprOrderedPair::IsSimpleFraction() const
{
    // An integer may stand in for a fraction on either side, so (1/2, 3) passes and so does (2,
    // 3).
    return (m_x->IsSimpleFraction() || m_x->IsInteger()) && (m_y->IsSimpleFraction() || m_y->IsInteger());
}

bool TZynExprOrderedPair::IsIntegerFraction() const
{
    return (m_x->IsIntegerFraction() || m_x->IsInteger()) && (m_y->IsIntegerFraction() || m_y->IsInteger());
}

bool TZynExprOrderedPair::IsReducedFraction() const
{
    return m_x->IsReducedFraction() && m_y->IsReducedFraction();
}

bool TZynExprOrderedPair::IsProductOfNumbers() const
{
    return (m_x->IsProductOfNumbers() || m_x->IsNumber()) && (m_y->IsProductOfNumbers() || m_y->IsNumber());
}

bool TZynExprOrderedPair::HasDigitGrouping() const
{
    return false;
}

bool TZynExprOrderedPair::IsSimpleTerm() const
{
    // The markup brings its own round brackets, so TZynExprUnary::GetMarkup puts no second pair
    // around it.
    return true;
}

const TZynExpr *TZynExprOrderedPair::FindDivision() const
{
    // The first coordinate is searched first; its division wins even when the second has one too.
    if (const TZynExpr *d = m_x->FindDivision())
        return d;
    return m_y->FindDivision();
}

const TZynExpr *TZynExprOrderedPair::FindOrderedPair() const
{
    return this;
}

bool TZynExprOrderedPair::Equals(const TZynExpr *Other) const
{
    // The class test has to come before the static_cast, which checks nothing itself.
    if (!Other || !Other->Is(TZynExprClass::OrderedPair))
        return false;
    const auto *o = static_cast<const TZynExprOrderedPair *>(Other);
    return o->m_x->Equals(m_x.get()) && o->m_y->Equals(m_y.get());
}

bool TZynExprOrderedPair::IsSimilar(TZynExpr *Other, bool MatchConstants)
{
    if (!Other || !Other->Is(TZynExprClass::OrderedPair))
        return false;
    auto *o = static_cast<TZynExprOrderedPair *>(Other);
    return o->m_x->IsSimilar(m_x.get(), MatchConstants) && o->m_y->IsSimilar(m_y.get(), MatchConstants);
}

std::unique_ptr<TZynExpr> TZynExprOrderedPair::Clone() const
{
    return std::make_unique<TZynExprOrderedPair>(m_x->Clone(), m_y->Clone());
}

std::unique_ptr<TZynExpr> TZynExprOrderedPair::Canonicalize() const
{
    return std::make_unique<TZynExprOrderedPair>(m_x->Canonicalize(), m_y->Canonicalize());
}

QString TZynExprOrderedPair::GetMarkup(bool KeepRefs) const
{
    return QLatin1Char('(') + m_x->GetMarkup(KeepRefs) + QLatin1Char(',') + m_y->GetMarkup(KeepRefs) + QLatin1Char(')');
}
