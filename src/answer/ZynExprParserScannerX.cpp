/*
 * Switches the base scanner into splitting mode as soon as it is constructed.
 */
#include "answer/ZynExprParserScannerX.h"

TZynExprParserScannerX::TZynExprParserScannerX(const QString &Source)
    : TZynExprParserScanner(Source)
{
    SetSplitting(true);
}
