// A formula model: a parameter list and a formula in the answer language.
// The formula is parsed in model mode on first use (without a problem, so it
// has no references): "~P" and a bare one-letter P are the parameter P, and
// a name that is no parameter is refused while parsing. A call pushes its
// arguments on a stack that the parameters read from the top of, so a call
// inside a call sees its own arguments.
//
// A formula that fails to compile keeps its error text and its model
// answers 0 from then on.
#pragma once

#include "answer/ZynExpr.h"
#include "answer/ZynModelDef.h"

#include <QStringList>
#include <memory>
#include <vector>

class TZynExprSymbolicVar;

// The argument array of one running call of a formula model.
class TVarArgHolder {
public:
    explicit TVarArgHolder(Variant Args) : FArgs(std::move(Args)) {}
    const Variant &Args() const { return FArgs; }

private:
    Variant FArgs;
};

class TZynModelDefExpr : public TZynModelDef {
public:
    // Params is a comma-separated list of names; ArgCount is their number.
    TZynModelDefExpr(QString Name, const QString &Params, QString Formula);
    // Params already split into names (see SplitParams).
    TZynModelDefExpr(QString Name, QStringList Params, QString Formula);
    // The names of a comma-separated parameter list, trimmed, empty ones left out.
    static QStringList SplitParams(const QString &Params);
    ~TZynModelDefExpr() override;

    // Compiles, then evaluates the formula with Args as the parameters'
    // values; 0 when the formula failed to compile before.
    Variant Evaluate(const Variant &Args) override;
    // "$" + Name + "(" + the parameter names joined by "," + ")".
    QString GetSignature() const override;

    // Parses the formula unless it is parsed or failed before. A syntax
    // error raises "Model %s(%s): %s\r\n%s near column %d"; a parameter that
    // does not exist raises "Parameter %s does not exist in model %s". Both
    // leave ErrorText set.
    void Compile();
    // Forgets the compiled tree (not a failure); the next use compiles again.
    void DropTree() { FTree.reset(); }
    bool IsCompiled() const { return FTree != nullptr; }

    const QString &Formula() const { return FFormula; }
    const QStringList &Params() const { return FParams; }
    const QString &ErrorText() const { return FErrorText; }
    int ErrorColumn() const { return FErrorColumn; }

private:
    // The value of parameter Name in the running call: the argument at the
    // parameter's position, 0 when there is no call, no such parameter or too
    // few arguments.
    Variant ParamValue(const QString &Name) const;
    void CheckParam(const QString &Name) const;

    std::vector<std::unique_ptr<TVarArgHolder>> FArgStack;  // ArgStack
    QString FFormula;
    TZynExprPtr FTree;
    QString FErrorText;
    int FErrorColumn = 0;
    QStringList FParams;
};
