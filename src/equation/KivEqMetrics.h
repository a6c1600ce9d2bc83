// The box of an equation node in pixels: how far it reaches above and below
// the baseline, how far it advances, and the width of "m" in its font (the em
// that its spacing constants are percentages of).
#pragma once

class TKivEqMetrics {
public:
    int Descent = 0;
    int Ascent = 0;
    int Width = 0;
    int Em = 0;

    int Height() const { return Ascent + Descent; }
};
