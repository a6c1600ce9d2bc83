// A named symbol from the fixed table of 88: Greek letters, set and logic
// signs, arrows, primes, currency signs and others. Markup writes it as "&"
// followed by its entity name and ";".
#pragma once

#include "equation/KivEqOp.h"

struct TKivEqSymbolEntry {
    const char *Entity; // at most 15 characters
    unsigned char SymbolCode;
    char16_t Unicode;
    const char *DisplayName; // at most 21 characters, may be empty
    TKivEqFontRule Rule;
};

constexpr int KivEqSymbolCount = 88;
const TKivEqSymbolEntry &EqSymbolEntry(int index);

// Lookups in index order; the first match wins. Names compare without case.
bool FindEqSymbol(const QString &name, int &index);
bool FindEqSymbolByCode(unsigned char code, int &index);
bool FindEqSymbolByDisplayName(const QString &name, int &index);

class TKivEqSymbolW : public TKivEqNode {
public:
    explicit TKivEqSymbolW(int symbolIndex);

    int SymbolIndex() const { return FSymbolIndex; }
    bool UsesSymbolFont() const;
    // The glyph as 8-bit Symbol-font text and as Unicode text ("prime2" and
    // "prime3" repeat it).
    QString GetSymbolText() const;
    QString GetUnicodeText() const;

    TKivEqMetrics CalcMetrics() override;
    void Layout() override {}
    void Draw(Canvas &canvas) override;
    void DeleteRange(TKivEqCaretEvent &event) override;
    bool IsEmpty() const override { return FSymbolIndex == 0; }
    std::unique_ptr<TKivEqNode> Clone() const override;
    void WriteMathML(QStringList &lines, int indent) const override;
    QString GetText() const override;

    int Leading() const { return FLeading; }

protected:
    const char *ClassName() const override { return "TKivEqSymbolW"; }

private:
    int Repeats() const;

    std::uint8_t FSymbolIndex = 0; // 0: deleted
    int FPadPercent = 0;
    int FLeading = 0;
};
