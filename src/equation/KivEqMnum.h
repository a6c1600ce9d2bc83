// A mixed number as one structure: a whole number followed by a fraction.
// Only authoring documents read it from markup; elsewhere the same markup
// becomes a whole number followed by an ordinary fraction.
#pragma once

#include "equation/KivEqStack.h"

class TKivEqMnum : public TKivEqStack {
public:
    // Whole number, numerator and denominator, empty.
    TKivEqMnum();
    TKivEqMnum(std::unique_ptr<TKivEqRow> whole, std::unique_ptr<TKivEqRow> numerator,
               std::unique_ptr<TKivEqRow> denominator);

    int Axis() const { return FAxis; }

    QString GetName() const override { return QStringLiteral("MNUM"); }
    TKivEqMetrics CalcMetrics() override;
    void Layout() override;
    void Draw(Canvas &canvas) override;
    // Nothing outside an editable document while an argument is incomplete.
    void Paint(Canvas &canvas) override;
    // In authoring mode on a light grey ground.
    void DrawChildren(Canvas &canvas) override;
    std::unique_ptr<TKivEqNode> Clone() const override;
    void WriteMathML(QStringList &lines, int indent) const override;

protected:
    const char *ClassName() const override { return "TKivEqMnum"; }

private:
    int FAxis = 0;
    bool FHidden = false;
};
