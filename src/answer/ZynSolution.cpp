/*
 * Carries an answer's text between the expression holder and its XML element.
 */
#include "answer/ZynSolution.h"

#include "platform/XmlDocument.h"

void TZynSolution::LoadFromXML(const XmlNode &Element, const std::function<void(const XmlNode &)> &ReportUnknownNode)
{
    QString text;
    for (XmlNode n = Element.firstChild(); n; n = n.nextSibling()) {
        if (n.isElement()) {
            if (n.nameIs("expr"))
                text = n.text();
        } else if (ReportUnknownNode) {
            ReportUnknownNode(n);
        }
    }
    // Runs even when no expr was found, so loading replaces an earlier text by an empty one.
    SetText(text);
}

void TZynSolution::SaveToXML(XmlNode &Element) const
{
    XmlNode expr = Element.appendElement(QStringLiteral("expr"));
    if (!Text().isEmpty())
        expr.appendText(Text());
}

