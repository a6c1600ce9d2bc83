// The parser every caller creates: TZynExprParser with the scanner that
// splits words which are no tokens into one-letter symbols ("area" is a, r,
// e, a).
#pragma once

#include "answer/ZynExprParser.h"

class TZynExprParserX : public TZynExprParser {
public:
    TZynExprParserX() { UseSplittingScanner(); }
};
