// A list of expressions ("[1, x, 3]"): evaluates to an array of the items'
// values. As a tree it is an ordered sequence; in the similar-form check its
// items pair up in any order.
#pragma once

#include "answer/ZynExpr.h"

#include <vector>

class TZynExprList : public TZynExpr {
public:
    TZynExprList() : TZynExpr(TZynExprClass::List) {}

    // Appends an item and returns its index.
    int Add(TZynExprPtr Item);

    Variant Evaluate() const override;
    Variant GetValueText() const override;
    QString GetTreeText() const override;
    int GetChildCount() const override;
    TZynExpr *GetChild(int Index) const override;
    // Replaces an item below the count, appends at the count, and raises
    // "Can not add expression at position %d" beyond.
    void SetChild(int Index, TZynExprPtr Child) override;
    bool Equals(const TZynExpr *Other) const override;
    bool IsSimilar(TZynExpr *Other, bool MatchConstants) override;
    std::unique_ptr<TZynExpr> Clone() const override;
    std::unique_ptr<TZynExpr> Canonicalize() const override;
    // The items' markups joined by "," (no brackets).
    QString GetMarkup(bool KeepRefs) const override;

private:
    std::vector<TZynExprPtr> FItems;
};
