// A binary operator: arithmetic (+ - * / ^), modulus, n-th root and the logic
// operators OR and AND. Arrays on either side are combined element by
// element; its markup writer decides parentheses and where a product is
// written side by side ("2x", "x(a+b)") or with an operator ("2*3").
#pragma once

#include "answer/ZynExpr.h"

class TZynExprBinary : public TZynExpr {
public:
    enum : uint8_t {
        opAdd = 0,
        opSubtract = 1,
        opMultiply = 2,
        opDivide = 3,
        opPower = 4,
        opMod = 5,
        opNroot = 6, // Left is the radicand, Right the index
        opOr = 7,
        opAnd = 8,
    };

    // Inline: a parse builds one for every operator typed.
    TZynExprBinary(uint8_t Op, TZynExprPtr Left, TZynExprPtr Right) noexcept
        : TZynExpr(TZynExprClass::Binary), FOp(Op), FLeft(std::move(Left)), FRight(std::move(Right))
    {
    }

    uint8_t Op() const { return FOp; }
    TZynExpr *Left() const { return FLeft.get(); }
    TZynExpr *Right() const { return FRight.get(); }
    // The operator as typed when it was an entity ("&times;", "&div;");
    // a product or quotient with an OpText always writes it.
    const QString &OpText() const { return FOpText; }
    void SetOpText(const QString &Text) { FOpText = Text; }
    // A power written in function notation (sin@SUP{2}x); markup only.
    bool FunctionPower() const { return FFunctionPower; }
    void SetFunctionPower(bool On) { FFunctionPower = On; }

    // "Add", "Subtract", ... for the operator codes 0 to 8.
    static QString OperatorName(uint8_t Op);

    Variant Evaluate() const override;
    Variant TryEvaluate(VariantCastFailure &Failure) const override;
    QString GetTreeText() const override;
    int GetChildCount() const override;
    TZynExpr *GetChild(int Index) const override;
    void SetChild(int Index, TZynExprPtr Child) override;
    bool IsConstant() const override;
    bool IsSimpleFraction() const override;
    bool IsIntegerFraction() const override;
    bool IsReducedFraction() const override;
    bool IsProductOfNumbers() const override;
    bool HasDigitGrouping() const override;
    bool Equals(const TZynExpr *Other) const override;
    // Sums and products compare their flattened terms and factors as
    // multisets (after merging factors -1 into one sign); every other
    // operator compares its operands in order.
    bool IsSimilar(TZynExpr *Other, bool MatchConstants) override;
    bool IsSimpleTerm() const override;
    bool IsEquation() const override;
    const TZynExpr *FindDivision() const override;
    const TZynExpr *FindOrderedPair() const override;
    // Same operator and OpText over copies of the operands; FunctionPower is
    // not copied.
    std::unique_ptr<TZynExpr> Clone() const override;
    // Subtraction becomes a sum with a factor -1, division a product with a
    // power (-1)*1 (or a negated exponent), and a factor 1 disappears.
    std::unique_ptr<TZynExpr> Canonicalize() const override;
    std::unique_ptr<TZynExpr> FoldNumbers(const ProblemContext *Problem, const QString &Format) const override;
    QString GetMarkup(bool KeepRefs) const override;

    // Whether a node is a binary node with operator Op.
    static bool IsBinaryOp(const TZynExpr *Node, uint8_t Op);

private:
    Variant Apply(const Variant &L, const Variant &R, VariantCastFailure &Failure) const;
    QString ProductMarkup(const TZynExpr *L, const TZynExpr *R, const QString &Ls, const QString &Rs) const;

    uint8_t FOp;
    TZynExprPtr FLeft;
    TZynExprPtr FRight;
    QString FOpText;
    bool FFunctionPower = false;
};
