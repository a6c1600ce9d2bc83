// Long division: the dividend under the division bracket (argument 0), the
// divisor left of it (argument 1) and, in the form with a quotient, the
// quotient over the bar (argument 2). The form is the argument count.
#pragma once

#include "equation/KivEqComposite.h"

enum class TKivEqLDivForm { WithoutQuotient, WithQuotient };

class TKivEqLDiv : public TKivEqComposite {
public:
    // Two or three empty rows.
    explicit TKivEqLDiv(TKivEqLDivForm form = TKivEqLDivForm::WithoutQuotient);

    bool HasQuotient() const { return GetCount() > 2; }

    // "LDiv" with two arguments, "LDivQ" otherwise.
    QString GetName() const override;
    TKivEqMetrics CalcMetrics() override;
    void Layout() override;
    void Draw(Canvas &canvas) override;
    std::unique_ptr<TKivEqNode> Clone() const override;
    void WriteMathML(QStringList &lines, int indent) const override;

protected:
    const char *ClassName() const override { return "TKivEqLDiv"; }
};
