// The tokenizer of typed text. Rows cut their text runs into tokens with it
// every time they measure themselves after a change, so 12,345.5 typed key by
// key becomes one number, "sin" a function name and "~" followed by a variable
// name a variable reference. TryParseEqNumber reads one typed number with it
// for the rest of the program.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

enum TKivEqTokenKind : std::uint8_t {
    tkNone = 0,
    tkText = 1,
    tkInteger = 2,
    tkFloat = 3,
    tkFunction = 4,
    tkComma = 5,
    tkVariable = 6,
};

// "none", "text", "integer", "float", "function", "comma", "variable".
QString EqTokenKindName(std::uint8_t kind);

enum TKivEqCurrency : std::uint8_t { ecDollar, ecPound, ecEuro, ecYen };

// "$", or the Windows-1252 pound (163), euro (128) and yen (165) signs.
QChar EqCurrencyChar(TKivEqCurrency currency);

class TKivEqTextParser;

// Asked at a "~": whether a variable name starts at the 1-based position
// `pos` of `text` (just after the "~"); sets `count` to its length.
using TKivEqOnVarExistsEvent =
    std::function<bool(TKivEqTextParser &sender, const QString &text, int pos, int &count)>;

class TKivEqTextParser {
public:
    TKivEqTextParser();

    // Function names to recognise (copied and sorted by the parser's case
    // rule); none means no function tokens.
    void SetFunctionList(const QStringList *list);
    void SetText(const QString &text);
    bool HasMore() const { return FPosition <= FText.size(); }
    // Reads one token at Position; returns its kind (tkNone past the end).
    std::uint8_t NextToken();

    QChar CommaChar() const;
    QChar DecimalChar() const;
    int CompareNames(QStringView a, QStringView b) const;

    // The last token: always the piece of the text it was read from.
    QString Token() const { return TokenView().toString(); }
    QStringView TokenView() const { return QStringView(FText).mid(FTokenStart - 1, FPosition - FTokenStart); }
    double Value() const { return FValue; }
    int Position() const { return FPosition; }
    const QString &Text() const { return FText; }

    // Facts about the last number token that TryParseEqNumber checks.
    bool LastNumberHadDigit() const { return FLastHadDigit; }
    bool LastNumberConverted() const { return FLastConverted; }
    int LastNumberParens() const { return FLastParens; }

    bool CaseSensitive = false;
    bool AllowCommaNumbers = false;
    bool InterpretFunctions = false; // stored only
    TKivEqOnVarExistsEvent OnVarExists;
    bool AllowDollarNumbers = false;
    bool AllowNegParens = false;
    bool AllowLeadingMinus = false;
    TKivEqCurrency CurrencyType = ecDollar;
    QChar SICommaChar = QLatin1Char(' ');
    bool SIComma = false;
    bool SICommaDecimal = false;
    bool AllowLeadingPoint = false;

private:
    std::uint8_t ScanNumber();
    std::uint8_t ScanFunction();
    std::uint8_t ScanVariable();
    QChar At(int position) const { return FText.at(position - 1); }

    QStringList FFunctionList;
    bool FHasFunctions = false;
    int FPosition = 1;
    QString FText;
    // Where the last token starts (1-based); it runs up to Position. A token
    // is held as its place in the text, not as a text built a character at
    // a time: rows cut every text run into tokens each time they measure.
    int FTokenStart = 1;
    double FValue = 0;
    bool FLastHadDigit = false;
    bool FLastConverted = false;
    int FLastParens = 0;
};

// Flags of TryParseEqNumber.
enum TKivEqNumberFlag : unsigned {
    enfAllowCommaNumbers = 1,
    enfAllowDollarNumbers = 2,
    enfAllowLeadingMinus = 4,
    enfAllowNegParens = 8,
    enfSIComma = 16,
    enfSICommaDecimal = 32,
    enfAllowLeadingPoint = 64,
};

// Reads `text` as exactly one number (grouping separators, currency sign,
// leading minus, negatives in parentheses, SI grouping and decimal comma as
// the flags allow). True with `value` set only when the whole text is one
// number token holding at least one digit, with balanced parentheses and a
// finite value; otherwise false and `value` untouched. Blanks are not trimmed.
bool TryParseEqNumber(const QString &text, double &value, TKivEqCurrency currency, unsigned flags);
