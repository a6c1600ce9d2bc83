// One, two or three prime marks after one box.
#pragma once

#include "equation/KivEqComposite.h"

#include <cstdint>

// Kinds 0 to 2: one, two or three marks.
enum TKivEqPrimeKind : std::uint8_t { epPrime = 0, epPrime2 = 1, epPrime3 = 2 };

class TKivEqPrime : public TKivEqComposite {
public:
    // With an empty box; raises RangeError for a kind outside the table.
    explicit TKivEqPrime(int kind);
    TKivEqPrime(int kind, std::unique_ptr<TKivEqRow> box);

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
    const char *ClassName() const override { return "TKivEqPrime"; }

private:
    std::uint8_t FKind;
    // The marks as 8-bit Symbol-font text.
    QString Marks() const;
    // Internal leading of the Symbol font, kept from measuring.
    int FSymbolLeading = 0;
};
