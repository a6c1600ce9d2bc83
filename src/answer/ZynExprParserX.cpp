#include "answer/ZynExprParserX.h"

TZynExprParserX::TZynExprParserX()
{
    UseSplittingScanner();
}
