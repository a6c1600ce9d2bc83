#include "answer/ZynExprParserScannerX.h"

TZynExprParserScannerX::TZynExprParserScannerX(const QString &Source)
    : TZynExprParserScanner(Source)
{
}

void TZynExprParserScannerX::Scan(TZynToken &T, int Pos) const
{
    TZynExprParserScanner::Scan(T, Pos);
    const int c = Ch(Pos);
    if (T.Sym == ZynTok::NoSym && c >= 'A' && c <= 'Z') {
        T.Sym = FSplitToken;
        T.Len = 1;
    }
}
