// A reference to a property of a problem object, with optional arguments
// ("@graph1.slope", "@tbl.cell(2,3)"): its owner evaluates it through a value
// handler and may check it when it is parsed. Arguments are not children of
// the tree: the node holds them in a list of its own.
#pragma once

#include "answer/TZynExpr.h"
#include "answer/TZynExprHandlers.h"

#include <vector>

class TZynExprObject : public TZynExpr {
public:
    // From the token text: split at its first "." into Name and Prop; a
    // leading "@" is removed from Name, and a second one becomes "$"
    // ("@@rate" names the object "$rate").
    explicit TZynExprObject(const QString &TokenText);

    const QString &Name() const { return m_name; }
    const QString &Prop() const { return m_prop; }
    int ArgumentCount() const { return int(m_args.size()); }
    TZynExpr *Argument(int Index) const { return m_args.at(size_t(Index)).get(); }
    void AddArgument(TZynExprPtr Arg);

    void SetValueHandler(TZynObjectValueEvent Handler) { m_valueHandler = std::move(Handler); }
    void SetCheckHandler(TZynObjectCheckEvent Handler) { m_checkHandler = std::move(Handler); }
    // Runs once the arguments are in: the check handler may reject the
    // reference by raising.
    void Complete();

    TZynExprClass ExprClass() const override { return TZynExprClass::Object; }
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

    QString m_name;
    QString m_prop;
    std::vector<TZynExprPtr> m_args;
    TZynObjectValueEvent m_valueHandler;
    TZynObjectCheckEvent m_checkHandler;
};
