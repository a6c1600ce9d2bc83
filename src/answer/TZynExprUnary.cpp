/*
 * Applies a minus sign or a logical not to one owned operand. Evaluation works from the inside
 * out: the operand is evaluated first, then the operation is applied and the result simplified.
 * Form questions are passed to the operand, and markup adds brackets only where the operand is not
 * a simple term. The operand is used without a null test.
 */
#include "answer/TZynExprUnary.h"

#include "answer/TZynExprBinary.h"
#include "answer/TZynExprLiteral.h"

TZynExprUnary::TZynExprUnary(uint8_t Op, TZynExprPtr Operand)
    : m_op(Op), m_operand(std::move(Operand))
{
}

Variant TZynExprUnary::Evaluate() const
{
    switch (m_op) {
    case opNegate: return VarSimplify(VarNegate(m_operand->Evaluate()));
    case opNot: return VarSimplify(VarNot(m_operand->Evaluate()));
    // The constructor accepts any operation code, so an unknown one is first noticed here.
    default: throw TarnwellError(QStringLiteral("invalid unary operation"));
    }
}

QString TZynExprUnary::GetTreeText() const
{
    const QString name = m_op == opNot ? QStringLiteral("Not") : QStringLiteral("Minus");
    return name + QLatin1Char('[') + m_operand->GetTreeText() + QLatin1Char(']');
}

int TZynExprUnary::GetChildCount() const
{
    return 1;
}

TZynExpr *TZynExprUnary::GetChild(int Index) const
{
    // The operand is the sole child, so just index 0 is valid.
    if (Index != 0)
        RaiseIndexOutOfBounds();
    return m_operand.get();
}

void TZynExprUnary::SetChild(int Index, TZynExprPtr Child)
{
    if (Index != 0)
        RaiseIndexOutOfBounds();
    // Frees the previous operand, which ends the life of any pointer GetChild gave out for it.
    m_operand = std::move(Child);
}

// The sign does not alter the form: -5 counts as a number because 5 does, and -(3/4) as a fraction
// if 3/4 does.
bool TZynExprUnary::IsNumber() const { return m_operand->IsNumber(); }
bool TZynExprUnary::IsConstant() const { return m_operand->IsConstant(); }
bool TZynExprUnary::IsSimpleFraction() const { return m_operand->IsSimpleFraction(); }
bool TZynExprUnary::IsIntegerFraction() const { return m_operand->IsIntegerFraction(); }
bool TZynExprUnary::IsReducedFraction() const { return m_operand->IsReducedFraction(); }
bool TZynExprUnary::IsProductOfNumbers() const { return m_operand->IsProductOfNumbers(); }
bool TZynExprUnary::IsInteger() const { return m_operand->IsInteger(); }
bool TZynExprUnary::HasDigitGrouping() const { return m_operand->HasDigitGrouping(); }
bool TZynExprUnary::IsMixedNumber() const { return m_operand->IsMixedNumber(); }
const TZynExpr *TZynExprUnary::FindDivision() const { return m_operand->FindDivision(); }
const TZynExpr *TZynExprUnary::FindOrderedPair() const { return m_operand->FindOrderedPair(); }

bool TZynExprUnary::Equals(const TZynExpr *Other) const
{
    return Other && Other->Is(TZynExprClass::Unary)
           && static_cast<const TZynExprUnary *>(Other)->m_operand->Equals(m_operand.get());
}

bool TZynExprUnary::IsSimilar(TZynExpr *Other, bool MatchConstants)
{
    return Other && Other->Is(TZynExprClass::Unary)
           && static_cast<TZynExprUnary *>(Other)->m_operand->IsSimilar(m_operand.get(), MatchConstants);
}

std::unique_ptr<TZynExpr> TZynExprUnary::Clone() const
{
    return std::make_unique<TZynExprUnary>(m_op, m_operand->Clone());
}

std::unique_ptr<TZynExpr> TZynExprUnary::Canonicalize() const
{
    // A negation -x comes out as the product of the literal -1 and the canonical x, so later steps
    // meet a multiplication in place of a sign.
    return std::make_unique<TZynExprBinary>(TZynExprBinary::opMultiply, std::make_unique<TZynExprLiteral>(-1),
                                            m_operand->Canonicalize());
}

QString TZynExprUnary::GetMarkup(bool KeepRefs) const
{
    // A double negation (or double NOT) writes nothing.
    if (m_operand->Is(TZynExprClass::Unary) && static_cast<const TZynExprUnary *>(m_operand.get())->m_op == m_op)
        return static_cast<const TZynExprUnary *>(m_operand.get())->m_operand->GetMarkup(KeepRefs);
    QString s = m_operand->GetMarkup(KeepRefs);
    // A sum needs the brackets: without them the negation of a+b would read -a+b. A symbol or an
    // ordered pair is a simple term and gets none.
    if (!m_operand->IsSimpleTerm())
        s = QLatin1Char('(') + s + QLatin1Char(')');
    return (m_op == opNot ? QStringLiteral(" not ") : QStringLiteral("-")) + s;
}
