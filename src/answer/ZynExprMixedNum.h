// A mixed number such as 2 3/4 ("@MNUM{2;3;4}"): whole, numerator and
// denominator, each a number literal or a variable reference.
#pragma once

#include "answer/ZynExpr.h"

class TZynExprMixedNum : public TZynExpr {
public:
    TZynExprMixedNum(TZynExprPtr Whole, TZynExprPtr Numerator, TZynExprPtr Denominator);

    // Whole + Numerator / Denominator (real division).
    Variant Evaluate() const override;
    QString GetTreeText() const override;
    int GetChildCount() const override;
    TZynExpr *GetChild(int Index) const override;
    void SetChild(int Index, TZynExprPtr Child) override;
    bool IsNumber() const override;
    bool IsConstant() const override;
    bool IsProductOfNumbers() const override;
    bool HasDigitGrouping() const override;
    bool Equals(const TZynExpr *Other) const override;
    bool IsSimpleTerm() const override;
    bool IsMixedNumber() const override;
    std::unique_ptr<TZynExpr> Clone() const override;
    QString GetMarkup(bool KeepRefs) const override;

private:
    TZynExprPtr FParts[3];
};
