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
        : TZynExpr(TZynExprClass::SymbolicVar), FProblem(Problem), FName(std::move(Name)), FValueHandler(ValueHandler)
    {
    }
    // With a value handler it only refers to, which must outlive the node:
    // for the trees of an answer check, whose handler lives as long as they
    // do, where a copy per symbol costs more than the rest of the node.
    TZynExprSymbolicVar(ProblemContext *Problem, QString Name, const TZynSymbolicValueEvent *SharedHandler)
        : TZynExpr(TZynExprClass::SymbolicVar), FProblem(Problem), FName(std::move(Name)), FSharedHandler(SharedHandler)
    {
    }

    const QString &Name() const { return FName; }
    ProblemContext *Problem() const { return FProblem; }
    const TZynSymbolicValueEvent &ValueHandler() const { return FSharedHandler ? *FSharedHandler : FValueHandler; }
    // A handler of the node's own, in place of any it referred to.
    void SetValueHandler(TZynSymbolicValueEvent Handler)
    {
        FValueHandler = std::move(Handler);
        FSharedHandler = nullptr;
    }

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
    const TZynSymbolicValueEvent *FSharedHandler = nullptr;
    TZynSymbolicValueEvent FValueHandler;
};
