/*
 * Walks the text once, in place, tracking the open quote and whether a bar is open, so that
 * closing bars become distinct from opening ones.
 */
#include "answer/TZynExprParser.h"

void TZynExprParser::MarkClosingBars(QString &Text)
{
    bool inDouble = false, inSingle = false, barOpen = false;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c == QLatin1Char('"')) {
            if (!inSingle)
                inDouble = !inDouble;
        } else if (c == QLatin1Char('\'')) {
            if (!inDouble)
                inSingle = !inSingle;
        } else if (c == QLatin1Char('|') && !inDouble && !inSingle) {
            // For |a|+|b| the bars alternate and the text becomes |a?+|b?; a last bar without a
            // partner stays as it is.
            if (barOpen)
                Text[i] = QLatin1Char('?');
            barOpen = !barOpen;
        }
    }
}
