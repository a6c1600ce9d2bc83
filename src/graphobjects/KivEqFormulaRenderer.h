// Formula labels of graphs drawn by the equation notation: the markup read
// into an equation document with the label's font, function interpretation
// and number grouping, measured and painted at an origin.
#pragma once

#include "graphframe/KivGraphPart.h"

class FontMetrics;

class TKivEqFormulaRenderer : public TKivFormulaRenderer {
public:
    // The metrics the equations measure with (the screen's unless given).
    explicit TKivEqFormulaRenderer(FontMetrics *Metrics = nullptr) : FMetrics(Metrics) {}
    QSize Measure(const TKivFormulaSpec &Spec) override;
    void Paint(const TKivFormulaSpec &Spec, Canvas &Canvas, QPoint Origin) override;

private:
    FontMetrics *FMetrics;
};
