// A line, arrow, brace, arc, accent, dot or slash over, under or through one
// box: the bars and accents of the notation. The kind's name in upper case is
// its markup keyword; in lower case, after "m", its MathML-like element.
#pragma once

#include "equation/KivEqComposite.h"

#include <cstdint>

// Kinds in the order of the markup keyword table.
enum TKivEqBarKind : std::uint8_t {
    ebOverBar, ebUndrBar, ebOvdbBar, ebUndbBar, ebArrowL, ebArrowR, ebArrowDb, ebRayL, ebRayR, ebRayDb,
    ebOverBrc, ebUndrBrc, ebArc, ebSlash, ebHat, ebTilde, ebAccent, ebUmlaut, ebRep, ebSiDot,
};

class TKivEqBAR : public TKivEqComposite {
public:
    // With an empty box; raises RangeError for a kind outside the table.
    explicit TKivEqBAR(int kind);
    TKivEqBAR(int kind, std::unique_ptr<TKivEqRow> box);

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
    const char *ClassName() const override { return "TKivEqBAR"; }

private:
    std::uint8_t FKind;
};
