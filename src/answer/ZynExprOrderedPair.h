// An ordered pair "(x, y)": evaluates to an ordered-pair value. It is a
// number when both parts are, a simple term always, and never written with
// digit grouping.
#pragma once

#include "answer/ZynExpr.h"

class TZynExprOrderedPair : public TZynExpr {
public:
    TZynExprOrderedPair(TZynExprPtr X, TZynExprPtr Y);

    TZynExpr *X() const { return FX.get(); }
    TZynExpr *Y() const { return FY.get(); }

    Variant Evaluate() const override;
    QString GetTreeText() const override;
    int GetChildCount() const override;
    TZynExpr *GetChild(int Index) const override;
    void SetChild(int Index, TZynExprPtr Child) override;
    bool IsNumber() const override;
    bool IsSimpleFraction() const override;
    bool IsIntegerFraction() const override;
    bool IsReducedFraction() const override;
    bool IsProductOfNumbers() const override;
    bool HasDigitGrouping() const override;
    bool IsSimpleTerm() const override;
    const TZynExpr *FindDivision() const override;
    const TZynExpr *FindOrderedPair() const override;
    bool Equals(const TZynExpr *Other) const override;
    bool IsSimilar(TZynExpr *Other, bool MatchConstants) override;
    std::unique_ptr<TZynExpr> Clone() const override;
    std::unique_ptr<TZynExpr> Canonicalize() const override;
    QString GetMarkup(bool KeepRefs) const override;

private:
    TZynExprPtr FX;
    TZynExprPtr FY;
};
