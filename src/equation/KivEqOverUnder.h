// Small limit boxes over and/or under a body. Argument 0 is always the body;
// kind 1 ("OVERUNDER") has an over and an under box, kind 2 ("OVER") only the
// over box, kind 3 ("UNDER") only the under box.
#pragma once

#include "equation/KivEqComposite.h"

enum TKivEqOverUnderKind : int { eouOverUnder = 1, eouOver = 2, eouUnder = 3 };

class TKivEqOverUnder : public TKivEqComposite {
public:
    // Kind 1 with three empty rows, kinds 2 and 3 with two; raises RangeError
    // for other kinds.
    explicit TKivEqOverUnder(int kind = eouOverUnder);
    // Kind 1 of ready rows.
    TKivEqOverUnder(std::unique_ptr<TKivEqRow> body, std::unique_ptr<TKivEqRow> over,
                    std::unique_ptr<TKivEqRow> under);

    int Kind() const { return FKind; }

    QString GetName() const override;
    TKivEqMetrics CalcMetrics() override;
    void Layout() override;
    void Draw(Canvas &canvas) override {}
    std::unique_ptr<TKivEqNode> Clone() const override;
    void WriteMathML(QStringList &lines, int indent) const override;

protected:
    const char *ClassName() const override { return "TKivEqOverUnder"; }

private:
    int FKind = eouOverUnder;
    // The argument index of the over and the under box; -1 when the kind lacks it.
    int OverIndex() const;
    int UnderIndex() const;
};
