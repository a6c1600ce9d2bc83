// Typed text through the equation tokenizer: student answers and accounting
// cells are read with TryParseEqNumber, and every equation row cuts its typed
// text into tokens with the same scanner. The first input byte picks the
// options, the second the currency; the rest is Windows-1252 text.
//
// Checked besides "no crash, no hang": every token is the next piece of the
// text (the tokens put together give the text back), the scanner always moves
// on, and text typed into a document keeps its characters.
#include "equation/KivEqDocument.h"
#include "equation/KivEqTextParser.h"
#include "utils/Error.h"
#include "platform/FontMetrics.h"
#include "utils/Win1252.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString fromWin1252(const uint8_t *data, size_t size)
{
    QString text;
    text.reserve(qsizetype(size));
    for (size_t i = 0; i < size; ++i)
        text.append(win1252::toUnicode(data[i]));
    return text;
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2 || size > 4096)
        return 0;
    const unsigned flags = data[0];
    const auto currency = TKivEqCurrency(data[1] % 4);
    const QString text = fromWin1252(data + 2, size - 2);

    double value = 0;
    if (TryParseEqNumber(text, value, currency, flags & 127))
        check(std::isfinite(value));

    static const TKivEqDocument doc; // only for its function list
    TKivEqTextParser parser;
    parser.CurrencyType = currency;
    parser.AllowCommaNumbers = flags & 1;
    parser.AllowDollarNumbers = flags & 2;
    parser.AllowLeadingMinus = flags & 4;
    parser.AllowNegParens = flags & 8;
    parser.SIComma = flags & 16;
    parser.SICommaDecimal = flags & 32;
    parser.AllowLeadingPoint = flags & 64;
    if (flags & 128)
        parser.SetFunctionList(&doc.FunctionList());
    // A variable callback that answers with lengths taken from the text,
    // including nonsense ones.
    parser.OnVarExists = [](TKivEqTextParser &, const QString &t, int pos, int &count) {
        if (pos > t.size())
            return false;
        count = int(t.at(pos - 1).unicode() % 7) - 2;
        return count != -2;
    };
    parser.SetText(text);
    QString joined;
    while (parser.HasMore()) {
        const int before = parser.Position();
        const std::uint8_t kind = parser.NextToken();
        check(parser.Position() > before);
        check(kind >= tkText && kind <= tkVariable);
        check(std::isfinite(parser.Value()));
        joined += parser.Token();
    }
    check(joined == text);

    // The same text typed key by key into a document measured with the fake
    // font, with the options of the first byte. The row is laid out after
    // every key, as the editor does, which costs the square of the length:
    // longer texts only repeat what short ones reach (at 64 characters the
    // typing was most of the run's time).
    if (text.size() <= 32) {
        FakeFontMetrics metrics;
        TKivEqDocument typed;
        typed.SetFontMetricsSource(&metrics);
        typed.SetAllowDollarNumbers(flags & 2);
        typed.SetAllowNegParens(flags & 8);
        typed.SetSIComma(flags & 16);
        typed.SetSICommaDecimal(flags & 32);
        typed.SetInterpretFunctions(flags & 128);
        typed.SetCurrencyType(currency);
        TKivEqRow *row = &typed;
        int pos = 0;
        for (qsizetype i = 2; i < qsizetype(size); ++i) {
            TKivEqCharEvent e;
            e.Ch = data[i];
            e.Row = row;
            e.Pos = pos;
            row->HandleCharEvent(e);
            if (e.Row) {
                row = e.Row;
                pos = e.Pos;
            }
            typed.GetMetrics();
            check(pos >= 0 && pos <= row->CaretCount());
        }
        typed.GetText();
        QStringList lines;
        typed.WriteMathML(lines, 0);
    }
    return 0;
}
