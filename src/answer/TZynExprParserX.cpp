/*
 * Sets up a parser that has the splitting scanner selected from construction on.
 */
#include "answer/TZynExprParserX.h"

TZynExprParserX::TZynExprParserX()
{
    UseSplittingScanner();
}
