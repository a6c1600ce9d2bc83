// A number, Boolean or named constant as written: its value and, when the
// parser recorded one, the source text (for a named constant "&pi;", "e" or
// "&inf;"; for a formatted-number literal the text the parser built).
#pragma once

#include "answer/ZynExpr.h"

class TZynExprLiteral : public TZynExpr {
public:
    // The value is moved in where it can be: a parse builds a literal per
    // number.
    explicit TZynExprLiteral(Variant &&Value, QString Text = QString());
    explicit TZynExprLiteral(const Variant &Value, QString Text = QString());
    // A formatted number without a source text, built in place.
    explicit TZynExprLiteral(TZynData &&Value) noexcept : TZynExpr(TZynExprClass::Literal), FValue(std::move(Value)) {}

    const Variant &Value() const { return FValue; }
    const QString &Text() const { return FText; }
    // Text is "&pi;", "e" or "&inf;" (ignoring case).
    bool IsNamedConstant() const;

    Variant Evaluate() const override;
    QString GetTreeText() const override;
    bool IsNumber() const override;
    bool IsConstant() const override;
    bool IsProductOfNumbers() const override;
    // The fractional part is within 1e-6 of zero; False when the value is
    // not a number.
    bool IsInteger() const override;
    // Below 1000 in magnitude, or written with a comma.
    bool HasDigitGrouping() const override;
    bool Equals(const TZynExpr *Other) const override;
    bool IsSimpleTerm() const override;
    std::unique_ptr<TZynExpr> Clone() const override;
    // A negative value v becomes the product |v| * (-1).
    std::unique_ptr<TZynExpr> Canonicalize() const override;
    // Text when there is one; else the value's text, "@CNUM{...}" without
    // its commas when it has any.
    QString GetMarkup(bool KeepRefs) const override;

private:
    Variant FValue;
    QString FText;
};
