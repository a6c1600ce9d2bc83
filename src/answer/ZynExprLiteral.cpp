/*
 * Answers evaluation and comparison from one stored value, while the source text serves to
 * recognise named constants and to reproduce the markup. Cloning carries both along, but
 * canonicalizing a negative value builds new literals without the text.
 */
#include "answer/ZynExprLiteral.h"

#include "answer/ZynExprBinary.h"

#include <cmath>

TZynExprLiteral::TZynExprLiteral(Variant &&Value, QString Text)
    : TZynExpr(TZynExprClass::Literal), FValue(std::move(Value)), FText(std::move(Text))
{
}

TZynExprLiteral::TZynExprLiteral(const Variant &Value, QString Text)
    : TZynExpr(TZynExprClass::Literal), FValue(Value), FText(std::move(Text))
{
}

bool TZynExprLiteral::IsNamedConstant() const
{
    return FText.compare(QLatin1String("&pi;"), Qt::CaseInsensitive) == 0
           || FText.compare(QLatin1String("e"), Qt::CaseInsensitive) == 0
           || FText.compare(QLatin1String("&inf;"), Qt::CaseInsensitive) == 0;
}

Variant TZynExprLiteral::Evaluate() const
{
    return FValue;
}

QString TZynExprLiteral::GetTreeText() const
{
    return FValue.ToString();
}

bool TZynExprLiteral::IsNumber() const { return true; }
bool TZynExprLiteral::IsConstant() const { return true; }
bool TZynExprLiteral::IsProductOfNumbers() const { return true; }

bool TZynExprLiteral::IsInteger() const
{
    // The conversion to a number raises for a value that is not numeric; catching that here lets
    // callers ask about any literal.
    try {
        const double v = FValue.ToDouble();
        return std::fabs(v - std::trunc(v)) <= 1e-6;
    } catch (const TarnwellError &) {
        return false;
    }
}

bool TZynExprLiteral::HasDigitGrouping() const
{
    // Magnitudes below 1000 have nothing to group, so 999 passes without a comma, while 1234
    // passes only if its value text contains one.
    if (std::fabs(FValue.ToDouble()) < 1000)
        return true;
    return FValue.ToString().contains(QLatin1Char(','));
}

// Only the values count: two literals with different source texts are equal when their values are.
bool TZynExprLiteral::Equals(const TZynExpr *Other) const
{
    return Other && Other->Is(TZynExprClass::Literal)
           && VarEquals(FValue, static_cast<const TZynExprLiteral *>(Other)->FValue);
}

bool TZynExprLiteral::IsSimpleTerm() const
{
    return VarCompare(FValue, Variant(0), VariantRel::GE);
}

std::unique_ptr<TZynExpr> TZynExprLiteral::Clone() const
{
    return std::make_unique<TZynExprLiteral>(FValue, FText);
}

std::unique_ptr<TZynExpr> TZynExprLiteral::Canonicalize() const
{
    // For example, -5 becomes 5 * (-1). The factor -1 is built directly and not canonicalized in
    // turn, which would split it again without end.
    if (VarCompare(FValue, Variant(0), VariantRel::LT))
        return std::make_unique<TZynExprBinary>(TZynExprBinary::opMultiply,
                                                std::make_unique<TZynExprLiteral>(std::fabs(FValue.ToDouble())),
                                                std::make_unique<TZynExprLiteral>(-1));
    return Clone();
}

QString TZynExprLiteral::GetMarkup(bool) const
{
    if (!FText.isEmpty())
        return FText;
    // Without a source text, a value text of "1,234" gives "@CNUM{1234}" and "999" stays as it is.
    QString s = FValue.ToString();
    if (s.contains(QLatin1Char(',')))
        return QLatin1String("@CNUM{") + s.remove(QLatin1Char(',')) + QLatin1Char('}');
    return s;
}
