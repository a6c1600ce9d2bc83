// Negation or NOT of one operand. It forwards the number and fraction
// questions to its operand (so -5 is a number and an integer), but is itself
// never a simple term.
#pragma once

#include "answer/ZynExpr.h"

class TZynExprUnary : public TZynExpr {
public:
    enum : uint8_t { opNegate = 0, opNot = 1 };

    TZynExprUnary(uint8_t Op, TZynExprPtr Operand);

    uint8_t Op() const { return FOp; }
    TZynExpr *Operand() const { return FOperand.get(); }

    Variant Evaluate() const override;
    Variant TryEvaluate(VariantCastFailure &Failure) const override;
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
    // The other node is unary and its operand equals (is similar to) this
    // operand; the operator codes are not compared.
    bool Equals(const TZynExpr *Other) const override;
    bool IsSimilar(TZynExpr *Other, bool MatchConstants) override;
    std::unique_ptr<TZynExpr> Clone() const override;
    // (-1) * the operand's canonical form, for either operator.
    std::unique_ptr<TZynExpr> Canonicalize() const override;
    QString GetMarkup(bool KeepRefs) const override;

private:
    uint8_t FOp;
    TZynExprPtr FOperand;
};
