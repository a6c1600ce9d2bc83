// A call of a model of the problem's model library ("$Demand(~p, 2)"). The
// model is found by name through the problem when the call is evaluated; its
// argument count is checked when the call is parsed. Arguments are not
// children of the tree: the node holds them in a list of its own.
#pragma once

#include "answer/ZynExpr.h"

#include <vector>

class TZynExprModel : public TZynExpr {
public:
    // Name is the model token as written, "$" included.
    TZynExprModel(ProblemContext *Problem, QString Name);

    const QString &Name() const { return FName; }
    int ArgumentCount() const { return int(FArgs.size()); }
    TZynExpr *Argument(int Index) const { return FArgs.at(size_t(Index)).get(); }
    void AddArgument(TZynExprPtr Arg);
    // Checks the number of arguments against the model's, once they are all
    // in: "Model %s expected %d arguments.  Only %d arguments specified" or
    // "Model %s requires a minimum of %d argument(s).  Only %d arguments
    // specified". Without a problem there is no model to check against.
    void Complete();

    Variant Evaluate() const override;
    QString GetTreeText() const override;
    // Never equal to anything.
    bool Equals(const TZynExpr *Other) const override;
    // Same problem and name, without arguments.
    std::unique_ptr<TZynExpr> Clone() const override;
    QString GetMarkup(bool KeepRefs) const override;

private:
    ProblemContext *FProblem;
    QString FName;
    std::vector<TZynExprPtr> FArgs;
};
