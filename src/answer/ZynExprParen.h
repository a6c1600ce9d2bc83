// Explicit parentheses around an expression. The parser expresses grouping
// by the shape of the tree and never makes this node; only Clone and
// Canonicalize of parentheses nodes (and code that builds trees) do. It
// forwards only IsConstant and HasDigitGrouping: a parenthesised number is not
// a number.
#pragma once

#include "answer/ZynExpr.h"

class TZynExprParen : public TZynExpr {
public:
    explicit TZynExprParen(TZynExprPtr Inner);

    TZynExpr *Inner() const { return FInner.get(); }

    Variant Evaluate() const override;
    Variant TryEvaluate(VariantCastFailure &Failure) const override;
    // "(" + the inner markup without references + ")".
    QString GetTreeText() const override;
    int GetChildCount() const override;
    TZynExpr *GetChild(int Index) const override;
    void SetChild(int Index, TZynExprPtr Child) override;
    bool IsConstant() const override;
    bool HasDigitGrouping() const override;
    bool Equals(const TZynExpr *Other) const override;
    bool IsSimilar(TZynExpr *Other, bool MatchConstants) override;
    std::unique_ptr<TZynExpr> Clone() const override;
    std::unique_ptr<TZynExpr> Canonicalize() const override;
    QString GetMarkup(bool KeepRefs) const override;

private:
    TZynExprPtr FInner;
};
