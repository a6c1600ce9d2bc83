// A superscript: one argument in the script font. The row that holds it raises
// it relative to the item before it; the script itself has no offset.
#pragma once

#include "equation/KivEqStack.h"

class TKivEqSuperScript : public TKivEqStack {
public:
    // With an empty argument row.
    TKivEqSuperScript();
    explicit TKivEqSuperScript(std::unique_ptr<TKivEqRow> arg);

    QString GetName() const override { return QStringLiteral("Sup"); }
    TKivEqMetrics CalcMetrics() override;
    void Layout() override;
    void Draw(Canvas &canvas) override {}
    std::unique_ptr<TKivEqNode> Clone() const override;
    void WriteMathML(QStringList &lines, int indent) const override;
    // Down leaves the script for the row that holds it.
    TKivEqRow *ArgBelow(int index) override;

protected:
    const char *ClassName() const override { return "TKivEqSuperScript"; }
    virtual const char *MathMLTag() const { return "sup"; }
};
