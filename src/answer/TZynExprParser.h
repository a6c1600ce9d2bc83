// The parser of the answer language.
#pragma once

#include <QString>

class TZynExprParser {
public:
    // Prepares a text for parsing: outside quotes, every second "|" (the
    // closing bar of an absolute value) becomes "?", so "|x|" reaches the
    // parser as "|x?". Bars inside double or single quotes are left alone and
    // do not count.
    static void MarkClosingBars(QString &Text);
};
