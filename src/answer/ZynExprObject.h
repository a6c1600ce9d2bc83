// A reference to a property of a problem object, with optional arguments
// ("@graph1.slope", "@tbl.cell(2,3)"): its owner evaluates it through a value
// handler and may check it when it is parsed. Arguments are not children of
// the tree: the node holds them in a list of its own.
#pragma once

#include "answer/ZynExpr.h"
#include "answer/ZynExprHandlers.h"

#include <vector>

class TZynExprObject : public TZynExpr {
public:
    // From the token text: split at its first "." into Name and Prop; a
    // leading "@" is removed from Name, and a second one becomes "$"
    // ("@@rate" names the object "$rate").
    explicit TZynExprObject(const QString &TokenText);

    const QString &Name() const { return FName; }
    const QString &Prop() const { return FProp; }
    int ArgumentCount() const { return int(FArgs.size()); }
    TZynExpr *Argument(int Index) const { return FArgs.at(size_t(Index)).get(); }
    void AddArgument(TZynExprPtr Arg);

    void SetValueHandler(TZynObjectValueEvent Handler) { FValueHandler = std::move(Handler); }
    void SetCheckHandler(TZynObjectCheckEvent Handler) { FCheckHandler = std::move(Handler); }
    // Runs once the arguments are in: the check handler may reject the
    // reference by raising.
    void Complete();

    // Through the value handler; without one "@" + Name, or an error when a
    // property is asked.
    Variant Evaluate() const override;
    QString GetTreeText() const override;
    // Never equal to anything.
    bool Equals(const TZynExpr *Other) const override;
    // A new reference to the same name and property, without arguments or
    // handlers.
    std::unique_ptr<TZynExpr> Clone() const override;
    // Always the reference itself, never its value.
    QString GetMarkup(bool KeepRefs) const override;

private:
    QString Written(bool Tree, bool KeepRefs) const;

    QString FName;
    QString FProp;
    std::vector<TZynExprPtr> FArgs;
    TZynObjectValueEvent FValueHandler;
    TZynObjectCheckEvent FCheckHandler;
};
