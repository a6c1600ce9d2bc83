// A character drawn in the Windows "Symbol" font: its code addresses that
// font's glyph (97 is alpha). Kept for stored documents; markup and typing do
// not make it.
#pragma once

#include "equation/KivEqChar.h"

class TKivEqSymbol : public TKivEqChar {
public:
    explicit TKivEqSymbol(unsigned char ch) : TKivEqChar(ch) {}

    TKivEqMetrics CalcMetrics() override;
    void Draw(Canvas &canvas) override;
    std::unique_ptr<TKivEqNode> Clone() const override;

protected:
    const char *ClassName() const override { return "TKivEqSymbol"; }
};
