// Answer-language text to tokens, on arbitrary input: answers, solutions,
// conditions and student responses all pass through the scanner. Every token
// must lie inside the text and move the scan forward, so the scan ends.
#include "answer/ZynExprParser.h"
#include "answer/ZynExprParserScanner.h"
#include "answer/ZynExprParserScannerX.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void scanAll(TZynExprParserScanner &S)
{
    const int size = int(S.Source().size());
    int last = -1;
    for (;;) {
        const int sym = S.Get();
        const TZynToken &t = S.LookAhead();
        if (sym < 0 || sym > ZynTok::MaxToken || t.Pos < 0 || t.Len < 0 || t.Pos + t.Len > size || t.Line < 1)
            std::abort();
        if (sym == ZynTok::EOFSym)
            break;
        // Every token but the end consumes text and starts after the last.
        if (t.Len == 0 || t.Pos <= last)
            std::abort();
        last = t.Pos;
        (void)S.GetTokenText(t);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    // Half the inputs as UTF-8, half as Windows-1252 bytes through Latin-1, so
    // both unmapped characters and the currency codes are reached.
    QString text = size && (data[0] & 1)
                       ? QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size))
                       : QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    TZynExprParser::MarkClosingBars(text);

    TZynExprParserScannerX x(text);
    scanAll(x);
    TZynExprParserScanner base(text);
    scanAll(base);
    return 0;
}
