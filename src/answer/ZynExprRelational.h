// A comparison: the order and equality relations and the list relations
// CONTAINS and ONLY. Texts compare ignoring case and markup escaping, a list
// of one element stands for that element, answer fields compare through their
// texts, and lists match as multisets. Read for an equivalence check, an
// equation evaluates to the difference of its sides instead of a Boolean.
#pragma once

#include "answer/ZynExpr.h"

class TZynExprRelational : public TZynExpr {
public:
    enum : uint8_t {
        opGT = 0,
        opGE = 1,
        opLT = 2,
        opLE = 3,
        opEQ = 4,
        opNE = 5,
        opContains = 6,
        opOnly = 7,
    };

    TZynExprRelational(ProblemContext *Problem, bool Equivalence, TZynExprPtr Left, TZynExprPtr Right, uint8_t Op);

    uint8_t Op() const { return FOp; }
    bool Equivalence() const { return FEquivalence; }
    TZynExpr *Left() const { return FLeft.get(); }
    TZynExpr *Right() const { return FRight.get(); }

    // "GT", "GE", ... for the operator codes 0 to 7.
    static QString OperatorName(uint8_t Op);
    // ">", ">=", ... " CONTAINS ", " ONLY " as written in markup.
    static QString OperatorText(uint8_t Op);

    Variant Evaluate() const override;
    QString GetTreeText() const override;
    int GetChildCount() const override;
    TZynExpr *GetChild(int Index) const override;
    void SetChild(int Index, TZynExprPtr Child) override;
    // An equation read for an equivalence check.
    bool IsEquation() const override;
    bool Equals(const TZynExpr *Other) const override;
    bool IsSimilar(TZynExpr *Other, bool MatchConstants) override;
    // Same problem and operator over copies, Equivalence off.
    std::unique_ptr<TZynExpr> Clone() const override;
    std::unique_ptr<TZynExpr> Canonicalize() const override;
    QString GetMarkup(bool KeepRefs) const override;

private:
    // Equality of two prepared values for the field kind K.
    bool Equal(const Variant &A, const Variant &B, uint8_t K) const;
    bool MatchLists(const Variant &L, const Variant &R, uint8_t K) const;
    // "=" between a text answer field holding a plain number and a side
    // that is a number: sets Equal and answers true; false when the sides are
    // not such a pair.
    bool NumericFieldEquality(bool &Equal) const;

    ProblemContext *FProblem;
    bool FEquivalence;
    TZynExprPtr FLeft;
    TZynExprPtr FRight;
    uint8_t FOp;
};
