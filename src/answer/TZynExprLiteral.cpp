/*
 * Represents a constant as a value with an optional written text. The value decides evaluation,
 * comparison and sign, while the text, when there is one, takes over the markup and tells named
 * constants from plain numbers.
 */
#include "answer/TZynExprLiteral.h"

#include "answer/TZynExprBinary.h"

#include <cmath>

TZynExprLiteral::TZynExprLiteral(Variant Value, QString Text)
    : m_value(std::move(Value)), m_text(std::move(Text))
{
}

// Decided by the text alone, without regard to case, so a literal that merely has the value of pi
// does not count.
bool TZynExprLiteral::IsNamedConstant() const
{
    return m_text.compare(QLatin1String("&pi;"), Qt::CaseInsensitive) == 0
           || m_text.compare(QLatin1String("e"), Qt::CaseInsensitive) == 0
           || m_text.compare(QLatin1String("&inf;"), Qt::CaseInsensitive) == 0;
}

Variant TZynExprLiteral::Evaluate() const
{
    return m_value;
}

QString TZynExprLiteral::GetTreeText() const
{
    return m_value.ToString();
}

bool TZynExprLiteral::IsNumber() const { return true; }
bool TZynExprLiteral::IsConstant() const { return true; }
bool TZynExprLiteral::IsProductOfNumbers() const { return true; }

bool TZynExprLiteral::IsInteger() const
{
    try {
        const double v = m_value.ToDouble();
        return std::fabs(v - std::trunc(v)) <= 1e-6;
    } catch (const TarnwellError &) {
        // A value that can not be read as a number is no integer; the error does not reach the
        // caller.
        return false;
    }
}

bool TZynExprLiteral::HasDigitGrouping() const
{
    // Below 1000 there is nothing to group, so 999 passes. From there on the value's text must
    // hold a comma: "12,345" passes and 12345 does not.
    if (std::fabs(m_value.ToDouble()) < 1000)
        return true;
    return m_value.ToString().contains(QLatin1Char(','));
}

bool TZynExprLiteral::Equals(const TZynExpr *Other) const
{
    // The texts are not compared, so a named constant equals a plain literal of the same value.
    return Other && Other->Is(TZynExprClass::Literal)
           && VarEquals(m_value, static_cast<const TZynExprLiteral *>(Other)->m_value);
}

bool TZynExprLiteral::IsSimpleTerm() const
{
    return VarCompare(m_value, Variant(0), VariantRel::GE);
}

std::unique_ptr<TZynExpr> TZynExprLiteral::Clone() const
{
    return std::make_unique<TZynExprLiteral>(m_value, m_text);
}

std::unique_ptr<TZynExpr> TZynExprLiteral::Canonicalize() const
{
    // Splits off the sign: -5 becomes 5 * -1. The new factors carry no text, so their markup comes
    // from their values.
    if (VarCompare(m_value, Variant(0), VariantRel::LT))
        return std::make_unique<TZynExprBinary>(TZynExprBinary::opMultiply,
                                                std::make_unique<TZynExprLiteral>(std::fabs(m_value.ToDouble())),
                                                std::make_unique<TZynExprLiteral>(-1));
    return Clone();
}

QString TZynExprLiteral::GetMarkup(bool) const
{
    if (!m_text.isEmpty())
        return m_text;
    QString s = m_value.ToString();
    // A comma in the value's text marks a grouped number: "12,345" is written as @CNUM{12345}.
    if (s.contains(QLatin1Char(',')))
        return QLatin1String("@CNUM{") + s.remove(QLatin1Char(',')) + QLatin1Char('}');
    return s;
}
