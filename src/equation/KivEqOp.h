// An operator from the fixed table of 22: plus, minus, relations, less- and
// greater-or-equal, not-equal, division and multiplication signs, plus-minus,
// approximately, congruent and a few more. Each is drawn either with its
// Unicode character in the equation font or with its code in the "Symbol"
// font; the table fixes which, together with the document's UseSymbolFont.
#pragma once

#include "equation/KivEqNode.h"

#include <cstdint>

enum class TKivEqFontRule : std::uint8_t { Either, AlwaysSymbol, NeverSymbol, LucidaUnicode };

struct TKivEqOperatorEntry {
    const char *Entity; // the markup text of the operator
    unsigned char SymbolCode;
    char16_t Unicode;
    TKivEqFontRule Rule;
};

constexpr int KivEqOperatorCount = 22;
const TKivEqOperatorEntry &EqOperatorEntry(int index);

// Compares `text` without case against the 22 entity texts; true with the
// first matching index.
bool FindEqOperator(const QString &text, int &index);
// The operator that a typed character stands for ("+" 2, "-" 3, "*" 4, "/" 5,
// "=" 6, "^" 7, "<" 8, ">" 9); false with index 0 otherwise.
bool TypedOperator(unsigned char ch, int &index);

class TKivEqOp : public TKivEqNode {
public:
    explicit TKivEqOp(int opIndex);

    int OpIndex() const { return FOpIndex; }
    // Changes the operator (and reports the change when it differs).
    void SetOp(int index);
    bool UsesSymbolFont() const;
    bool UsesUnicodeFont() const;

    TKivEqMetrics CalcMetrics() override;
    void Layout() override {}
    void Draw(Canvas &canvas) override;
    void DeleteRange(TKivEqCaretEvent &event) override;
    bool IsEmpty() const override { return FOpIndex == 0; }
    std::unique_ptr<TKivEqNode> Clone() const override;
    void WriteMathML(QStringList &lines, int indent) const override;
    QString GetText() const override;

    int Leading() const { return FLeading; }
    // The glyph as 8-bit Symbol-font text or as Unicode text.
    QString GlyphText() const;

protected:
    const char *ClassName() const override { return "TKivEqOp"; }

private:
    std::uint8_t FOpIndex = 0; // 0: deleted
    int FPadPercent = 25;
    int FLeading = 0;
};
