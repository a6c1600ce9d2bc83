// Vertical bars beside one box: absolute value and norm, each also with bars
// on one side only.
#pragma once

#include "equation/KivEqComposite.h"

// Kinds 1 to 6: "ABS", "NORM", "NORML", "NORMR", "ABSL", "ABSR".
enum TKivEqAbsKind : int { eaAbs = 1, eaNorm, eaNormL, eaNormR, eaAbsL, eaAbsR };

class TKivEqABS : public TKivEqComposite {
public:
    // With an empty box; raises RangeError for a kind outside 1..6.
    explicit TKivEqABS(int kind);
    TKivEqABS(int kind, std::unique_ptr<TKivEqRow> box);

    int Kind() const { return FKind; }
    // The kind of a keyword (any case), -1 for none.
    static int KindOfName(const QString &keyword);

    QString GetName() const override;
    TKivEqMetrics CalcMetrics() override;
    void Layout() override;
    void Draw(Canvas &canvas) override;
    std::unique_ptr<TKivEqNode> Clone() const override;
    void WriteMathML(QStringList &lines, int indent) const override;

protected:
    const char *ClassName() const override { return "TKivEqABS"; }

private:
    int FKind;
};
