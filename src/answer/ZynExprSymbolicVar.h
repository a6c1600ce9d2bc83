// A free symbol ("x", "&alpha;", and in model formulas "~p"): its value comes
// from the owner's value handler when the tree is evaluated; without one it
// evaluates to its own name as a string.
#pragma once

#include "answer/ZynExpr.h"
#include "answer/ZynExprHandlers.h"

class TZynExprSymbolicVar : public TZynExpr {
public:
    TZynExprSymbolicVar(ProblemContext *Problem, QString Name);
    // With its value handler copied in once (a parse builds many).
    TZynExprSymbolicVar(ProblemContext *Problem, QString Name, const TZynSymbolicValueEvent &ValueHandler)
        : FProblem(Problem), FName(std::move(Name)), FValueHandler(ValueHandler)
    {
    }

    const QString &Name() const { return FName; }
    ProblemContext *Problem() const { return FProblem; }
    const TZynSymbolicValueEvent &ValueHandler() const { return FValueHandler; }
    void SetValueHandler(TZynSymbolicValueEvent Handler) { FValueHandler = std::move(Handler); }

    TZynExprClass ExprClass() const override { return TZynExprClass::SymbolicVar; }
    Variant Evaluate() const override;
    QString GetTreeText() const override;
    bool IsSimpleTerm() const override;
    bool Equals(const TZynExpr *Other) const override;
    // Same name and problem, without a value handler.
    std::unique_ptr<TZynExpr> Clone() const override;
    QString GetMarkup(bool KeepRefs) const override;

private:
    ProblemContext *FProblem;
    QString FName;
    TZynSymbolicValueEvent FValueHandler;
};
