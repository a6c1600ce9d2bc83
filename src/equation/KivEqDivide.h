// A fraction: numerator over denominator, normal or small (in the script font).
//
// Sizes come from the font height h of the fraction's font: the line lies
// half the font's ascent above the baseline (the axis); the numerator's
// baseline is at least 35% of h above the line and its lowest point at least
// a gap (10% of h) above it; the denominator's top is at least the gap below
// the line and its baseline at least h below it. Outside an editable
// document a fraction with an empty or incomplete argument takes no room.
#pragma once

#include "equation/KivEqStack.h"

#include <cstdint>

enum TKivEqDivideKind : std::uint8_t { edNormal = 0, edSmall = 1 };

class TKivEqDivide : public TKivEqStack {
public:
    // Numerator and denominator, empty.
    explicit TKivEqDivide(TKivEqDivideKind kind = edNormal);
    TKivEqDivide(TKivEqDivideKind kind, std::unique_ptr<TKivEqRow> numerator,
                 std::unique_ptr<TKivEqRow> denominator);

    TKivEqDivideKind Kind() const { return FKind; }
    // Height of the fraction line above the baseline, set by measuring.
    int Axis() const { return FAxis; }

    QString GetName() const override;
    TKivEqMetrics CalcMetrics() override;
    void Layout() override;
    void Draw(Canvas &canvas) override;
    void Paint(Canvas &canvas) override;
    std::unique_ptr<TKivEqNode> Clone() const override;
    void WriteMathML(QStringList &lines, int indent) const override;

protected:
    const char *ClassName() const override { return "TKivEqDivide"; }

private:
    TKivEqDivideKind FKind = edNormal;
    int FAxis = 0;
    bool FHidden = false;
};
