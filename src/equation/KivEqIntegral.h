// A large integral sign, with a lower (argument 0) and an upper (argument 1)
// limit box, or without boxes: either the keyword form whose limits were both
// empty, or the bare sign written as an entity ("&integral;", or
// "&contourintegral;" with a small circle on the sign).
#pragma once

#include "equation/KivEqLimitSign.h"
#include "equation/KivEqStack.h"

enum class TKivEqIntegralForm { Plain, Bare, BareContour };

class TKivEqIntegral : public TKivEqStack {
public:
    // Plain: no boxes yet (the markup reader adds the two limit rows); Bare and
    // BareContour: the entity forms, which never have boxes.
    explicit TKivEqIntegral(TKivEqIntegralForm form = TKivEqIntegralForm::Plain);

    bool NoLimits() const { return FNoLimits; }
    bool Contour() const { return FContour; }

    QString GetName() const override { return QStringLiteral("INTEGRAL"); }
    TKivEqMetrics CalcMetrics() override;
    void Layout() override;
    void Draw(Canvas &canvas) override;
    std::unique_ptr<TKivEqNode> Clone() const override;
    void WriteMathML(QStringList &lines, int indent) const override;
    QString GetText() const override;

protected:
    const char *ClassName() const override { return "TKivEqIntegral"; }

private:
    bool FNoLimits = false;
    bool FContour = false;
    // Limit boxes: exactly two arguments; any other count draws the bare sign.
    bool HasLimits() const { return GetCount() == 2; }
    TKivEqSignGlyph FSign;
};
