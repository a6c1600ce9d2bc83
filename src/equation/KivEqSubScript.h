// A subscript: a superscript that its row lowers instead of raising.
#pragma once

#include "equation/KivEqSuperScript.h"

class TKivEqSubScript : public TKivEqSuperScript {
public:
    TKivEqSubScript() { FTraits |= entSubScript; }
    explicit TKivEqSubScript(std::unique_ptr<TKivEqRow> arg) : TKivEqSuperScript(std::move(arg))
    {
        FTraits |= entSubScript;
    }

    QString GetName() const override { return QStringLiteral("Sub"); }
    std::unique_ptr<TKivEqNode> Clone() const override;
    // Up leaves the script for the row that holds it; nothing lies below.
    TKivEqRow *ArgAbove(int index) override;
    TKivEqRow *ArgBelow(int index) override;

protected:
    const char *ClassName() const override { return "TKivEqSubScript"; }
    const char *MathMLTag() const override { return "sub"; }
};
