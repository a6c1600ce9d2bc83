#include "equation/KivEqTextParser.h"
#include "utils/Win1252.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

QString EqTokenKindName(std::uint8_t kind)
{
    static const char *const kNames[] = {"none", "text", "integer", "float", "function", "comma", "variable"};
    return kind < std::size(kNames) ? QString::fromLatin1(kNames[kind]) : QString::number(kind);
}

QChar EqCurrencyChar(TKivEqCurrency currency)
{
    switch (currency) {
    case ecPound: return win1252::toUnicode(163);
    case ecEuro: return win1252::toUnicode(128);
    case ecYen: return win1252::toUnicode(165);
    case ecDollar: break;
    }
    return QLatin1Char('$');
}

namespace {
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Up to 15 digits with at most one "." convert exactly as an integer below
// 2^53 divided by an exact power of ten: the same double the general
// conversion gives, at a fraction of its cost (rows convert every number
// each time they are measured).
bool shortDecimal(QStringView digits, double &value)
{
    static const double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    long long mantissa = 0;
    int count = 0, decimals = 0;
    bool point = false;
    for (QChar c : digits) {
        if (c == QLatin1Char('.')) {
            if (point)
                return false;
            point = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9') || ++count > 15)
            return false;
        mantissa = mantissa * 10 + (c.unicode() - '0');
        if (point)
            ++decimals;
    }
    if (count == 0)
        return false;
    value = double(mantissa) / kPowers[decimals];
    return true;
}
} // namespace

TKivEqTextParser::TKivEqTextParser() = default;

void TKivEqTextParser::SetFunctionList(const QStringList *list)
{
    FHasFunctions = list != nullptr;
    FFunctionList = list ? *list : QStringList();
    // Documents keep their list sorted already; sorting would copy it.
    auto before = [this](const QString &a, const QString &b) { return CompareNames(a, b) < 0; };
    if (!std::is_sorted(FFunctionList.cbegin(), FFunctionList.cend(), before))
        std::stable_sort(FFunctionList.begin(), FFunctionList.end(), before);
}

void TKivEqTextParser::SetText(const QString &text)
{
    FText = text;
    FPosition = 1;
    FTokenStart = 1;
}

QChar TKivEqTextParser::CommaChar() const
{
    return SIComma ? SICommaChar : QLatin1Char(',');
}

QChar TKivEqTextParser::DecimalChar() const
{
    return SICommaDecimal ? QLatin1Char(',') : QLatin1Char('.');
}

int TKivEqTextParser::CompareNames(QStringView a, QStringView b) const
{
    return a.compare(b, CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

std::uint8_t TKivEqTextParser::NextToken()
{
    if (!HasMore())
        return tkNone;
    FTokenStart = FPosition;
    const QChar c = At(FPosition);
    std::uint8_t result = tkNone;
    if (isDigit(c) || (c == QLatin1Char('.') && AllowLeadingPoint)
        || (c == EqCurrencyChar(CurrencyType) && AllowDollarNumbers)
        || (c == QLatin1Char('-') && AllowLeadingMinus)
        || ((c == QLatin1Char('(') || c == QLatin1Char(')')) && AllowNegParens)) {
        result = ScanNumber();
    } else if (c == CommaChar()) {
        ++FPosition;
        return tkComma;
    } else if (c == QLatin1Char('~') && OnVarExists) {
        result = ScanVariable();
    } else {
        result = ScanFunction();
    }
    if (result == tkNone) {
        ++FPosition;
        result = tkText;
    }
    return result;
}

std::uint8_t TKivEqTextParser::ScanNumber()
{
    // The digits and the point, for the conversion (a typed number is short).
    QVarLengthArray<char16_t, 32> digits;
    FValue = 0;
    bool currency = false, grouped = false, point = false, minus = false, digit = false;
    int parens = 0;
    const QChar currencyChar = EqCurrencyChar(CurrencyType);
    const QChar commaChar = CommaChar();
    const QChar decimalChar = DecimalChar();
    const int length = int(FText.size());
    while (FPosition <= length) {
        const QChar c = At(FPosition);
        if (c == currencyChar && AllowDollarNumbers && !currency && !grouped) {
            currency = true;
            ++FPosition;
        } else if (c == commaChar) {
            // A grouping separator must be followed by exactly one group of
            // three digits.
            const bool groupFollows = FPosition + 3 <= length && isDigit(At(FPosition + 1))
                && isDigit(At(FPosition + 2)) && isDigit(At(FPosition + 3));
            if (!(AllowCommaNumbers && !point && digit && (grouped || digits.size() <= 3) && groupFollows))
                break;
            const QStringView group = QStringView(FText).mid(FPosition, 3);
            digits.append(group.utf16(), group.size());
            FPosition += 4;
            grouped = true;
        } else if (c == decimalChar) {
            if (point)
                break;
            grouped = false;
            point = true;
            digits.append(u'.');
            ++FPosition;
        } else if (isDigit(c)) {
            if (grouped)
                break;
            digit = true;
            digits.append(c.unicode());
            ++FPosition;
        } else if (c == QLatin1Char(')') && AllowNegParens) {
            if (parens != 1)
                break;
            parens = 2;
            ++FPosition;
            break;
        } else if (grouped) {
            break;
        } else if (c == QLatin1Char('-') && AllowLeadingMinus) {
            if (minus || digit || point || parens > 0)
                break;
            minus = true;
            ++FPosition;
        } else if (c == QLatin1Char('(') && AllowNegParens) {
            if (parens > 0 || minus || digit || point)
                break;
            parens = 1;
            ++FPosition;
        } else {
            break;
        }
    }
    if (FPosition == FTokenStart)
        return tkNone;
    FLastHadDigit = digit;
    FLastParens = parens;
    FLastConverted = false;
    if (!digits.isEmpty()) {
        bool ok = false;
        double v = 0;
        const QStringView number(digits.constData(), digits.size());
        if (!shortDecimal(number, v))
            v = number.toDouble(&ok);
        else
            ok = true;
        if (ok && std::isfinite(v)) {
            FValue = (minus || parens == 2) ? -v : v;
            FLastConverted = true;
        }
    }
    return point ? tkFloat : tkInteger;
}

std::uint8_t TKivEqTextParser::ScanFunction()
{
    if (!FHasFunctions)
        return tkNone;
    const int length = int(FText.size());
    // Read through a const list: indexing the parser's own copy would check
    // at every access whether it has to be detached.
    const QStringList &names = FFunctionList;
    const qsizetype n = names.size();
    qsizetype p = 0;
    int best = 0;
    // The candidates are compared in place: a name is tried at every length.
    // At each length the first name whose start is not before the text's is
    // searched by halves (the list is sorted, so the starts of its names are
    // too): every character of a row's text is tried as a function's start.
    for (int l = 1; FPosition + l - 1 <= length; ++l) {
        const QStringView next = QStringView(FText).mid(FPosition - 1, l);
        p = std::lower_bound(names.cbegin() + p, names.cend(), next, [this, l](const QString &name, QStringView key) {
                return CompareNames(QStringView(name).left(l), key) < 0;
            }) - names.cbegin();
        if (p >= n)
            break;
        const QString &entry = names[p];
        if (CompareNames(QStringView(entry).left(l), next) > 0)
            break;
        if (entry.size() == l) {
            // "e" and "i" are names only in lower case; E and I stay letters.
            const bool caseBound = entry == QLatin1String("e") || entry == QLatin1String("i");
            if (!caseBound || entry == next)
                best = l;
        }
    }
    if (best == 0)
        return tkNone;
    FPosition += best;
    return tkFunction;
}

std::uint8_t TKivEqTextParser::ScanVariable()
{
    ++FPosition; // past "~"
    int count = 0;
    if (OnVarExists(*this, FText, FPosition, count)) {
        // A callback that answers a length beyond the text gets the rest.
        const int rest = int(FText.size()) - FPosition + 1;
        count = std::clamp(count, 0, std::max(0, rest));
        FPosition += count;
        return tkVariable;
    }
    --FPosition;
    return tkNone;
}

bool TryParseEqNumber(const QString &text, double &value, TKivEqCurrency currency, unsigned flags)
{
    TKivEqTextParser parser;
    parser.CurrencyType = currency;
    parser.AllowCommaNumbers = (flags & enfAllowCommaNumbers) != 0;
    parser.AllowDollarNumbers = (flags & enfAllowDollarNumbers) != 0;
    parser.AllowLeadingMinus = (flags & enfAllowLeadingMinus) != 0;
    parser.AllowNegParens = (flags & enfAllowNegParens) != 0;
    parser.SIComma = (flags & enfSIComma) != 0;
    parser.SICommaDecimal = (flags & enfSICommaDecimal) != 0;
    parser.AllowLeadingPoint = (flags & enfAllowLeadingPoint) != 0;
    parser.SetText(text);
    const std::uint8_t kind = parser.NextToken();
    if (kind != tkInteger && kind != tkFloat)
        return false;
    if (parser.HasMore())
        return false;
    // A sign, a currency sign or a bracket alone is no number, and "(12" is
    // not 12.
    if (!parser.LastNumberHadDigit() || !parser.LastNumberConverted() || parser.LastNumberParens() == 1)
        return false;
    value = parser.Value();
    return true;
}
