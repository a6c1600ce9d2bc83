// One box shown in bold or italic; everything inside inherits the style, and
// nested styles add up.
#pragma once

#include "equation/KivEqStack.h"

#include <cstdint>

enum TKivEqTextStyle : std::uint8_t { etsBold = 0, etsItalic = 1 };

class TKivEqItalic : public TKivEqStack {
public:
    // With an empty box.
    explicit TKivEqItalic(TKivEqTextStyle style = etsItalic);

    TKivEqTextStyle Style() const { return FStyle; }

    // "b" or "i".
    QString GetName() const override;
    TKivEqMetrics CalcMetrics() override;
    void Layout() override;
    void Draw(Canvas &canvas) override {}
    std::unique_ptr<TKivEqNode> Clone() const override;
    void WriteMathML(QStringList &lines, int indent) const override;

protected:
    const char *ClassName() const override { return "TKivEqItalic"; }

private:
    TKivEqTextStyle FStyle = etsItalic;
};
