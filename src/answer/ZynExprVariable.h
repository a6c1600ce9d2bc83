// A reference to a problem variable or object ("~price", "~[price]",
// "~graph.slope"): its value is asked of the problem each time the tree is
// evaluated, so one parsed tree follows the problem's current values.
#pragma once

#include "answer/ZynExpr.h"

class TZynExprVariable : public TZynExpr {
public:
    // Name as written after "~", with its brackets removed ("price",
    // "price.format"); RawMath leaves a math variable's value unconverted.
    TZynExprVariable(ProblemContext *Problem, QString Name, bool RawMath = false);

    const QString &Name() const { return FName; }
    ProblemContext *Problem() const { return FProblem; }
    bool RawMath() const { return FRawMath; }

    Variant Evaluate() const override;
    QString GetTreeText() const override;
    // 1 or 2 when the object named (before any ".") is an answer field.
    uint8_t GetFieldKind() const override;
    // The problem's text of the object or property.
    Variant GetValueText() const override;
    bool Equals(const TZynExpr *Other) const override;
    std::unique_ptr<TZynExpr> Clone() const override;
    // With KeepRefs "~" + Name; otherwise the variable's value as markup.
    QString GetMarkup(bool KeepRefs) const override;

private:
    void RequireProblem() const;

    ProblemContext *FProblem;
    QString FName;
    bool FRawMath;
};
