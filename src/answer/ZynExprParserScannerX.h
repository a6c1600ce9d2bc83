// The scanner every caller uses: as TZynExprParserScanner, except that
// letters which begin a word token without completing it ("ar" in "area",
// "ex" in "exam") are split: the first letter becomes a one-letter symbol (not
// the constant E) and scanning goes on after it. So every letter that does not
// begin a complete word token is a one-letter symbolic variable.
#pragma once

#include "answer/ZynExprParserScanner.h"

class TZynExprParserScannerX : public TZynExprParserScanner {
public:
    explicit TZynExprParserScannerX(const QString &Source = QString());
};
