// The MathML-like form of structures: an opening line, the lines of every
// argument one level deeper, and a closing line indented by the structure's
// own depth. Some structures write their opening line flush left.
#pragma once

#include <QString>
#include <QStringList>

class TKivEqList;

enum class TKivEqOpenLine { Indented, Flush };

void EqWriteTaggedMathML(const TKivEqList &node, QStringList &lines, int indent, const QString &openTag,
                         const QString &closeTag, TKivEqOpenLine openLine);

// "<name>" ... "</name>".
void EqWriteElementMathML(const TKivEqList &node, QStringList &lines, int indent, const QString &name,
                          TKivEqOpenLine openLine);
