// Equation markup through the markup parser and back through the writer:
// problem documents, review data and typed answers all carry it. The first
// input byte picks the document options, the second the currency and the SI
// grouping character; the rest is Windows-1252 markup.
//
// Checked besides "no crash, no hang": whatever parses, written and parsed
// again, gives the same text. After the equation was measured (when text runs
// become numbers and mixed numbers, which have forms of their own) the
// written markup still reads back, and settles within a few rounds. The
// MathML-like output is written as well.
#include "equation/KivEqDocument.h"
#include "utils/Error.h"
#include "platform/FontMetrics.h"
#include "utils/Win1252.h"

#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

QString fromWin1252(const uint8_t *data, size_t size)
{
    QString text;
    text.reserve(qsizetype(size));
    for (size_t i = 0; i < size; ++i)
        text.append(win1252::toUnicode(data[i]));
    return text;
}

FakeFontMetrics &fakeMetrics()
{
    static FakeFontMetrics metrics;
    return metrics;
}

std::unique_ptr<TKivEqDocument> makeDocument(uint8_t options, uint8_t extra)
{
    auto doc = std::make_unique<TKivEqDocument>();
    doc->SetFontMetricsSource(&fakeMetrics());
    doc->SetAuthoring(options & 1);
    doc->SetAllowNegParens(options & 2);
    doc->SetAllowDollarNumbers(options & 4);
    doc->SetSIComma(options & 8);
    doc->SetSICommaDecimal(options & 16);
    doc->SetAllowCommaNumbers(!(options & 32));
    doc->SetInterpretFunctions(options & 64);
    doc->SetEditable(options & 128);
    doc->SetCurrencyType(TKivEqCurrency(extra & 3));
    static const char kCommaChars[] = {' ', '.', '\'', ','};
    doc->SetSICommaChar(QLatin1Char(kCommaChars[(extra >> 2) & 3]));
    return doc;
}

void fail(const char *what, const QString &first, const QString &second)
{
    std::fprintf(stderr, "%s\nfirst:  %s\nsecond: %s\n", what, first.toUtf8().constData(),
                 second.toUtf8().constData());
    std::abort();
}

// Reads `markup` into a fresh document; false when it does not parse.
bool read(TKivEqDocument &doc, const QString &markup)
{
    try {
        doc.SetText(markup);
        return true;
    } catch (const TarnwellError &) {
        return false;
    }
}

// Reads, optionally measures, writes; aborts when `markup` does not read.
QString rewrite(uint8_t options, uint8_t extra, const QString &markup, bool measure, const QString &origin)
{
    auto doc = makeDocument(options, extra);
    if (!read(*doc, markup))
        fail("written markup does not read back", origin, markup);
    if (measure)
        doc->GetMetrics();
    QStringList lines;
    doc->WriteMathML(lines, 0);
    return doc->GetText();
}

void checkRoundTrips(uint8_t options, uint8_t extra, const QString &markup)
{
    auto doc = makeDocument(options, extra);
    if (!read(*doc, markup))
        return;
    // As read: writing and reading again gives the same text.
    const QString first = doc->GetText();
    const QString second = rewrite(options, extra, first, false, markup);
    if (second != first)
        fail("written markup reads back differently", first, second);

    // Measured: runs become numbers and mixed numbers, number forms rewrite a
    // number in their own shape (grouping, padding), and an unescaped
    // character may join the run beside it on reading; so the text may take
    // a few rounds to settle, but it always reads back and it does settle.
    // Every structure lays itself out, whatever sizes its arguments have.
    doc->EnsureLayout();
    QString previous = doc->GetText();
    for (int round = 0;; ++round) {
        const QString next = rewrite(options, extra, previous, true, markup);
        if (next == previous)
            break;
        if (round == 4)
            fail("measured markup does not settle", previous, next);
        previous = next;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2 || size > 4096)
        return 0;
    const QString markup = fromWin1252(data + 2, size - 2);
    checkRoundTrips(data[0], data[1], markup);
    return 0;
}
