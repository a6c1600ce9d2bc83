// REDUCE(expr[, format]): shows an expression with every part made only of
// numbers computed and written with a number mask (REDUCE(6/4) is written
// @DIV{3;2}). It evaluates to its expression's value and answers the form
// questions for it.
#pragma once

#include "answer/ZynExpr.h"

class TZynExprReduce : public TZynExpr {
public:
    TZynExprReduce(ProblemContext *Problem, QString Format, TZynExprPtr Expr);

    const QString &Format() const { return FFormat; }
    TZynExpr *Expr() const { return FExpr.get(); }

    Variant Evaluate() const override;
    QString GetTreeText() const override;
    int GetChildCount() const override;
    TZynExpr *GetChild(int Index) const override;
    void SetChild(int Index, TZynExprPtr Child) override;
    bool IsNumber() const override;
    bool IsConstant() const override;
    bool IsSimpleFraction() const override;
    bool IsIntegerFraction() const override;
    bool IsReducedFraction() const override;
    bool IsProductOfNumbers() const override;
    bool IsInteger() const override;
    bool HasDigitGrouping() const override;
    bool IsMixedNumber() const override;
    const TZynExpr *FindDivision() const override;
    const TZynExpr *FindOrderedPair() const override;
    bool Equals(const TZynExpr *Other) const override;
    bool IsSimilar(TZynExpr *Other, bool MatchConstants) override;
    // The canonical form of the expression: the wrapper disappears.
    std::unique_ptr<TZynExpr> Canonicalize() const override;
    std::unique_ptr<TZynExpr> Clone() const override;
    // The folded expression's markup.
    QString GetMarkup(bool KeepRefs) const override;
    std::unique_ptr<TZynExpr> GetMarkupStandIn() const override;

private:
    ProblemContext *FProblem;
    QString FFormat;
    TZynExprPtr FExpr;
};
