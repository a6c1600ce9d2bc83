// What an equation shows, as one line of plain text: the texts, numbers,
// operators and symbols in their order ("48,250.40", "x+3"), a fraction
// as "numerator/denominator", a root after "√", an absolute value between
// bars. For reading a page as a person does (scripts,
// tests), not for parsing back: the markup (GetText) is that.
#pragma once

#include <QString>

class TKivEqNode;

QString EqShownText(const TKivEqNode &Node);
