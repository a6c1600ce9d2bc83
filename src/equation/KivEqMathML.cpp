/*
 * Writes a structure as lines of tagged text, recursing through each child's own WriteMathML with
 * one more space of indent.
 */
#include "equation/KivEqMathML.h"
#include "equation/KivEqList.h"

void EqWriteTaggedMathML(const TKivEqList &node, QStringList &lines, int indent, const QString &openTag,
                         const QString &closeTag, TKivEqOpenLine openLine)
{
    const QString pad(indent, QLatin1Char(' '));
    lines.append(openLine == TKivEqOpenLine::Indented ? pad + openTag : openTag);
    // A node without children still yields its opening and closing lines, with nothing between
    // them.
    for (int i = 0; i < node.GetCount(); ++i)
        node.GetChild(i)->WriteMathML(lines, indent + 1);
    lines.append(pad + closeTag);
}

void EqWriteElementMathML(const TKivEqList &node, QStringList &lines, int indent, const QString &name,
                          TKivEqOpenLine openLine)
{
    EqWriteTaggedMathML(node, lines, indent, QLatin1Char('<') + name + QLatin1Char('>'),
                        QStringLiteral("</") + name + QLatin1Char('>'), openLine);
}
