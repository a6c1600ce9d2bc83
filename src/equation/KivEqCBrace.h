// Delimiters that stretch to the height of one box: curly braces, parentheses,
// square and angle brackets, double square brackets, on both sides or one, and
// horizontal brackets over and under the box.
#pragma once

#include "equation/KivEqComposite.h"

#include <cstdint>

// Kinds 1 to 18 in the order of the keyword table.
enum TKivEqCBraceKind : int {
    ecbCBrace = 1, ecbCBraceL, ecbCBraceR, ecbParen, ecbParenL, ecbParenR, ecbBrace, ecbBraceL, ecbBraceR,
    ecbVector, ecbVectorL, ecbVectorR, ecbGrint, ecbDBraceL, ecbDBraceR, ecbHBrace, ecbHBraceT, ecbHBraceB,
};

class TKivEqCBrace : public TKivEqComposite {
public:
    // With an empty box; raises RangeError for a kind outside the table.
    explicit TKivEqCBrace(int kind);
    TKivEqCBrace(int kind, std::unique_ptr<TKivEqRow> box);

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
    const char *ClassName() const override { return "TKivEqCBrace"; }

private:
    int FKind;
    // The width b of one delimiter, kept from measuring.
    int FDelimiterWidth = 4;
};
