// Two boxes with a corner between them: the angle sign of the polar form
// (kind 1, "CIS": argument 0 left, argument 1 in the angle) or the corner of
// synthetic division (kind 2, "SYNDIV": argument 0 right, argument 1 left).
#pragma once

#include "equation/KivEqComposite.h"

enum TKivEqCISKind : int { ecisCIS = 1, ecisSynDiv = 2 };

class TKivEqCIS : public TKivEqComposite {
public:
    // Two empty rows; raises RangeError for a kind other than 1 or 2.
    explicit TKivEqCIS(int kind = ecisCIS);

    int Kind() const { return FKind; }

    QString GetName() const override;
    TKivEqMetrics CalcMetrics() override;
    void Layout() override;
    void Draw(Canvas &canvas) override;
    std::unique_ptr<TKivEqNode> Clone() const override;
    void WriteMathML(QStringList &lines, int indent) const override;

protected:
    const char *ClassName() const override { return "TKivEqCIS"; }

private:
    int FKind = ecisCIS;
    // The box in (or right of) the corner, and the one left of it.
    int RightIndex() const { return FKind == ecisCIS ? 1 : 0; }
    int LeftIndex() const { return FKind == ecisCIS ? 0 : 1; }
};
