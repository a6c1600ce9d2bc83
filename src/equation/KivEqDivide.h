// A fraction: numerator over denominator, normal or small (in the script font).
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
    void Draw(Canvas &canvas) override {}
    std::unique_ptr<TKivEqNode> Clone() const override;
    void WriteMathML(QStringList &lines, int indent) const override;

protected:
    const char *ClassName() const override { return "TKivEqDivide"; }

private:
    TKivEqDivideKind FKind = edNormal;
    int FAxis = 0;
};
