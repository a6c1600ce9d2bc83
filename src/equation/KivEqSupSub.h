// A base with a superscript and a subscript stacked at its right ("SupSub").
#pragma once

#include "equation/KivEqComposite.h"

class TKivEqSupSub : public TKivEqComposite {
public:
    // Base, superscript and subscript, empty.
    TKivEqSupSub();
    TKivEqSupSub(std::unique_ptr<TKivEqRow> base, std::unique_ptr<TKivEqRow> super,
                 std::unique_ptr<TKivEqRow> sub);

    QString GetName() const override { return QStringLiteral("SupSub"); }
    TKivEqMetrics CalcMetrics() override;
    void Layout() override;
    void Draw(Canvas &canvas) override {}
    std::unique_ptr<TKivEqNode> Clone() const override;
    void WriteMathML(QStringList &lines, int indent) const override;

protected:
    const char *ClassName() const override { return "TKivEqSupSub"; }
};
