// A single printable character that is neither an operator nor part of a text
// run: a blank, "!", "|", an escaped markup character.
#pragma once

#include "equation/KivEqNode.h"

class TKivEqChar : public TKivEqNode {
public:
    // `ch` is a Windows-1252 code.
    explicit TKivEqChar(unsigned char ch);

    unsigned char Ch() const { return FCh; }
    // The character as text (empty once deleted).
    QString CharText() const;

    TKivEqMetrics CalcMetrics() override;
    void Layout() override {}
    void Draw(Canvas &canvas) override;
    void DeleteRange(TKivEqCaretEvent &event) override;
    bool IsEmpty() const override { return FCh == 0; }
    std::unique_ptr<TKivEqNode> Clone() const override;
    void WriteMathML(QStringList &lines, int indent) const override;
    QString GetText() const override;

    int Leading() const { return FLeading; }

protected:
    const char *ClassName() const override { return "TKivEqChar"; }
    // Measures Ch in the node's current font (for the subclasses that first
    // change that font).
    TKivEqMetrics MeasureChar();

    unsigned char FCh = 0; // 0: deleted
    int FPadPercent = 0;
    int FLeading = 0;
};
