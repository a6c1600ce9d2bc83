// A large summation sign, with a lower (argument 0) and an upper (argument 1)
// limit box, or without boxes: the keyword form whose limits were both empty,
// or the bare sign written as the entity "&sum;".
#pragma once

#include "equation/KivEqLimitSign.h"
#include "equation/KivEqStack.h"

enum class TKivEqSumForm { Plain, Bare };

class TKivEqSum : public TKivEqStack {
public:
    // Plain: no boxes yet (the markup reader adds the two limit rows); Bare:
    // the entity form, which never has boxes.
    explicit TKivEqSum(TKivEqSumForm form = TKivEqSumForm::Plain);

    bool NoLimits() const { return FNoLimits; }

    QString GetName() const override { return QStringLiteral("SUM"); }
    TKivEqMetrics CalcMetrics() override;
    void Layout() override;
    void Draw(Canvas &canvas) override;
    std::unique_ptr<TKivEqNode> Clone() const override;
    void WriteMathML(QStringList &lines, int indent) const override;
    QString GetText() const override;

protected:
    const char *ClassName() const override { return "TKivEqSum"; }

private:
    bool FNoLimits = false;
    // Limit boxes: exactly two arguments; any other count draws the bare sign.
    bool HasLimits() const { return GetCount() == 2; }
    TKivEqSignGlyph FSign;
};
