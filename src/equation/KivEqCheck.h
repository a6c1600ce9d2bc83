// The check of a solution as a T-chart: an equation on top (argument 0), then
// n left cells (arguments 1 to n) and n right cells (arguments n + 1 to 2n);
// pair i is left cell i with right cell i.
#pragma once

#include "equation/KivEqStack.h"

class TKivEqCheck : public TKivEqStack {
public:
    // The header row only; the markup reader appends the cells.
    TKivEqCheck();

    // n: half the arguments after the header, rounded down.
    int PairCount() const { return (GetCount() - 1) / 2; }

    QString GetName() const override { return QStringLiteral("CHECK"); }
    TKivEqMetrics CalcMetrics() override;
    void Layout() override;
    void Draw(Canvas &canvas) override;
    std::unique_ptr<TKivEqNode> Clone() const override;
    void WriteMathML(QStringList &lines, int indent) const override;
    // "@CHECK{" header ";{" left cells "};{" right cells "}}", the cells of
    // each list separated by ";".
    QString GetText() const override;

protected:
    const char *ClassName() const override { return "TKivEqCheck"; }

private:
    // Kept from measuring: the left and right column widths and the header's
    // offset.
    int FLeftWidth = 0;
    int FRightWidth = 0;
    int FHeaderX = 0;
};
